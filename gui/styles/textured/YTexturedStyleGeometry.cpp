// The textured style's answers to where a control's content goes and how large it must be: client
// and content rectangles, caption size, outer size, tracker travel and value buttons, scroll bar
// arrows and cursors.
#include "gui/styles/textured/YTexturedStyle.h"

#include "gui/controls/YControl.h"
#include "gui/styles/YStyledControl.h"
#include "gui/styles/textured/YCaptionPanel.h"

#include <algorithm>

namespace
{

// Gives null for a null control and for one that is not a `YStyledControl`, so callers test the
// result before using it.
const YStyledControl* Styled(const YControl* control)
{
    return dynamic_cast<const YStyledControl*>(control);
}

// A control that is not a `YStyledControl` counts as wanting a value button, which leaves the
// decision to the style record alone.
bool ValueButtonFlag(const YControl* control)
{
    const YStyledControl* styled = Styled(control);
    return styled == nullptr || styled->HasValueButton();
}

// The edges are inclusive: a control 100 wide gives 0 to 99, and one of width 0 gives right = -1.
YRect PaintRect(const YControl* control)
{
    return YRect{0, 0, control->GetEffectiveWidth() - 1, control->GetEffectiveHeight() - 1};
}

} // namespace

// Trackers with a value button and knobs set `done` with rectangles of their own; other types, and
// trackers whose button is empty, take the base's. The type's content offset is added at the end
// on every path.
void YTexturedStyle::GetClientRect(const YControl* control, YRect& outer, YRect& inner)
{
    const int32_t type = control->GetControlType();
    const TypeEntry& entry = GetTypeEntry(type);
    int32_t offsetX = entry.contentOffsetX, offsetY = entry.contentOffsetY;
    bool done = false;
    // Both must agree: the record of this tracker direction has a value button and the control
    // wants one. Otherwise the tracker falls through to the base's rectangles.
    if ((type == kTracker || type == kVTracker) && (type == kTracker ? tracker : vTracker).valueButtonOn &&
        ValueButtonFlag(control))
    {
        // The value text goes into the value button.
        YRect button;
        if (type == kTracker)
            GetTrackerValueButtonRect(button, control);
        else
            GetVTrackerValueButtonRect(button, control);
        // An empty button rectangle leaves `done` false, so the base answers instead of the text
        // getting a rectangle without area.
        if (button.right >= button.left && button.bottom >= button.top)
        {
            outer = inner = button;
            done = true;
        }
    }
    else if (type == kRotator || type == kKnob)
    {
        // The texts lie in the rows of the knob box, beside it when the value button is on.
        const YTexturedKnob& record = KnobFor(*control);
        const int32_t s = GetKnobSize(record);
        YPoint border;
        GetControlBorder(border, type, 0);
        const int32_t bx = ScaleX(border.x), by = ScaleY(border.y);
        // The knob box is centred vertically: with height 50 and s = 40 it covers rows 5 to 44,
        // less the border at each end.
        const int32_t top = (control->GetEffectiveHeight() - s) / 2;
        // Beside the image the text area begins at the last column of the knob box: s = 40 and bx
        // = 2 give left = 39 + 2 = 41. Without the value button it begins at 0, over the image.
        const int32_t left = record.valueButtonOn ? s - 1 : 0;
        outer = inner = YRect{left + bx, top + by, control->GetEffectiveWidth() - 1 - bx, top + s - 1 - by};
        done = true;
    }
    if (!done)
    {
        YBaseStyle::GetClientRect(control, outer, inner);
        // Only buttons shift their content while pressed. The shift is added to the offsets, so
        // the loop below applies it together with the type's own offset.
        if ((type == kButton || type == kCaptionButton) && (const_cast<YControl*>(control)->GetState() & kStatePressed))
        {
            const YTexturedButton& record = type == kButton ? button : captionButton;
            offsetX += record.contentMoveX;
            offsetY += record.contentMoveY;
        }
    }
    // Both edges of an axis move by the same amount, so the sizes stay as computed above.
    for (YRect* r : {&outer, &inner})
    {
        r->left += offsetX;
        r->right += offsetX;
        r->top += offsetY;
        r->bottom += offsetY;
    }
}

// The width stays 0 unless the type has a caption record and the control already has a caption
// panel.
void YTexturedStyle::GetCaptionSize(YSize& out, const YControl* control)
{
    out.width = 0;
    const int32_t type = control->GetControlType();
    YPoint border;
    GetControlBorder(border, type, 1);
    const YTexturedCaption* caption = FindCaption(type, control->GetCaptionType());
    if (caption == nullptr)
    {
        // Without a caption the height is just the top and bottom border: a border of 3 gives 6.
        out.height = 2 * border.y;
        return;
    }
    // With captionHeight 20 and a border of 3 this is 23, or 20 when the background lies under the
    // caption. Only the top border is counted here, unlike in the case without a caption.
    out.height = caption->captionHeight + (caption->backgroundUnderCaption == 0 ? border.y : 0);
    if (YCaptionPanel* panel = YCaptionPanelHolder::FindPanel(*control))
    {
        // The minimal size is computed before the width is read, so the answer does not rest on an
        // earlier layout of the panel.
        panel->ComputeMinimalSize();
        out.width = panel->GetMinimalWidth();
    }
}

// Knobs and scroll bars return early and ignore `borderKind`; the other types start from the
// base's size.
void YTexturedStyle::GetContentRect(YSize& out, const YControl* control, YSize inner, int32_t borderKind)
{
    const int32_t type = control->GetControlType();
    if (type == kRotator || type == kKnob)
    {
        const YTexturedKnob& record = KnobFor(*control);
        const int32_t s = GetKnobSize(record);
        YPoint border;
        GetControlBorder(border, type, 0);
        const int32_t bx = ScaleX(border.x), by = ScaleY(border.y);
        // Text beside the knob adds to its width, text over it shares the width. With s = 40,
        // inner width 30 and bx = 2 the result is 74 beside the image and max(34, 40) = 40 over
        // it.
        out.width = record.valueButtonOn ? s + inner.width + 2 * bx : std::max(inner.width + 2 * bx, s);
        out.height = std::max(inner.height + 2 * by, s);
        return;
    }
    if (type == kHScrollBar || type == kVScrollBar)
    {
        const YTexturedScrollBar& record = type == kHScrollBar ? hScrollBar : vScrollBar;
        const YSize track = YTexturedTracker::ElementSize(record.track);
        // `scrollBarSize` is a lower limit on both axes, so the thickness holds for either
        // direction. The inner size takes part without any border added.
        out.width = std::max({inner.width, record.scrollBarSize, track.width});
        out.height = std::max({inner.height, record.scrollBarSize, track.height});
        return;
    }
    YBaseStyle::GetContentRect(out, control, inner, borderKind);
    if (type == kProgressBar)
    {
        // The base's size, border included, is only raised here, so the bar's image fits without
        // cutting the room the content needs.
        const YSize bar = YTexturedTracker::ElementSize(progressBar.main);
        out.width = std::max(out.width, bar.width);
        out.height = std::max(out.height, bar.height);
    }
}

// Reads the horizontal `tracker` record whatever the control's type, and only `point.x` counts.
// The travel comes from the same `GetGeometry` call that places the value button, so both answers
// agree.
double YTexturedStyle::GetTrackerValueAt(const YControl* control, YPoint point)
{
    YRect rect = PaintRect(control), button;
    YSize pointer;
    int32_t start = 0, end = 0;
    tracker.GetGeometry(*this, rect, pointer, button, start, end, ValueButtonFlag(control));
    // A travel without length has no position of its own: its start.
    if (end == start)
        return 0.0;
    // With a travel from 10 to 110, x = 60 gives 0.5 and x = 120 gives 1.1; a caller that needs 0
    // to 1 has to clamp. The casts keep the division from being cut to whole numbers.
    return static_cast<double>(point.x - start) / static_cast<double>(end - start);
}

// Only the button is kept from the geometry; pointer size and travel are discarded.
// `GetClientRect` treats a result with right < left or bottom < top as no button.
void YTexturedStyle::GetTrackerValueButtonRect(YRect& out, const YControl* control)
{
    YRect rect = PaintRect(control);
    YSize pointer;
    int32_t start = 0, end = 0;
    tracker.GetGeometry(*this, rect, pointer, out, start, end, ValueButtonFlag(control));
}

void YTexturedStyle::GetVTrackerValueButtonRect(YRect& out, const YControl* control)
{
    YRect rect = PaintRect(control);
    YSize pointer;
    int32_t start = 0, end = 0;
    vTracker.GetGeometry(*this, rect, pointer, out, start, end, ValueButtonFlag(control));
}

// The arrow is measured along the bar: its width for a horizontal bar, its height for a vertical
// one. The control does the stepping; null or a control that is not a `YStyledControl` gives 0.
int32_t YTexturedStyle::HandleScrollBarArrows(YControl* scrollBar, YControlEvent& event)
{
    if (scrollBar == nullptr)
        return 0;
    const bool horizontal = scrollBar->GetControlType() == kHScrollBar;
    const int32_t arrow = horizontal ? hScrollBar.arrowSize.width : vScrollBar.arrowSize.height;
    auto* styled = dynamic_cast<YStyledControl*>(scrollBar);
    return styled != nullptr ? styled->HandleArrows(arrow, event) : 0;
}

// The order of the tests matters: a drag comes first, so the move cursor stays while the mouse
// passes over an arrow, and the arrows come before the locator.
int32_t YTexturedStyle::GetScrollBarCursor(const YControl* scrollBar, YPoint point)
{
    static constexpr int32_t kArrow = 0, kLink = 4, kMove = 9;
    if (scrollBar == nullptr)
        return kArrow;
    const bool horizontal = scrollBar->GetControlType() == kHScrollBar;
    const YTexturedScrollBar& record = horizontal ? hScrollBar : vScrollBar;
    const int32_t arrow = horizontal ? record.arrowSize.width : record.arrowSize.height;
    const YStyledControl* styled = Styled(scrollBar);
    if (styled != nullptr && styled->IsDraggingLocator())
        return kMove;
    const int32_t pos = horizontal ? point.x : point.y;
    const int32_t length = horizontal ? scrollBar->GetEffectiveWidth() : scrollBar->GetEffectiveHeight();
    if (pos < arrow || pos > length - arrow)
        return kLink;
    // The range starts out empty (0 to -1), so without a styled control no position can lie in it
    // and the plain arrow cursor is returned.
    int32_t start = 0, end = -1;
    if (styled != nullptr)
        styled->GetLocatorRange(arrow, record.minimalLocatorSize, start, end);
    return pos >= start && pos <= end ? kMove : kArrow;
}
