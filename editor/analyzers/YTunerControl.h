#pragma once

#include "analyzers/tuner/YPolyTuner.h"
#include "analyzers/tuner/YTunerSettings.h"
#include "foundation/core/YColor.h"
#include "graphics/text/YFont.h"
#include "gui/controls/YControl.h"

#include <cstdint>
#include <memory>

class YTuner;
class YTunerSettingsWindow;

/// The colour of an index: hue 255 - (max(index, 0) x 47 mod 256), the saturation and value
/// given, alpha 255.
YColor IndexColor(int32_t index, uint8_t saturation, uint8_t value) noexcept;

/// The tuner's display: the detected note with its deviation in cents and its frequency (the note
/// view), or, when at least five strings of the tuning are detected, one band per string with its
/// deviation as a bar (the string view); "Disabled" while the tuner is off. A left click switches
/// detection on and off; a right click shows the settings window. The control owns the settings record both tuners read.
class YTunerControl : public YControl
{
public:
    /// The tuners are the ones built with the control (not owned); both are pointed at the
    /// control's settings.
    YTunerControl(YControl* parent, const YString& id, YPolyTuner& polyTuner, YTuner& tuner);
    ~YTunerControl() override;

    YTunerSettings& Settings() noexcept { return m_settings; }
    YTuner& GetTuner() noexcept { return m_tuner; }
    YPolyTuner& GetPolyTuner() noexcept { return m_polyTuner; }
    /// The settings window, made by the first right click and kept with the control; or null.
    YTunerSettingsWindow* GetSettingsWindow() const noexcept { return m_settingsWindow.get(); }
    /// The string view is never shown ("polytuner" 0).
    void SetStringViewOff(bool off) noexcept { m_stringViewOff = off; }

    /// 300 by 100 scaled.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    void Paint(YDrawer& drawer) override;
    /// Repaints only while the tuner is on.
    void Actualise() override;
    int32_t OnEvent(YControlEvent& event) override;

private:
    void PaintStrings(YDrawer& drawer, const YRect& inner, YColor style, const YPolyTuner::Reading& reading);
    void PaintNote(YDrawer& drawer, const YRect& inner, YColor style);

    YTuner& m_tuner;
    YPolyTuner& m_polyTuner;
    YFont m_noteFont;
    YFont m_smallFont;
    YFont m_stringFont;
    YTunerSettings m_settings;
    bool m_stringViewOff = false;
    std::unique_ptr<YTunerSettingsWindow> m_settingsWindow;
};
