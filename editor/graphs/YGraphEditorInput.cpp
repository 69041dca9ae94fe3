// The graph editor's input: zooming and moving the view with the wheel, Alt-drags,
// Alt-double-clicks and the arrow keys through the two zoomers, the cursor, and the snap search of
// the graphs.
#include "editor/graphs/YGraphEditor.h"

#include "gui/controls/YControlEvent.h"
#include "gui/shared/graphs/YGraphLayer.h"
#include "gui/standard/YZoomScrollBar.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int32_t kCursorCross = 2, kCursorMove = 9, kCursorUpDown = 11, kCursorLeftRight = 12;
constexpr int32_t kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
// Serves twice: as the least width and height of a rectangle drag that zooms, and as the tolerance
// within which a snap position counts as reached.
constexpr double kSmallestSpan = 1e-10;

} // namespace

// The zoomers hold the truth and the view is derived from them, so code that moves a zoomer with
// its notification argument false calls this afterwards. The Y zoomer runs downwards while the
// view grows upwards, hence the mirroring: start 0.2 and length 0.3 give a Y view of 0.5 to 0.8.
void YGraphEditor::ReadViewFromZoomers()
{
    const YZoomScrollBar& x = *m_zoomers[0];
    const YZoomScrollBar& y = *m_zoomers[1];
    SetXZoom(x.GetStart(), x.GetStart() + x.GetLength());
    SetYZoom(1.0 - (y.GetStart() + y.GetLength()), 1.0 - y.GetStart());
    Actualise();
}

void YGraphEditor::ZoomInAt(YPoint point, int32_t axes)
{
    ZoomAt(point, axes, true);
}

void YGraphEditor::ZoomOutAt(YPoint point, int32_t axes)
{
    ZoomAt(point, axes, false);
}

void YGraphEditor::ZoomAt(YPoint point, int32_t axes, bool in)
{
    const YRect& plot = GetGraphRect();
    // Anchors are in zoomer coordinates, which is why the Y calls pass 1 minus the view position.
    const auto step = [in](YZoomScrollBar& zoomer, double anchor, bool force) {
        if (in)
            zoomer.ZoomInAt(anchor, false, force);
        else
            zoomer.ZoomOutAt(anchor, false, force);
    };
    // Beside the plot the axes mask and the zoomer options are ignored and the step is forced. The
    // left test comes first, so the bottom left corner zooms Y.
    if (point.x < plot.left)
        step(*m_zoomers[1], 1.0 - ToViewY(point.y), true);
    else if (point.y > plot.bottom)
        step(*m_zoomers[0], ToViewX(point.x), true);
    else
    {
        if ((axes & kAxisX) != 0 && HasOption(kZoomerX))
            step(*m_zoomers[0], ToViewX(point.x), false);
        if ((axes & kAxisY) != 0 && HasOption(kZoomerY))
            step(*m_zoomers[1], 1.0 - ToViewY(point.y), false);
    }
    ReadViewFromZoomers();
}

int32_t YGraphEditor::OnEvent(YControlEvent& event)
{
    // The copy is made relative to the control for the hit tests and the graphs; the base class at
    // the end still gets the untouched event.
    YControlEvent own = event;
    own.x -= GetWindowX();
    own.y -= GetWindowY();
    const YPoint point{own.x, own.y};
    const uint8_t keys = event.modifiers;
    const bool alt = (keys & YControlEvent::kAlt) != 0;
    const bool ctrl = (keys & YControlEvent::kControl) != 0;
    const bool shift = (keys & YControlEvent::kShift) != 0;
    const bool plotEmpty = GetGraphRect().IsEmpty();

    // True when either zoomer is on, since HasOption accepts any bit of the mask. With both off
    // the Alt gestures are skipped, but the graphs, the wheel and the arrow keys still work.
    if (HasOption(kZoomerX | kZoomerY))
    {
        switch (event.kind)
        {
        case YControlEvent::kLeftDown:
            if (alt && !shift && IsInPlot(point) && !plotEmpty)
            {
                // Both corners start at the same point, so a click without movement has zero span
                // and leaves the view alone on release. They are kept in view coordinates, not
                // pixels.
                m_dragStart[0] = m_dragEnd[0] = ToViewX(point.x);
                m_dragStart[1] = m_dragEnd[1] = ToViewY(point.y);
                SetOption(ctrl ? kPanDrag : kRectangleDrag, true);
                Invalidate();
                return 1;
            }
            break;
        case YControlEvent::kLeftUp:
            if (HasOption(kPanDrag | kRectangleDrag))
                Invalidate();
            // Ending a pan does not consume the release, which goes on to the graphs; ending a
            // rectangle does.
            SetOption(kPanDrag, false);
            if (HasOption(kRectangleDrag))
            {
                SetOption(kRectangleDrag, false);
                const double x0 = std::min(m_dragStart[0], m_dragEnd[0]), x1 = std::max(m_dragStart[0], m_dragEnd[0]);
                const double y0 = std::min(m_dragStart[1], m_dragEnd[1]), y1 = std::max(m_dragStart[1], m_dragEnd[1]);
                // Both spans must be large enough; a purely horizontal or vertical drag changes
                // nothing.
                if (x1 - x0 >= kSmallestSpan && y1 - y0 >= kSmallestSpan)
                {
                    m_zoomers[0]->SetLength(YDoubleRef::Of(x1 - x0), false);
                    m_zoomers[0]->SetStart(YDoubleRef::Of(x0), false);
                    m_zoomers[1]->SetLength(YDoubleRef::Of(y1 - y0), false);
                    // The Y zoomer starts at the upper edge of the rectangle. Dragging from 0.1 to
                    // 0.4 gives length 0.3 and start 0.6, which ReadViewFromZoomers turns back
                    // into 0.1 to 0.4.
                    m_zoomers[1]->SetStart(YDoubleRef::Of(1.0 - y1), false);
                    ReadViewFromZoomers();
                }
                return 1;
            }
            break;
        case YControlEvent::kLeftDoubleClick:
        case YControlEvent::kRightDoubleClick:
            if (alt && !ctrl && !shift && IsInPlot(point) && !plotEmpty)
            {
                if (event.kind == YControlEvent::kLeftDoubleClick)
                    ZoomOutAt(point, kBothAxes);
                else
                    ZoomInAt(point, kBothAxes);
                return 1;
            }
            break;
        case YControlEvent::kMouseMove:
            // Only asks for a repaint; the move continues to the drag code or the graphs.
            if (HasOption(kReadout | kVerticalCrosshair | kHorizontalCrosshair))
                Invalidate();
            if (HasOption(kPanDrag))
            {
                YZoomScrollBar& x = *m_zoomers[0];
                YZoomScrollBar& y = *m_zoomers[1];
                // Shifts the view so that the grabbed point returns under the mouse: grabbed at
                // 0.50 and now over 0.45, the X start grows by 0.05. Y takes the opposite sign
                // because its zoomer is mirrored.
                x.SetStart(YDoubleRef::Of(x.GetStart() + (m_dragStart[0] - ToViewX(point.x))), false);
                y.SetStart(YDoubleRef::Of(y.GetStart() + (ToViewY(point.y) - m_dragStart[1])), false);
                ReadViewFromZoomers();
                // The view has just moved, so the same pixel may now mean another position. The
                // grab point is read again through the new view, or the next move would measure
                // from a stale one.
                m_dragStart[0] = ToViewX(point.x);
                m_dragStart[1] = ToViewY(point.y);
                return 1;
            }
            if (HasOption(kRectangleDrag))
            {
                m_dragEnd[0] = ToViewX(point.x);
                m_dragEnd[1] = ToViewY(point.y);
                Invalidate();
                return 1;
            }
            break;
        default:
            break;
        }
    }

    // Graphs come after the editor's own Alt gestures but before the wheel and arrow keys, so a
    // graph can claim those. The first one to return nonzero ends the search.
    if (!plotEmpty)
        for (int32_t i = 0; i < GetLayerCount(); ++i)
        {
            YGraphLayer& graph = *GetLayer(i);
            if (graph.HasFlag(YGraphLayer::kDefault) && graph.HasFlag(YGraphLayer::kVisible) &&
                graph.OnMouseEvent(*this, own) != 0)
                return 1;
        }

    if (event.kind == YControlEvent::kWheel && !alt)
    {
        const int32_t delta = event.code;
        // Whole notches of 120 are counted, and smaller turns become one step by their sign: 240
        // gives 2, -120 gives -1, 30 gives 1. Scrolling uses the count, whereas zooming uses only
        // its sign and takes one step per event.
        const int32_t count = std::abs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
        if (shift)
            m_zoomers[0]->ScrollBy(count, true);
        else if (ctrl)
            m_zoomers[1]->ScrollBy(count, true);
        else if (count >= 0)
            ZoomInAt(point, kBothAxes);
        else
            ZoomOutAt(point, kBothAxes);
        return 1;
    }
    // The four key codes are consecutive, so a range test suffices. Releases are consumed too,
    // without scrolling, so the base class sees neither half of the key press.
    if ((event.kind == YControlEvent::kKeyDown || event.kind == YControlEvent::kKeyUp) && event.code >= kKeyLeft &&
        event.code <= kKeyDown)
    {
        if (event.kind == YControlEvent::kKeyDown)
        {
            const bool horizontal = event.code == kKeyLeft || event.code == kKeyRight;
            const bool back = event.code == kKeyLeft || event.code == kKeyUp;
            m_zoomers[horizontal ? 0 : 1]->ScrollBy(back ? 1 : -1, true);
        }
        return 1;
    }
    return YControl::OnEvent(event);
}

int32_t YGraphEditor::GetCursor(int32_t x, int32_t y)
{
    // A running drag decides the cursor before any graph is asked, so it stays the same wherever
    // the mouse goes.
    if (HasOption(kPanDrag))
        return kCursorMove;
    if (HasOption(kRectangleDrag))
        return kCursorCross;
    const YPoint point{x, y};
    for (int32_t i = 0; i < GetLayerCount(); ++i)
    {
        YGraphLayer& graph = *GetLayer(i);
        if (!graph.HasFlag(YGraphLayer::kDefault) || !graph.HasFlag(YGraphLayer::kVisible))
            continue;
        // A graph answers -1 to leave the choice to the next one or to the editor.
        if (const int32_t cursor = graph.GetCursor(*this, point); cursor != -1)
            return cursor;
    }
    // Previews the drag that Alt would start, with Ctrl for panning. The cross appears only when
    // both zoomers are on.
    const uint8_t keys = GetModifierKeys();
    if ((keys & YControlEvent::kAlt) != 0 && (keys & YControlEvent::kShift) == 0)
    {
        const bool ctrl = (keys & YControlEvent::kControl) != 0;
        if (HasOption(kZoomerX))
        {
            if (ctrl)
                return kCursorMove;
            if (HasOption(kZoomerY))
                return kCursorCross;
        }
        else if (HasOption(kZoomerY) && ctrl)
            return kCursorMove;
    }
    const YRect& plot = GetGraphRect();
    // Same order of tests as in ZoomAt, so the cursor shows the axis that zooming there would
    // change.
    if (x < plot.left)
        return kCursorUpDown;
    if (y > plot.bottom)
        return kCursorLeftRight;
    return YControl::GetCursor(x, y);
}

// Finds the entry nearest to n by binary search; a tie goes to the lower one. The sorted flag
// promises that the list is ascending and already holds 0 and 1, so whatever refills the list must
// clear it. With lines at 0.25 and 0.5 the list becomes 0, 0.25, 0.5, 1, and 0.3 snaps to 0.25.
double YGraphEditor::Snap(YArray<double>& list, bool& sorted, double n)
{
    // Tested before the ends are added, otherwise a plot without grid lines would snap to 0 or 1.
    if (list.Count() == 0)
        return n;
    if (!sorted)
    {
        list.Add(0.0);
        list.Add(1.0);
        std::sort(list.begin(), list.end());
        sorted = true;
    }
    // The first entry above n (within the tolerance), and the one before it.
    const double* const first = list.begin();
    const double* const end = list.end();
    const double* above = std::upper_bound(first, end, n + kSmallestSpan);
    if (above == first)
        return *first;
    if (above == end)
        return *(end - 1);
    const double lower = *(above - 1), upper = *above;
    return n - lower <= upper - n ? lower : upper;
}

double YGraphEditor::SnapX(double n)
{
    return Snap(m_snapX, m_snapXSorted, n);
}

double YGraphEditor::SnapY(double n)
{
    return Snap(m_snapY, m_snapYSorted, n);
}
