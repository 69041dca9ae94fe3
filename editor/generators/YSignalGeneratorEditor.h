#pragma once

#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"
#include "editor/generators/YGeneratorSettingRelay.h"
#include "editor/generators/YHarmonicGraph.h"
#include "gui/controls/YControl.h"
#include "gui/description/YValueShapePosition.h"
#include "gui/menus/YMenuOwner.h"
#include "gui/shared/graphs/YGraphGrid.h"
#include "parameters/values/YValueInt.h"
#include "parameters/values/YValuePercents.h"

#include <cstdint>
#include <memory>
#include <vector>

class YButton;
class YGraphEditor;
class YHarmonicsGeneratorWindow;
class YKnob;
class YOscillatorAdvancedSettingsWindow;
class YOscillatorCustomShapeEditor;
class YPanel;
class YPresetBar;
class YSignalGenerator;
class YSignalGeneratorParameters;
class YSignalGeneratorViewer;
class YStepSequenceEditor;
class YTracker;
struct YPresetEventArgs;
struct YSignalGeneratorEventArgs;

/// The editor of one signal generator, which it owns. In the normal mode (generator mode 0) the
/// user shapes the cycle with the "Shape", "CustomShapeDepth", "StepDepth" and "Smooth" knobs,
/// four shape buttons and the "Viewer"; a right click on the viewer or a double click on the Shape
/// knob opens "SignalTypeMenu", the 16 signal types with their pictures (Ctrl instead sets the
/// phase to 0). In the harmonics mode (mode 1) the "Harmonics" slider sets how many harmonics
/// the generator sums and two graph editors, "Magnitudes" and "Phases", show them over a grid of
/// harmonic numbers. The column at the left switches the modes ("ModeShape", "ModeHarmonics")
/// and converts a shape into harmonics ("ConvertToHarmonics").
///
/// Every edit reaches the generator at once, or, while the generator publishes its settings as
/// host parameters and is "Assignable", as one posted render request; then the editor repaints
/// and runs its own change event. GUI thread.
class YSignalGeneratorEditor : public YControl
{
public:
    /// Control type "display".
    static constexpr int32_t kTypeDisplay = 5;
    /// The shape positions of the "sin", "tri", "rect" and "saw" buttons.
    static constexpr int32_t kShapeButtonTypes[4] = {5, 1, 11, 13};
    /// Signal types shown by the type menu, four to a row.
    static constexpr int32_t kMenuTypes = 16;

    /// A new generator at its defaults and the whole content built under parent.
    YSignalGeneratorEditor(YControl* parent, const YString& id);
    ~YSignalGeneratorEditor() override;

    YSignalGenerator& Generator() noexcept { return *m_generator; }
    /// The host parameters that publish the generator's settings (not owned; null: none). While
    /// a set is bound and the generator is "Assignable", edits post a render request instead of
    /// rendering. The Shape, Custom, Step and Smooth knobs are bound to the set's "Shape",
    /// "Custom morph", "Step sequencer" and "Smoothness", so that the host's changes show; the
    /// set outlives the editor.
    void SetParameterSet(YSignalGeneratorParameters* set);
    /// Whether edits are posted: a parameter set is bound and the generator is "Assignable".
    bool PublishesParameters() const noexcept;

    /// The mode controls, the preset display, the layout, then `Actualise`.
    void Arrange() override;
    /// The help text followed by the signal generator's dictionary text ("F_SignalGenerator");
    /// the record's info is set even when both are empty.
    void GetHelpInfo(YHelpRecord& help) override;
    /// The subtree reset, the generator at its defaults (a new seed, applied and rendered), then
    /// the edited custom shape and step depths at 25 % and the smoothing at 50 %, which the next
    /// applied change makes active.
    void ResetState() override;
    /// While the manual is written: the harmonics panel, with the shape converted into harmonics
    /// (the generator is left in the normal mode), then, unless the run leaves out sub-windows
    /// (mode 2), a new window of each tool window.
    void WriteHelpScreens(YHelpManual& manual) override;
    /// The control's state, and the whole generator in the child "value" (unless the editor is a
    /// window of its own that does not save its sub-controls).
    bool StoreWindowState(YXMLNode& node) override;
    /// The control's state, and the generator from the child "value" (its defaults without one),
    /// applied and rendered.
    void LoadWindowState(YXMLNode& node) override;
    /// Repaints and rereads the knobs' values, then the mode controls.
    void Actualise() override;
    /// Normal button and panel shown for mode 0, Harmonics button and panel for mode 1, Convert
    /// enabled in mode 0; any other mode hides both panels.
    void UpdateModeControls();
    /// Rebuilds the harmonic-number grid (0 .. count at i / count) under both graphs.
    void UpdateHarmonicGrid();
    /// The generator takes the edited settings: posted while published and "Assignable", else
    /// applied and rendered at once.
    void RequestGeneratorUpdate();

    /// The thumbnail of a signal type, made on first use (null before).
    const YBitmap* GetTypeThumbnail(int32_t type) const noexcept { return m_thumbnails[type].get(); }
    /// How many thumbnails were made so far.
    int32_t GetThumbnailBuilds() const noexcept { return m_thumbnailBuilds; }
    /// The open signal type menu, or null.
    YMenu* GetTypeMenu() const noexcept { return m_typeMenu.GetMenu(); }
    const YGraphGrid& HarmonicGrid() const noexcept { return m_harmonicGrid; }
    /// The bars of the harmonics' levels and phases.
    YHarmonicGraph& MagnitudeBars() noexcept { return m_magnitudeBars; }
    YHarmonicGraph& PhaseBars() noexcept { return m_phaseBars; }
    /// The harmonics generator window, made by its button's first click (null before).
    YHarmonicsGeneratorWindow* GetHarmonicsGeneratorWindow() const noexcept { return m_harmonicsWindow.get(); }
    /// The advanced settings window, made by the "Advanced" button's first click (null before).
    YOscillatorAdvancedSettingsWindow* GetAdvancedSettingsWindow() const noexcept { return m_advancedWindow.get(); }
    /// The step sequencer window while it exists (each opening builds a new one), or null.
    YStepSequenceEditor* GetStepSequencerWindow() const noexcept { return m_stepWindow.get(); }
    /// The custom shape window while it exists (each opening builds a new one), or null.
    YOscillatorCustomShapeEditor* GetCustomShapeWindow() const noexcept { return m_customShapeWindow.get(); }

private:
    /// The signal type menu: fills the 16 rows and reports the choice.
    class TypeMenu : public YMenuOwner
    {
    public:
        explicit TypeMenu(YSignalGeneratorEditor& editor) : m_editor(editor) {}

    protected:
        void FillMenu(YMenu& menu) override;
        void MenuClosed(YMenu& menu, int64_t value, YControl* control) override;

    private:
        YSignalGeneratorEditor& m_editor;
    };

    /// Whether the window state carries the generator.
    bool StoresGenerator() const noexcept;
    void BuildContent();
    void BuildNormalPanel(YPanel& panel);
    void BuildHarmonicsPanel(YPanel& panel);
    /// A knob whose edits reach the generator and the change event of its setting.
    YKnob* AddKnob(YControl& parent, const char* id, const char* caption, YValue& value, YGeneratorSetting setting,
                   const char* help);
    YButton* AddPresetButtons(YControl& parent);
    void ConnectGeneratorChange(YControl& control);
    /// Finish of an edit: relayout when shown, then the change event.
    void Finish();
    void Changed();
    const YBitmap& Thumbnail(int32_t type);

    void OnModeButton(YControlEventArgs& args);
    void OnConvertToHarmonics(YControlEventArgs& args);
    void OnShapeButton(YControlEventArgs& args);
    void OnSignalTypeMenu(YControlEventArgs& args);
    void OnSignalTypeSelected(int64_t value);
    void OnGeneratorChange(YControlEventArgs& args);
    void OnHarmonicsCountChanged(YControlEventArgs& args);
    void OnHarmonicsEdited(YGraphChangedArgs& args);
    void OnHarmonicsGeneratorButton(YControlEventArgs& args);
    void OnAdvancedButton(YControlEventArgs& args);
    void OnStepSequencerButton(YControlEventArgs& args);
    void OnEditCustomShape(YControlEventArgs& args);
    /// The step sequencer window over the generator's steps, with its help.
    std::unique_ptr<YStepSequenceEditor> CreateStepSequencerWindow();
    /// Shows the window made by make, listened to by the generator change handler, after closing
    /// and dropping the one held in slot (a shown one only closes).
    template <typename Window, typename Make> void ToggleFreshWindow(std::unique_ptr<Window>& slot, Make make);
    /// Hides the window held in slot when shown, shows it again when hidden, or makes it with make
    /// (listened to by the generator change handler) and shows it; it is kept between openings.
    template <typename Window, typename Make> void ToggleKeptWindow(std::unique_ptr<Window>& slot, Make make);
    /// A new window listened to by the generator change handler, measured and shown.
    void ShowNewWindow(YControl& window);
    void OnRandomizeButton(YControlEventArgs& args);
    void OnGeneratorUpdated(YSignalGeneratorEventArgs& args);
    void OnRenderRequested(YSignalGeneratorEventArgs& args);
    void OnPresetLoaded(YPresetEventArgs& args);

    std::unique_ptr<YSignalGenerator> m_generator;
    YSignalGeneratorParameters* m_parameterSet = nullptr;
    YValueShapePosition m_shape;
    YValuePercents m_custom;
    YValuePercents m_step;
    YValuePercents m_smooth;
    YValueInt m_harmonicsCount;

    YPanel* m_normalPanel = nullptr;
    YPanel* m_harmonicsPanel = nullptr;
    YButton* m_normalButton = nullptr;
    YButton* m_harmonicsButton = nullptr;
    YButton* m_convertButton = nullptr;
    YButton* m_shapeButtons[4] = {};
    YKnob* m_knobs[4] = {};
    YSignalGeneratorViewer* m_viewer = nullptr;
    YTracker* m_countSlider = nullptr;
    YGraphEditor* m_magnitudes = nullptr;
    YGraphEditor* m_phases = nullptr;
    YGraphGrid m_harmonicGrid;
    YHarmonicGraph m_magnitudeBars;
    YHarmonicGraph m_phaseBars;
    YAlphaMask m_shapeMasks[4];
    std::unique_ptr<YBitmap> m_thumbnails[kMenuTypes];
    int32_t m_thumbnailBuilds = 0;
    std::unique_ptr<YPresetBar> m_presetBar;
    std::unique_ptr<YHarmonicsGeneratorWindow> m_harmonicsWindow;
    std::unique_ptr<YOscillatorAdvancedSettingsWindow> m_advancedWindow;
    std::unique_ptr<YStepSequenceEditor> m_stepWindow;
    std::unique_ptr<YOscillatorCustomShapeEditor> m_customShapeWindow;
    TypeMenu m_typeMenu{*this};
    std::vector<std::unique_ptr<YGeneratorSettingRelay>> m_relays;
};
