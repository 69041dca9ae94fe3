#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YColor.h"
#include "graphics/image/YImageSet.h"
#include "graphics/raster/YRect.h"
#include "gui/controls/YControl.h"
#include "editor/description/YMacroControlEditors.h"
#include "plugin/editor/YPluginEditor.h"
#include "runtime/events/YEvent.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class YAnalyzerGraphView;
class YAudioPlugin;
class YNamedImage;
class YMultiParameter;
class YPluginDescription;
class YXMLNode;

/// One control of the editor window placed on the background: the control (not owned), the
/// setter of its drawing scale pair, which the window calls with its display scale (null when the
/// control has none), and its rectangle (inclusive) in pixels of the background's design image.
struct YControlPlacement
{
    YControl* control = nullptr;
    void (*setScale)(YControl& control, double scale) = nullptr;
    YRect rect;
};

/// The plug-in's editor: one window per plug-in instance, owned by the plug-in and kept while the
/// host closes and reopens its view. It paints a background image series scaled to its width,
/// places every control built from the description at its rectangle on the background times the
/// display scale, keeps the background's aspect while its border is dragged, tells the host its
/// size changes, and on a right click offers the host's menu of the parameter under the pointer
/// (where the host has one), else opens the settings menu. GUI thread.
class YPluginEditorWindow : public YControl, public YPluginEditor
{
public:
    /// The editor of plugin under host (the module's window host, or null), named by the
    /// plug-in; builds from description (not owned; may be null: nothing is built); the images
    /// come from images (not owned; null: the global table only).
    YPluginEditorWindow(YControl* host, YAudioPlugin& plugin, YPluginDescription* description,
                        YObjectDictionary<YNamedImage>* images);
    ~YPluginEditorWindow() override;

    YAudioPlugin& GetPlugin() const noexcept { return m_plugin; }
    YPluginDescription* GetDescription() const noexcept { return m_description; }
    YObjectDictionary<YNamedImage>* GetImages() const noexcept { return m_images; }

    // What the builder fills.
    YImageSet& GetBackground() noexcept { return m_background; }
    void SetBottomStretch(int32_t rows) noexcept { m_bottomStretch = rows; }
    void SetBottomColor(YColor colour) noexcept { m_bottomColor = colour; }
    /// The description's attributes of a fit-to-window mode the editor never enables; kept only.
    void SetFitAttributes(int32_t height, bool allowEnlarging, bool allowCentering) noexcept;
    /// The drawing scale pair: (0, 0) until the first build sets it.
    double GetScaleX() const noexcept { return m_scaleX; }
    double GetScaleY() const noexcept { return m_scaleY; }
    void SetScale(double x, double y) noexcept;
    void AddPlacement(const YControlPlacement& placement);
    const YArray<YControlPlacement>& GetPlacements() const noexcept { return m_placements; }
    /// The size of the design image (the background set's last entry), in whose pixels every
    /// placement is given; 0 x 0 without a background.
    YSize GetDesignSize() const;
    /// The content width divided by the design width (1 without a background), as of the last
    /// arrange.
    double GetDisplayScale() const noexcept { return m_displayScale; }

    /// Fills the window from the description (its current GUI variant); see `YEditorGuiBuilder`.
    void BuildFromDescription();
    /// The event whose handler switches to the next GUI variant; the "gui" command posts it, so
    /// the switch runs after the click that asked for it.
    YEvent<YControlEventArgs>& GetSwitchEvent() noexcept { return m_switchEvent; }
    /// The next GUI variant: the index advanced and stored in the global configuration, the
    /// placements, the macro controls' editor controls, the analysis slots and the children
    /// removed, the window built again and laid out.
    void SwitchGUI();
    /// The "gui" command's click: posts the switch event.
    void OnSwitchRequest(YControlEventArgs& args);
    /// The "menu" command's click: the settings menu.
    void OnMenuRequest(YControlEventArgs& args);
    /// The click of a command button: `RunCommand` with the button's id (its target).
    void OnCommandClick(YControlEventArgs& args);
    /// The editor side of the macro controls: their controls, items and enable links.
    YMacroControlEditors& GetMacroEditors() noexcept { return m_macros; }
    /// Enables, shows and hides the controls of every macro control as their switches, the
    /// advanced-controls switch, the bypass and their title enable buttons say; for actions that
    /// change many at once (the advanced-controls switch, say).
    void UpdateEditorControls();
    /// Keeps an analyzer's view for as long as the controls built with it.
    void AddAnalyzerView(std::unique_ptr<YAnalyzerGraphView> view);
    /// The click of a command button named command (its "target"): "undo", "redo", "panic"
    /// (the plug-in's Panic), "bypass", "oversampling", "gui", "menu", the links "www", "help"
    /// and "email", and the presets' commands ("a", "b", "copyab" with its settings files,
    /// "random", "presetprev", "presetnext") act here; unknown ones do nothing.
    virtual void RunCommand(const YString& command, YControl& button);
    /// The preset id a "presetprev" or "presetnext" button steps (the builder reads it).
    void SetCommandPresetId(YControl& button, const YString& id);
    /// The "copyab" button with Ctrl (save, `SaveSettingsFile`) or Alt (load,
    /// `LoadSettingsFile`): a settings file; a failure is shown in an error message.
    virtual void RunSettingsFileCommand(bool save);
    /// Marks a build as running; false when one runs already (the second does nothing).
    bool BeginBuild() noexcept { return !std::exchange(m_building, true); }
    void EndBuild() noexcept { m_building = false; }
    /// Builds the settings menu afresh (the description's macro-control switches and oversampling
    /// factors, the sizes, settings through the clipboard, the screenshot, the links, the preset
    /// folder, the version check and the GUI switches of GPU.xml), runs it at the mouse and carries
    /// out the chosen row; a failure is shown in an error message. The right click on the window
    /// and the "menu" command open it.
    virtual void ShowSettingsMenu();

    // Commands and links. The description's addresses open only as http, https or mailto
    // addresses, through the desktop's handler with one argument; anything else is ignored.
    /// The vendor's web address and the support mail address of this build.
    static constexpr const char* kVendorWebAddress = "https://www.ostrevane.com";
    static constexpr const char* kSupportMailAddress = "support@ostrevane.com";
    /// The description's "www" address.
    void OpenWebPage();
    /// The description's "wwwhelp" address ("www" when absent).
    void OpenHelpPage();
    /// A mail to the description's "email" address (the support address when absent), the
    /// plug-in's name as its subject.
    void SendSupportMail();
    /// Writes the editor's HTML manual, "MANUAL/<plug-in name>/manual.html" in the user's data
    /// folder with its pictures in "images" beside it: every control that has help, then one
    /// block per kind of control met. The page replaces an earlier one only when complete.
    /// Answers the page's path; throws `YException` when a file cannot be written.
    YString WriteManual();
    /// The "manual" command: `WriteManual`, a failure shown in an error dialog.
    void RunManualCommand();
    /// Asks for a file ("Save settings") and writes the plug-in's settings into it: one line of
    /// "$", the Base64 of the compressed settings document and CR LF. The file is written aside
    /// and replaces an old one only when complete.
    void SaveSettingsFile();
    /// Asks for a file ("Load settings") and loads the settings document in it, of any document
    /// form, its size bounded as pasted settings are.
    void LoadSettingsFile();

    /// The plug-in's settings as the settings menu and settings files exchange them, those of
    /// its presets for every preset id: saving fills the document (its root named "settings"),
    /// loading applies it as a preset is applied (an undo step first).
    void StoreSettingsDocument(YXMLNode& document, bool save);
    /// The largest settings file read, in bytes.
    static constexpr int64_t kMaxSettingsFileSize = 16 * 1024 * 1024;

    // The control's operations.
    /// Records the stored editor size, fixes the size of an editor that may not be resized, and
    /// places every control at its rectangle times the display scale.
    void Arrange() override;
    /// The background scaled to the width, its bottom band stretched or the rest filled with the
    /// bottom colour; opaque black without a background.
    void Paint(YDrawer& drawer) override;
    /// A border drag keeps the design image's aspect: the proposed rectangle's width follows its
    /// height for a portrait background, its height follows the width otherwise.
    void AdjustWindowRect(YRect& rect) override;
    /// The resizing border size times the display scale, to the nearest pixel.
    int32_t GetResizeBorder() override;
    /// A size beyond the work area is held within it at the design's aspect (`FitAspect`); the
    /// window remembers it as the screen's size standing for the one asked.
    YSize FitIntoWorkArea(YSize asked, YSize area) override;
    /// A size the screen forced is rescaled from the size it stands for: the window on a larger
    /// or denser screen takes the size asked there, and back where it was, its size before.
    YSize GetRescaledSize(double factor) override;
    /// A right press on a control bound to a host parameter offers the host's menu for it
    /// (`YAudioPluginInterface::TouchAutomation`); a press the host answered goes no further.
    int32_t PreviewEvent(YControl* hit, YControlEvent& event) override;
    /// A new size reaches the host (the interface's ChangeEditorSize) when it differs from the one
    /// reported last; the size is the reported one from then on, also without a host.
    void OnSizeChanged() override;

    /// The aspect rule of a border drag for a proposed size (w, h) and a design size: unchanged
    /// without a design image; else the dimension that follows, truncated.
    static YSize ConstrainSize(YSize proposed, YSize design) noexcept;

    // What the plug-in core calls (`YPluginEditor`).
    void SetEnabled(bool enabled) override { YControl::SetEnabled(enabled); }
    void SetVisible(bool visible) override { YControl::SetVisible(visible); }
    void SetChecked(bool checked) noexcept override { YControl::SetChecked(checked); }
    void Repaint() override { YControl::Repaint(); }
    /// The plug-in's editor refresh: every control reads its macro control again, the controls
    /// are enabled and shown anew, the window lays itself out.
    void OnNotify() override;
    bool IsVisible() const noexcept override { return YControl::IsVisible(); }
    int32_t GetWidth() const noexcept override { return YControl::GetWidth(); }
    int32_t GetHeight() const noexcept override { return YControl::GetHeight(); }
    double GetStyleScale() const noexcept override;
    int32_t GetMinimumWidth() const noexcept override { return GetMinimalWidth(); }
    int32_t GetMinimumHeight() const noexcept override { return GetMinimalHeight(); }
    void SetSize(int32_t width, int32_t height) override { YControl::SetSize(width, height); }
    void SetSizeLocked(bool locked) noexcept override { m_sizeLocked = locked; }
    YScreenRect GetWorkArea() const noexcept override;
    /// The largest size of the design's aspect within width x height (`ConstrainSize` with the
    /// derived side truncated); any size without a design image.
    void FitAspect(int32_t& width, int32_t& height) const noexcept override;
    /// `FitIntoWorkArea` on the window's work area (`GetWorkArea`).
    void FitIntoWorkArea(int32_t& width, int32_t& height) noexcept override;
    /// Before the native window exists: the size rescaled to the window system's opening scale
    /// and held within the primary monitor's work area, as opening will make it.
    void GetOpeningSize(int32_t& width, int32_t& height) override;
    void InitializeEditor(bool fitToScreen) override;
    void CreateNativeWindow(int32_t flags) override;
    bool HasNativeWindow() const noexcept override { return HasFlag(YControlFlag::HasSystemWindow); }
    void SetNativeParent(YGdi::HWND parent) override { SetParentWindow(parent); }
    void ShowNativeWindow() override { ShowSystemWindow(); }
    void CloseNativeWindow() override;

private:
    /// Empties what a build filled: the macro controls' editor side, the children, the analyzer
    /// views and the analysis slots.
    void ClearContents();
    void OnRightClick(YControlEventArgs& args);
    void RunSettingsRow(int64_t value, const YArray<YMultiParameter*>& switches);
    void SaveScreenshot();
    void OnSwitchEvent(YControlEventArgs& args);

    YAudioPlugin& m_plugin;
    /// The size the screen last forced on the window (0 x 0: none) and the size asked that it
    /// stands for: while the window has it, the stored editor size stays the one asked.
    YSize m_screenSize{};
    YSize m_askedSize{};
    /// The comparison-slot and preset commands ("a", "b", "copyab", "presetprev", "presetnext",
    /// "random"); false for other commands.
    bool RunPresetCommand(const YString& command, YControl& button);
    /// The presets controls repainted after a command changed the current presets.
    void RepaintPresetControls();

    YPluginDescription* m_description;
    /// The modifier keys of the command click being run.
    uint8_t m_commandModifiers = 0;
    std::vector<std::pair<const YControl*, YString>> m_commandPresetIds;
    YObjectDictionary<YNamedImage>* m_images;
    YImageSet m_background;
    int32_t m_bottomStretch = 0;
    YColor m_bottomColor{0u};
    int32_t m_fitHeight = 0;
    bool m_allowEnlarging = true;
    bool m_allowCentering = false;
    bool m_sizeLocked = false;
    bool m_building = false;
    YEvent<YControlEventArgs> m_switchEvent;
    YArray<YControlPlacement> m_placements;
    YMacroControlEditors m_macros;
    std::vector<std::unique_ptr<YAnalyzerGraphView>> m_analyzerViews;
    double m_scaleX = 0.0;
    double m_scaleY = 0.0;
    double m_displayScale = 1.0;
    YRect m_content{0, 0, -1, -1};
    /// The size last reported to the host; 0 x 0 until the first change.
    YSize m_reportedSize{0, 0};
};
