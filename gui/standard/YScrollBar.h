#pragma once

#include "gui/controls/YControl.h"
#include "gui/styles/YStyledControl.h"

#include <cstdint>

/// The integer scroll bar: a range from a minimum to a maximum (inclusive), a page (the units
/// visible at once) and a position (the first visible unit), kept so that the page ends within the
/// range. Lists, trees and multi-line edits own one and follow its change event, which runs at
/// once with every actual move. The style paints the arrows, track and thumb, asking the bar for
/// the thumb (`GetLocatorRange`), hands the mouse events back with its arrow length
/// (`HandleArrows`) and answers the cursor. GUI thread.
class YScrollBar : public YControl, public YStyledControl
{
public:
    /// The control types of the two orientations.
    static constexpr int32_t kTypeHorizontal = 15, kTypeVertical = 16;

    /// A horizontal bar for orientation 1, else a vertical one; the position clamped.
    YScrollBar(YControl* parent, const YString& id, int32_t orientation, int32_t minimum, int32_t maximum,
               int32_t position, int32_t page);

    /// The control attributes, then "vertical" (missing: vertical), "mmin", "mmax", "pagesize"
    /// and "position" as they stand.
    void ReadAttributes(YXMLNode& node) override;
    /// The style's mouse handling, the wheel and the paging keys.
    int32_t OnEvent(YControlEvent& event) override;
    /// The style's scroll-bar cursor.
    int32_t GetCursor(int32_t x, int32_t y) override;
    /// The control's state, then "mmin", "mmax", "pos", "pagesize".
    bool StoreWindowState(YXMLNode& node) override;
    /// The control's state, then the four numbers by the range rules, without a change event.
    void LoadWindowState(YXMLNode& node) override;
    /// Hover bit 4 for the style while the pointer is over the bar.
    uint8_t GetState() override;

    /// Stores the range: the page held to the range (at least 1), the position clamped, enabled
    /// when there is something to scroll; invalidates; with notify the change event, moved or not.
    void SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t page, bool notify);
    /// Clamps and moves the position; false when it did not move.
    bool SetPosition(int32_t position, bool notify);
    /// 0..100 with page 100 at 0: enabled, invalidated, the change event with notify, disabled.
    void ResetRange(bool notify);
    /// Scrolls the least so that first..last are visible (the view shows position .. position +
    /// page - 1); a span longer than the page shows its start.
    void EnsureVisible(int32_t first, int32_t last, bool notify);
    void ScrollPageBack(bool notify);
    void ScrollPageForward(bool notify);
    void ScrollToStart(bool notify);
    void ScrollToEnd(bool notify);
    /// The thumb's pixels along the bar for an arrow length and a minimal thumb length.
    void ComputeThumb(int32_t arrowLength, int32_t minThumbLength) const;
    /// A mouse event of the bar, with the style's arrow length: arrows step, the track pages, the
    /// thumb drags.
    int32_t OnMouse(int32_t arrowLength, YControlEvent& event);
    /// What the style asks: whether the thumb is dragged, the thumb's pixels for its arrow length
    /// and smallest thumb (`ComputeThumb`), and the mouse on the bar (`OnMouse`).
    bool IsDraggingLocator() const override { return m_dragging; }
    void GetLocatorRange(int32_t arrowLength, YSize minimalLocator, int32_t& start, int32_t& end) const override;
    int32_t HandleArrows(int32_t arrowLength, YControlEvent& event) override { return OnMouse(arrowLength, event); }

    /// A position p kept in the range: the minimum below it, maximum - page + 1 past the end.
    int32_t ClampPosition(int32_t p) const noexcept;
    /// page / 16, at least 1.
    int32_t GetSmallStep() const noexcept { return page / 16 > 0 ? page / 16 : 1; }
    bool IsHorizontal() const noexcept { return GetControlType() == kTypeHorizontal; }
    /// The bar's length in pixels (its width or height).
    int32_t GetLength() const noexcept;

    int32_t GetPosition() const noexcept { return position; }
    int32_t GetPage() const noexcept { return page; }
    int32_t GetMinimum() const noexcept { return minimum; }
    int32_t GetMaximum() const noexcept { return maximum; }
    int32_t GetThumbStart() const noexcept { return m_thumbStart; }
    int32_t GetThumbEnd() const noexcept { return m_thumbEnd; }
    bool IsThumbDragging() const noexcept { return m_dragging; }

private:
    void SetOrientation(bool horizontal);
    /// Moves to ClampPosition(p); when it moved, invalidates and (notify) runs the change event.
    bool MoveTo(int32_t p, bool notify);

    int32_t position = 0;
    int32_t page = 1;
    int32_t minimum = 0;
    int32_t maximum = 0;
    // Written when the style asks for the thumb, which it does while painting (a const query).
    mutable int32_t m_thumbStart = 0;
    mutable int32_t m_thumbEnd = 0;
    int32_t m_grab = -1;
    bool m_dragging = false;
};
