#pragma once

#include "gui/standard/YValueControl.h"

#include <cstdint>

/// The value control that the user edits with the mouse: drag up (or right) to raise the value,
/// turn the wheel, use the arrow keys, Home and End, reset with Control and the right button,
/// restore with Escape or Backspace while dragging, time a tap with Alt, and open the text entry
/// or the item chooser with Shift or a double click. Knobs, value buttons and vertical sliders are
/// built on it.
///
/// A drag counts quarter pixels of design size (the window's scale divided out): a continuous
/// value moves 16 fine steps per pixel (4 with Control or the middle button, 8 with gentle
/// acceleration); a value with n items moves one step per (1000 / n) quarter pixels. After every
/// move the pointer is put back where the drag started, so a drag never runs into the screen's
/// edge; where it cannot be (touch, tablet mode, no system window) the drag follows the pointer.
/// GUI thread.
class YDragValueControl : public YValueControl
{
public:
    /// Bits of the drag state.
    static constexpr uint8_t kDragging = 0x01, kGentleAcceleration = 0x02, kHorizontalDrag = 0x04, kMiddleDrag = 0x08;

    /// A control under parent showing value (no max value); the step divisor is taken from the
    /// value's item count now (1 without a value) and kept when another value is bound later.
    YDragValueControl(YControl* parent, const YString& id, YValue* value, bool ownsValue);

    /// Drags, wheel, keys, taps, resets, the text entry and the item chooser.
    int32_t OnEvent(YControlEvent& event) override;
    /// "link" where a click opens the text entry (Shift held, or the text area), "hollow" while
    /// dragging, else "arrowlr" or "arrowud" by the drag direction.
    int32_t GetCursor(int32_t x, int32_t y) override;
    /// Whether a click at point (control coordinates) opens the text entry instead of dragging;
    /// false here.
    virtual bool IsTextEntryArea(YPoint point);
    /// Ends a drag.
    virtual void EndDrag();
    /// The control's help, then the kind's name and description and the usage lines (the text
    /// entry's only when text entry is on).
    void GetHelpInfo(YHelpRecord& help) override;

    uint8_t GetDragState() const noexcept { return m_dragState; }
    void SetDragFlag(uint8_t flag, bool on) noexcept
    {
        m_dragState = static_cast<uint8_t>(on ? (m_dragState | flag) : (m_dragState & ~flag));
    }
    bool IsDragging() const noexcept { return (m_dragState & kDragging) != 0; }
    int32_t GetStepDivisor() const noexcept { return m_stepDivisor; }

    /// The step divisor of a value with itemCount items: 1000 / itemCount when that is 2 or more,
    /// else 1 (also for no items).
    static int32_t StepDivisorFor(int32_t itemCount) noexcept;

protected:
    /// The kind's name and description in the usage help; none here.
    virtual const char* GetHelpName() const { return nullptr; }
    virtual const char* GetHelpDescription() const { return nullptr; }

private:
    void StartDrag(YPoint point, bool middle);
    void DragTo(YPoint point, const YControlEvent& event);
    /// The item chooser for a stepped value with items and no max value, else the text entry.
    void OpenEditor();

    YPoint m_anchor{0, 0};
    int32_t m_stepDivisor = 1;
    int32_t m_remainder = 0;
    double m_startPosition = 0.0;
    uint8_t m_dragState = 0;
};
