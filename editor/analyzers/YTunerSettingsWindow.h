#pragma once

#include "gui/controls/YControl.h"

#include <memory>

class YPresetBar;
class YPresetManager;
class YTunerControl;
struct YPresetEventArgs;

/// The tuner's settings window "Tuner settings": the base frequency knob, the pitch detection
/// mode, the high accuracy detector and the polyphonic tuner's eight string notes, all bound to the
/// tuner control's settings record, with a preset bar whose presets ("TunerSettings") store the
/// whole record. Fields out of their ranges are clamped when the window is built. The handlers
/// pass changes on to both detectors. The tuner control makes it on its first right click and
/// keeps it; GUI thread.
class YTunerSettingsWindow : public YControl
{
public:
    explicit YTunerSettingsWindow(YTunerControl& control);
    /// The preset bar and the manager go first, then the controls.
    ~YTunerSettingsWindow() override;

    YPresetManager& GetPresetManager() noexcept { return *m_presets; }
    YPresetBar& GetPresetBar() noexcept { return *m_bar; }

private:
    void OnPresetLoaded(YPresetEventArgs&);
    void OnDetectionChanged(YControlEventArgs&);
    void OnHighAccuracyChanged(YControlEventArgs&);
    void OnNoteChanged(YControlEventArgs&);
    void ApplyDetection();

    YTunerControl& m_control;
    std::unique_ptr<YPresetManager> m_presets;
    std::unique_ptr<YPresetBar> m_bar;
};
