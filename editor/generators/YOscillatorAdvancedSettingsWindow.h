#pragma once

#include "editor/generators/YGeneratorSettingRelay.h"
#include "gui/controls/YControl.h"
#include "presets/YPresetManager.h"
#include "presets/YStoredPresetable.h"

#include <cstdint>
#include <memory>
#include <vector>

class YEnvelopeEditor;
class YPanel;
class YPresetBar;
class YSignalGenerator;
class YToolbarButton;
struct YSignalGeneratorEventArgs;

/// The signal generator editor's "Advanced settings" window over the generator's edited settings:
/// the switches (normalise, invert, crossfading, the playing position, interpolation from 1 to
/// 0), a custom sample loaded from an audio file as one period of the wave with its depth, the
/// shape operations (phase, skew, full skew, halve), harmonics 2 to 8 beside the fundamental,
/// post-processing (wrap, offset, scale, with its switch) and the shape and amplitude
/// transformation curves, each with its switch. Switches and curves apply at once; every change
/// runs the window's change event, to which the editor listens. Its presets
/// ("YOscillator_AdvancedSettings") hold the generator's shape settings. The editor makes it on
/// first use and keeps it hidden between openings. GUI thread.
class YOscillatorAdvancedSettingsWindow : public YControl
{
public:
    /// A top-level window owned by owner's window; not shown until the owner shows it. Settings
    /// outside their controls' ranges are held to them.
    YOscillatorAdvancedSettingsWindow(YSignalGenerator& generator, YControl& owner);
    ~YOscillatorAdvancedSettingsWindow() override;

    YPresetManager& PresetManager() noexcept { return m_presets; }
    YEnvelopeEditor& ShapeTransformEditor() const noexcept { return *m_transform; }
    YEnvelopeEditor& AmplitudeTransformEditor() const noexcept { return *m_amplitudeTransform; }

private:
    /// What the presets store: the generator's shape settings.
    class PresetContent : public YStoredPresetable
    {
    public:
        explicit PresetContent(YOscillatorAdvancedSettingsWindow& window) : m_window(window) {}
        void Store(const YStoreContext& context) override;
        void OnPresetChanged() override { m_window.OnSettingsReplaced(); }

    private:
        YOscillatorAdvancedSettingsWindow& m_window;
    };

    YPanel& AddPanel(YControl& parent, const char* id, const char* caption, int32_t columns, const char* help);
    void BuildSettings(YPanel& panel);
    void BuildCustomSample(YPanel& panel);
    void BuildShape(YPanel& panel);
    void BuildHarmonics(YPanel& panel);
    void BuildPostProcessing(YPanel& panel);
    void BuildTransformations(YPanel& panel);
    /// A caption-bar switch of owner, kept by the window.
    YToolbarButton& AddSwitch(YControl& owner, std::unique_ptr<YToolbarButton> button);

    /// The edited settings made active and rendered.
    void ApplyChanges(YControlEventArgs& args);
    /// The window's change event, at once.
    void Forward(YControlEventArgs& args);
    /// The control's edits also go to the generator's change event of the setting.
    void Relay(YControl& control, YGeneratorSetting setting, int32_t index = -1);
    void OnPositionChange(YControlEventArgs& args);
    void OnLoadSample(YControlEventArgs& args);
    void OnClearSample(YControlEventArgs& args);
    void OnGeneratorUpdated(YSignalGeneratorEventArgs& args);
    /// After a preset or a sample change: applied, rendered, the sample controls enabled by the
    /// custom sample, relaid out, and the window's change event posted.
    void OnSettingsReplaced();
    /// "Depth" and "Clear sample" enabled exactly while the generator holds a custom sample.
    void UpdateSampleControls();

    YSignalGenerator& m_generator;
    YEnvelopeEditor* m_transform = nullptr;
    YEnvelopeEditor* m_amplitudeTransform = nullptr;
    YPointerArray<YControl> m_sampleControls;
    int8_t m_showPosition = 0;
    std::vector<std::pair<YControl*, std::unique_ptr<YToolbarButton>>> m_switches;
    PresetContent m_presetContent{*this};
    YPresetManager m_presets;
    std::unique_ptr<YPresetBar> m_bar;
    std::vector<std::unique_ptr<YGeneratorSettingRelay>> m_relays;
};
