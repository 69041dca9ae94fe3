#pragma once

#include "gui/standard/YValueControl.h"

#include <cstdint>

/// The slider: a horizontal bar with a handle. A press puts the handle under the pointer and a
/// drag moves it along the style's travel (clamped to the ends); Control or the middle button
/// drags vertically in fine steps (4 per design pixel, the pointer held in place). With a max
/// value it is a range slider whose right button moves the upper end, and Alt turns the keys
/// to it. Registry tag "tracker". GUI thread.
class YTracker : public YValueControl
{
public:
    static constexpr int32_t kTypeTracker = 11;
    /// Bits of the drag state.
    static constexpr uint8_t kFineDrag = 0x01, kPositionDrag = 0x02;

    YTracker(YControl* parent, const YString& id, YValue* value, bool ownsValue, YValue* maxValue,
             bool ownsMaxValue);

    /// Grows in width only.
    int32_t GetResizeMode() override { return 1; }
    int32_t OnEvent(YControlEvent& event) override;
    /// "link" where a click opens the text entry, "hollow" in a fine drag, "arrow" while the handle
    /// follows the pointer, else the control's rule.
    int32_t GetCursor(int32_t x, int32_t y) override;
    /// The control's help, then "Tracker" ("Interval tracker" with a max value), the description
    /// and the usage lines of the one or two values (the text entry's only when it is on).
    void GetHelpInfo(YHelpRecord& help) override;

    uint8_t GetDragState() const noexcept { return m_dragState; }

private:
    bool InText(YPoint point);
    /// The style's normalised position of a pointer x (unclamped).
    double PositionAt(YPoint point);
    void FineStep(YPoint point, const YControlEvent& event);

    YPoint m_anchor{0, 0};
    double m_startPosition = 0.0;
    uint8_t m_dragState = 0;
};
