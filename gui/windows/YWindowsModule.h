#pragma once

#include "runtime/module/YModule.h"

#include "graphics/raster/YSize.h"

#include <cstdint>

class YControl;
class YStyle;
class YWindowSystem;
class YXMLNode;

/// The product's module: the framework module together with the GUI's part of the start-up. It
/// owns the window host (the parent of the module's top-level windows) and its current style, and
/// shares the process's one `YWindows` with every other module of the process: the first module
/// creates it, the last one deletes it.
class YWindowsModule : public YModule
{
public:
    /// Runs the module's start-up (see `YModule`), then, under the style-registry lock, raises the
    /// user count of the process's `YWindows`, creating it (GPU.xml, the GUI timer) when none exists.
    YWindowsModule();
    /// Closes the module's GUI, lowers the `YWindows` user count and deletes it with the last user.
    ~YWindowsModule() override;

    /// Makes the module of a name: the factory that `Install` gives to `YModule`.
    static YModule* Create(const YString& name);

    /// Makes this class the product's module, registers the library's resource image (the built-in
    /// style) unless one is registered, gives the module its font library start and stop,
    /// the shared framework state its GUI element-type registry and the plug-in core its dialogs
    /// (`YGuiPluginDialogs`). Called once by the product's start-up, before the first host call.
    static void Install() noexcept;

    /// The GUI start of the module, before its first window: attaches the window system to
    /// `YWindows` (the given one, owned from then on, else the native one; once per process: later calls keep
    /// the first and delete the one they are given), makes the window host when there
    /// is none and takes a given style when the module has none (registered with `YWindows` and
    /// bound to this module), else makes one (`CreateStyle`). A
    /// module that already has both changes nothing. On a `YException` it shows "Could not
    /// initialize the GUI subsystem.\n\nError: " and the message, drops the window host and the
    /// style, and passes the exception on.
    void InitializeGUI(YXMLNode* defaultStyleSettings, YStyle* style, YWindowSystem* windowSystem = nullptr);
    /// Deletes the window host with every window of the module and releases the style; nothing
    /// escapes it.
    void CloseYWindows() noexcept;

    /// The style settings file "StyleSettingsV13.cfg": in the module's own folder of the user data
    /// folder (named by the module's base name), or shared, directly in the user data folder.
    YString GetStyleSettingsPath(bool perProduct) const;
    /// Loads the style settings file into node: the module's own when per-product settings are on
    /// and it exists (settings source 1), else the shared one (source 0). True when the read fell
    /// back to the shared file. A missing or unreadable file throws.
    bool ReadStyleSettings(YXMLNode& node);
    /// Names node "StyleConfiguration" and lets the module's style store its settings into it.
    void GetStyleConfiguration(YXMLNode& node);
    /// Writes the style's settings as text XML, replacing the file through a temporary one: which
    /// 0 the shared file, 1 the module's own, below 0 as the per-product setting says. Errors pass
    /// on.
    void SaveStyleSettings(int32_t which);
    /// Makes the module's style: the built-in "ystyle" resource of the module's resource library
    /// (defaults merged into its root, then the user's saved settings over them when a settings
    /// file reads; without them when the style cannot take them), else from the style settings file (defaults merged over a shared file's
    /// settings), else from the defaults alone. Throws when no style can be made.
    void CreateStyle(YXMLNode* defaults);
    /// Shrinks the style's "Resize" in steps of 0.2 (not below 1.0, or 0.6 on high-density
    /// displays) until the window's minimal size plus extra fits the work area, and as the last
    /// resort switches to "Neon" with its default colours; the module's style is unshared first.
    /// True when the window fits; with saveSettings the fitting settings are saved.
    bool EnsureWindowFitsTheScreen(YControl& window, bool saveSettings, YSize extra);

    /// The window host, or null before the GUI started and after it closed.
    YControl* GetWindowHost() const noexcept { return m_windowHost; }
    /// The window host of the control's module: where windows opened for the control (menus,
    /// dialogs) are built. Null without a control, a module or a running GUI.
    static YControl* WindowHostOf(const YControl* control) noexcept;
    /// The module's current style, or null before the GUI started.
    YStyle* GetStyle() const noexcept { return m_style; }
    /// Before the module changes its style: the style becomes `YWindows::UnshareStyle` of it (its
    /// own copy when other modules share it). Returns it; null without a style.
    YStyle* UnshareStyle();
    /// Which style settings file was read last: 1 the module's own, 0 the shared one, -1 none.
    int32_t settingsSource = 0;
    /// Style settings are looked for in the module's own sub-folder first.
    bool perProductSettings = true;
    /// The window that runs modally now (only it takes input), or null; set for the length of a
    /// modal run.
    YControl* modalWindow = nullptr;
    /// The module's active main window, cleared for the length of a modal run.
    YControl* activeMainWindow = nullptr;

private:
    /// The settings file's settings (the defaults merged over a shared file's) loaded into the
    /// built-in style; false, settings source -1 and nothing loaded when no file reads.
    bool LoadSavedSettings(YStyle& style, YXMLNode* defaults);
    /// Hands the module's style back to `YWindows` (deleted with its last user).
    void ReleaseStyle() noexcept;

    YControl* m_windowHost = nullptr;
    YStyle* m_style = nullptr;
};
