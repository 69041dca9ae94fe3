#pragma once

#include "editor/generators/YGeneratorSettingRelay.h"
#include "editor/generators/YStepGraph.h"
#include "editor/generators/YStepSequence.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/shared/graphs/YGraphGrid.h"

#include <cstdint>
#include <memory>
#include <vector>

class YGraphEditor;
class YKnob;
class YPresetBar;
class YPresetManager;
class YSignalGenerator;
class YToolbarButton;
class YValueInt;
class YValueIntOff;
struct YControlEventArgs;
struct YGraphChangedArgs;
struct YSignalGeneratorEventArgs;

/// The window in which the user edits a step sequence in place: the values in a step graph, with
/// a generator also the steps' shape types (a panel of 37 type buttons, the selected one stamped
/// by edits), "Base on 0%", the quantization and random values and shapes; the number of steps,
/// presets of the type "YStepSequence" (stored through `YStepSequence`), "Ok" and "Cancel", which
/// restores the values, the count and the types the window was built with. Every edit acts on
/// the owner's data at once and runs the window's change event, which the opener listens to;
/// with a generator a step drawn or stamped in the graph also raises the generator's step value
/// or step shape event with the step's index.
/// The opener builds, shows and destroys it. GUI thread.
class YStepSequenceEditor : public YControl
{
public:
    /// Over the owner's count (clamped into 2..32 here) and 32 values; with a generator its types,
    /// base-on-0% flag and quantization too (none: the window keeps a quantization of its own,
    /// starting off). A top-level window owned by owner's window, titled title.
    YStepSequenceEditor(YControl* owner, const YString& name, const YString& title, int32_t& count, double* values,
                        YSignalGenerator* generator);
    /// The preset bar before its manager, the tool-bar button let go, then the controls.
    ~YStepSequenceEditor() override;

    /// The preset's "name" and "info", then the step sequence's keys.
    bool SavePreset(YXMLNode& element, const YString& name, const YString& info) override;
    /// The step sequence's keys, then the changes applied, the axes and the count knob updated.
    bool LoadPreset(YXMLNode& element) override;

    /// The grids from the count, the base and the quantization, and a repaint.
    void UpdateAxes();
    /// With a generator its edited settings made active and rendered; then the change event and a
    /// repaint.
    void ApplyChanges();

    YGraphEditor& GetGraphEditor() const noexcept { return *m_editor; }
    YStepGraph& GetGraph() noexcept { return m_graph; }
    YPresetManager& GetPresetManager() const noexcept { return *m_presets; }
    YKnob* GetCountKnob() const noexcept { return m_countKnob; }
    YKnob* GetQuantizationKnob() const noexcept { return m_quantizationKnob; }
    /// The quantization in force: the generator's, or the window's own.
    int32_t GetQuantization() const noexcept { return *m_quantization; }
    /// The grid of the value axis in use: the percent grid, or with quantization its levels.
    const YGraphGrid& GetValueGrid() const noexcept { return *m_valueGrid; }
    /// The picture of type j's button (built with the type panel; empty without a generator).
    const YBitmap* GetTypeIcon(int32_t type) const noexcept;

private:
    YStepSequence Sequence() noexcept;
    void BuildTypePanel();
    /// Tells the generator's step-values and (when shapes) step-shapes listeners of every step, as
    /// after an edit of the whole sequence (random values or shapes, Cancel, a preset).
    void TellEveryStep(bool values, bool shapes);
    void OnStepsChanged(YControlEventArgs&);
    void OnCancel(YControlEventArgs&);
    void OnQuantizationChanged(YControlEventArgs&);
    void OnRandomValues(YControlEventArgs&);
    void OnRandomShapes(YControlEventArgs&);
    void OnTypeClicked(YControlEventArgs&);
    void OnGraphChanged(YGraphChangedArgs&);
    void OnGeneratorUpdated(YSignalGeneratorEventArgs&);

    int32_t& m_count;
    double* m_values;
    YSignalGenerator* m_generator;
    int32_t m_ownQuantization = 1;
    int32_t* m_quantization = &m_ownQuantization;
    double m_savedValues[YStepSequence::kMaxSteps] = {};
    int32_t m_savedCount = 0;
    int32_t m_savedTypes[YStepSequence::kMaxSteps] = {};

    std::unique_ptr<YPresetManager> m_presets;
    std::unique_ptr<YPresetBar> m_bar;
    std::unique_ptr<YValueInt> m_countValue;
    std::unique_ptr<YValueIntOff> m_quantizationValue;
    YGraphGrid m_stepGrid;
    YGraphGrid m_percentGrid;
    YGraphGrid m_quantizationGrid;
    YGraphGrid* m_valueGrid = &m_percentGrid;
    std::vector<YBitmap> m_typeIcons;
    std::vector<std::unique_ptr<YGeneratorSettingRelay>> m_relays;
    std::unique_ptr<YToolbarButton> m_baseButton;
    YStepGraph m_graph;
    YGraphEditor* m_editor = nullptr;
    YKnob* m_countKnob = nullptr;
    YKnob* m_quantizationKnob = nullptr;
};
