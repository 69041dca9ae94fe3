#pragma once

#include "platform/aax/YAaxAbi.h"

namespace YAax
{

/// The base of a plug-in's editor object: it keeps the instance's effect-parameters object and
/// the host's view container, and turns the host's calls into the contents, container and size
/// operations a derived editor fills. Main thread.
class EffectGUIBase : public IEffectGUI
{
public:
    EffectGUIBase();
    ~EffectGUIBase() override;
    EffectGUIBase(const EffectGUIBase&) = delete;
    EffectGUIBase& operator=(const EffectGUIBase&) = delete;

    /// Keeps the effect, then CreateViewContents.
    Result Initialize(IEffectParameters* effect) override;
    /// A container: kept, then CreateViewContainer; null: DeleteViewContainer, then forgotten.
    Result SetViewContainer(IViewContainer* container) override;
    /// ReportViewSize.
    Result GetViewSize(ViewSize* size) override;

protected:
    virtual void CreateViewContents() {}
    virtual void CreateViewContainer() {}
    virtual void DeleteViewContainer() {}
    virtual Result ReportViewSize(ViewSize* size) = 0;

    IEffectParameters* GetEffectParameters() const noexcept { return m_effect; }
    IViewContainer* GetViewContainer() const noexcept { return m_container; }

private:
    IEffectParameters* m_effect = nullptr;
    IViewContainer* m_container = nullptr;
};

} // namespace YAax
