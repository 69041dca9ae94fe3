#pragma once

#include "gui/controls/YControl.h"
#include "gui/styles/YStyleSettings.h"
#include "runtime/xml/YXMLNode.h"

class YStyle;
struct YPresetEventArgs;

/// The window in which the user changes the look of the GUI: "Style configuration". Every change
/// reaches the running style at once (`Apply`, of the derived window); Cancel puts back the
/// settings the style had when the window was made. Its colour schemes are the presets of a
/// `YStyleSettings`, one preset file per style. The window draws with the style it configures and
/// is a top-level window of the owner's module (owned by the owner's window). GUI thread.
class YBaseStyleConfiguration : public YControl
{
public:
    YBaseStyleConfiguration(YControl& owner, YStyle& style);
    ~YBaseStyleConfiguration() override;

    /// Turns the window's edited values into the style's settings; styleChanged when another
    /// style was chosen, fromPreset when a colour scheme was loaded.
    virtual void Apply(bool styleChanged, bool fromPreset) = 0;
    /// The Cancel button: the snapshot back into the style (unshared first), refreshed, and the
    /// window closed with the result 2.
    void Cancel();
    /// The window's style reads its definition again and every window of it is laid out anew; the
    /// colour-scheme window, when open, keeps at least its size. With unshareFirst the module gets
    /// its own style first.
    void RefreshStyle(bool unshareFirst);
    /// The control's own refresh of its subtree's style resources stays callable beside it.
    using YControl::RefreshStyle;

    YStyleSettings& GetColorSchemes() noexcept { return m_schemes; }
    /// The style's settings as they were when the window was made.
    YXMLNode& GetSnapshot() noexcept { return m_snapshot; }

protected:
    /// When the window's module has a style, it gets its own copy of it when others share it
    /// (`YWindowsModule::UnshareStyle`); the window and the colour schemes follow that copy.
    void UnshareModuleStyle();

private:
    void OnSchemeLoaded(YPresetEventArgs&);

    YStyleSettings m_schemes;
    YXMLNode m_snapshot;
};
