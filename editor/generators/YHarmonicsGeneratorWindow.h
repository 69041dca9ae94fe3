#pragma once

#include "editor/generators/YGeneratorSettingRelay.h"
#include "editor/graphs/YSampleGraph.h"
#include "gui/controls/YControl.h"
#include "gui/shared/graphs/YGraphMarker.h"
#include "gui/shared/graphs/YGraphGrid.h"
#include "presets/YPresetManager.h"
#include "presets/YStoredPresetable.h"

#include <memory>
#include <vector>

class YEdit;
class YGraphEditor;
class YPresetBar;
class YSignalGenerator;
class YSignalGeneratorEditor;

/// The signal generator editor's "Harmonics generator" window: a seeded harmonics generator
/// (harmonicity, slope, fullness, fundamental, "Random seed"), a post-processor (sharpen, noise,
/// clean, compress, harmonize) and a sample analyzer that extracts the harmonics of one period of
/// an audio file ("Load file", averaging, detection mode, the mix by "Sample ratio"). Every change
/// regenerates the generator's edited harmonics and tells the editor. Its presets
/// ("YOscillator_HarmonicGenerator") hold the generator's harmonics generator settings; a
/// preset's sample file is loaded again only as a regular audio file, and quietly skipped when it
/// cannot be. The editor makes it on first use and keeps it hidden between openings. GUI thread.
class YHarmonicsGeneratorWindow : public YControl
{
public:
    YHarmonicsGeneratorWindow(YSignalGenerator& generator, YSignalGeneratorEditor& editor);
    ~YHarmonicsGeneratorWindow() override;


    /// The harmonics rendered from the settings into the edited harmonics and the render request
    /// posted; with apply they become active at once. Then the log, the period view and the editor.
    void Regenerate(bool apply);
    /// The analyzer's controls and graphs shown by whether a sample is loaded.
    void RefreshSampleViews();

    YPresetManager& PresetManager() noexcept { return m_presets; }

private:
    /// After a preset: the sample file loaded again, the harmonics regenerated, the views refreshed.
    void OnPresetLoaded();
    /// What the presets store: the generator's harmonics generator settings.
    class PresetContent : public YStoredPresetable
    {
    public:
        explicit PresetContent(YHarmonicsGeneratorWindow& window) : m_window(window) {}
        void Store(const YStoreContext& context) override;
        void OnPresetChanged() override { m_window.OnPresetLoaded(); }

    private:
        YHarmonicsGeneratorWindow& m_window;
    };

    /// The line on the sample graph at SamplePosition (a fraction of the sample), dragged by the user.
    class PositionMark : public YGraphXMarker
    {
    public:
        double ValueToAxis(double value) const override { return value; }
        double AxisToValue(double coordinate) const override { return coordinate; }
        void FormatValue(YString& text, YGraphLayerOwner& owner, double value) const override;
    };

    void OnGeneratorValueChange(YControlEventArgs& args);
    void OnRandomSeed(YControlEventArgs& args);
    void OnAnalysisChange(YControlEventArgs& args);
    void OnPositionMoved(YGraphChangedArgs& args);
    void OnLoadFile(YControlEventArgs& args);
    void Analyse();
    bool SamplePresent() const noexcept;

    YSignalGenerator& m_generator;
    YSignalGeneratorEditor& m_editor;
    PositionMark m_positionMark;
    YSampleGraph m_sampleWave;
    YSampleGraph m_periodWave;
    YGraphGrid m_percentGrid{-100, 100, 50, YString("%")};
    YGraphEditor* m_sampleGraph = nullptr;
    YGraphEditor* m_periodGraph = nullptr;
    YEdit* m_log = nullptr;
    YControl* m_ratio = nullptr;
    YControl* m_averaging = nullptr;
    YControl* m_detection = nullptr;
    PresetContent m_presetContent{*this};
    YPresetManager m_presets;
    std::unique_ptr<YPresetBar> m_bar;
    std::vector<std::unique_ptr<YGeneratorSettingRelay>> m_relays;
};
