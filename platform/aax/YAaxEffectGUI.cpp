/*
 * Holds the editor's effect and container pointers around the hooks that a derived class
 * overrides, and counts each editor as a live object from construction to destruction.
 */
#include "platform/aax/YAaxEffectGUI.h"

#include "platform/aax/detail/YAaxObjectCount.h"

namespace YAax
{

EffectGUIBase::EffectGUIBase()
{
    ObjectCount::Add(1);
}

EffectGUIBase::~EffectGUIBase()
{
    ObjectCount::Add(-1);
}

Result EffectGUIBase::Initialize(IEffectParameters* effect)
{
    m_effect = effect;
    CreateViewContents();
    return kSuccess;
}

Result EffectGUIBase::SetViewContainer(IViewContainer* container)
{
    if (container)
    {
        m_container = container;
        CreateViewContainer();
    }
    else
    {
        // The hook runs first, while GetViewContainer still returns the old container.
        DeleteViewContainer();
        m_container = nullptr;
    }
    return kSuccess;
}

Result EffectGUIBase::GetViewSize(ViewSize* size)
{
    if (!size)
        return kNullObject;
    return ReportViewSize(size);
}

} // namespace YAax
