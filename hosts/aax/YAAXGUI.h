#pragma once

#include "platform/aax/YAaxEffectGUI.h"

class YAudioPluginAAXAdapter;

/// The AAX host's editor object of one instance. It links itself to the instance's adapter when
/// the host sets it up (the adapter holds the reverse link, through which it reaches the host's
/// view container for resizes and parameter touches) and unlinks both ways when either side is
/// released first. Main thread.
class YAAXGUI : public YAax::EffectGUIBase
{
public:
    /// Unlinked until CreateViewContents.
    YAAXGUI() = default;
    /// With a link: clears the adapter's link to this object and closes the plug-in's editor
    /// window. An object never linked, or whose adapter went first, touches no plug-in.
    ~YAAXGUI() override;

    /// The adapter this object is linked to, or null.
    YAudioPluginAAXAdapter* GetAdapterLink() const noexcept { return m_adapter; }
    /// Forgets the link when it is to adapter (the adapter's release or a newer editor of it).
    void ForgetAdapter(const YAudioPluginAAXAdapter* adapter) noexcept;
    /// The host's view container, or null.
    YAax::IViewContainer* HostViewContainer() const noexcept { return GetViewContainer(); }

protected:
    /// Links this object and the instance's adapter, once, and builds the editor (not shown).
    void CreateViewContents() override;
    /// Opens the editor window inside a container of the window-handle type (3; on Linux the host's
    /// X11 window id) with a native window; other containers open nothing.
    void CreateViewContainer() override;
    /// Closes the editor when one is open.
    void DeleteViewContainer() override;
    /// The editor window's size (vertical first); kNullObject without a link or an editor window.
    YAax::Result ReportViewSize(YAax::ViewSize* size) override;

private:
    YAudioPluginAAXAdapter* m_adapter = nullptr;
};
