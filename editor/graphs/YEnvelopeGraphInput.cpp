// The envelope graph's input: selecting, moving points (finely, snapped), dragging curvature
// handles, smoothing controllers and lines, rectangle selection, freehand drawing and erasing, the
// wheel over smoothing controllers, Ctrl+A and Delete, the context menu, and the cursor.
#include "editor/graphs/YEnvelopeGraph.h"

#include "editor/graphs/YGraphEditor.h"
#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "generators/envelopes/YEnvelope.h"
#include "gui/controls/YControlEvent.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int32_t kCursorArrow = 0, kCursorLink = 4, kCursorPen = 6, kCursorMove = 9, kCursorUpDown = 11,
                  kCursorLeftRight = 12, kCursorHollow = 13;
constexpr int32_t kKeyA = 0x41, kKeyDelete = 0x2E;
// Amounts per pixel or wheel notch. kFineStep is a fraction of the range, so 100 pixels move a
// point by 1 percent of it. The curvature steps apply to a value between -1 and 1, and on-curve
// handles move ten times faster than fine ones. Twenty wheel notches take a smoothing value from 0
// to 1.
constexpr double kFineStep = 0.0001, kFineCurvature = 0.0005, kCurvatureOnCurve = 0.005, kWheelStep = 0.05;
// Slack for the rectangle selection, so that rounding does not drop a point lying on the edge.
constexpr double kTolerance = 1e-10;

bool Has(uint8_t modifiers, uint8_t bit) noexcept
{
    return (modifiers & bit) != 0;
}

bool IsLocked(const YEnvelopePoint& p) noexcept
{
    return (p.flags & YEnvelopePoint::kLocked) != 0;
}

bool IsSelected(const YEnvelopePoint& p) noexcept
{
    return (p.flags & YEnvelopePoint::kSelected) != 0;
}

// All four edges count as inside.
bool InArea(const YRect& r, int32_t x, int32_t y) noexcept
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// If lo exceeds hi the result is hi, where std::clamp would be undefined. NaN passes through
// unchanged, which is why the drag methods test isfinite before calling this.
double Clamp(double v, double lo, double hi) noexcept
{
    return std::min(std::max(v, lo), hi);
}

// Finds a point by its address after the envelope may have reordered its points; -1 when it is not
// there.
int32_t IndexOf(const YEnvelope& envelope, const YEnvelopePoint* point) noexcept
{
    for (int32_t i = 0; i < envelope.PointCount(); ++i)
        if (&envelope.Point(i) == point)
            return i;
    return -1;
}

} // namespace

// Returns 1 when the event was used and 0 when it was not. The null test for the envelope is made
// here for all handlers called below; they dereference m_envelope without testing it again.
int32_t YEnvelopeGraph::OnMouseEvent(YGraphLayerOwner& owner, YControlEvent& event)
{
    auto* const editor = dynamic_cast<YGraphEditor*>(&owner);
    // The touch number indexes m_drag, so it has to be checked before the drag state is taken.
    if (editor == nullptr || m_envelope == nullptr || event.touch < 0 || event.touch >= kPointerCount)
        return 0;
    YEnvelopeDragState& s = m_drag[event.touch];
    try
    {
        switch (event.kind)
        {
        case YControlEvent::kLeftDown:
            return OnLeftDown(*editor, s, event);
        case YControlEvent::kLeftUp:
            return OnLeftUp(*editor, s, event);
        case YControlEvent::kMiddleDown:
            // The press itself is a stroke step without movement; the stored position is where the
            // next move's step begins.
            s.lastX = event.x, s.lastY = event.y;
            DrawStroke(*editor, event.touch, event.x, event.y, event.x);
            return 1;
        case YControlEvent::kMiddleUp:
            return Announce(s) ? 1 : 0;
        case YControlEvent::kRightDown:
            s.Reset();
            // Without Ctrl the press is not used; the context menu opens when the button is
            // released.
            if (!Has(event.modifiers, YControlEvent::kControl))
                return 0;
            s.lastX = event.x, s.lastY = event.y;
            EraseStroke(*editor, event.touch, event.x, event.x);
            return 1;
        case YControlEvent::kRightUp:
            return OnRightUp(*editor, s, event);
        case YControlEvent::kLeftDoubleClick:
            return OnDoubleClick(*editor, s, event);
        case YControlEvent::kMouseMove:
            return OnMove(*editor, s, event);
        case YControlEvent::kWheel:
            return OnWheel(*editor, event);
        case YControlEvent::kKeyUp:
            return OnKeyUp(*editor, event);
        case YControlEvent::kFocusLost:
            // The reset covers all pointers, so that no drag stays active if the matching button
            // release never arrives.
            for (YEnvelopeDragState& d : m_drag)
                d.Reset();
            editor->InvalidateLayer(*this);
            return 0;
        default:
            return 0;
        }
    }
    catch (const YException&)
    {
        // A refused lock ends the gesture step; the next event tries again.
        return 1;
    }
}

// Decides what the gesture will be and leaves it in s.kind and s.index, from which OnMove picks
// the drag method. No point moves here unless the press starts a stroke.
int32_t YEnvelopeGraph::OnLeftDown(YGraphEditor& editor, YEnvelopeDragState& s, const YControlEvent& event)
{
    s.Reset();
    s.lastX = event.x, s.lastY = event.y;
    if (!InArea(editor.GetGraphRect(), event.x, event.y))
        return 0;
    YEnvelope& e = *m_envelope;
    // Drawing leaves before any hit test, so a stroke can start on top of a point or handle
    // without grabbing it.
    if (Has(event.modifiers, YControlEvent::kControl) || e.m_drawingMode)
    {
        DrawStroke(editor, event.touch, event.x, event.y, event.x);
        return 1;
    }
    const bool touch = event.touch > 0;
    bool rectangle = false;
    {
        YScopedLock hold(e.GetLock(), true, YLock::kShared);
        bool left = false;
        int32_t i;
        // The order of the tests is the priority where targets overlap: point, curvature handle,
        // smoothing, line, and finally the rectangle. A fixed or locked point does not stop the
        // search, so the press can still take what lies under it. A line needs both of its ends
        // unlocked because DragLine moves both.
        if ((i = HitTestPointLocked(editor, touch, event.x, event.y)) >= 0 && !e.Point(i).IsFullyFixed() &&
            !IsLocked(e.Point(i)))
        {
            // Pressing a selected point drags the whole selection only if at least two points are
            // selected. Otherwise the selection is dropped and the single point is dragged.
            if (!IsSelected(e.Point(i)) || e.CountSelectedPoints() < 2)
            {
                e.DeselectAllPoints();
                s.kind = kHitPoint;
            }
            else
                s.kind = kHitSelection;
        }
        else if ((i = HitTestCurvatureHandleLocked(editor, touch, event.x, event.y)) >= 0 && !IsLocked(e.Point(i)))
            s.kind = kHitCurvatureHandle;
        else if ((i = HitTestSmoothingLocked(editor, touch, event.x, event.y, left)) >= 0 && !IsLocked(e.Point(i)))
            s.kind = left ? kHitSmoothingLeft : kHitSmoothingRight;
        else if ((i = HitTestLineLocked(editor, touch, event.x, event.y)) >= 0 && !IsLocked(e.Point(i)) &&
                 !IsLocked(e.Point(i + 1)))
            s.kind = kHitLine;
        else
        {
            s.kind = kHitSelectionRect;
            // Not a point here: OnMove and OnLeftUp need an index that is not negative to see a
            // gesture in progress.
            i = 0;
            // The corners are kept as envelope values rather than pixels, both at the press
            // position to begin with. OnMove then moves the second corner, without snapping.
            m_selection[0] = m_selection[2] = PixelToX(editor, event.x, false);
            m_selection[1] = m_selection[3] = PixelToY(editor, event.y, false);
            // Shift adds to the existing selection.
            if (!Has(event.modifiers, YControlEvent::kShift))
                e.DeselectAllPoints();
            rectangle = true;
        }
        s.index = i;
    }
    if (rectangle)
        editor.InvalidateLayer(*this);
    return 1;
}

int32_t YEnvelopeGraph::OnLeftUp(YGraphEditor& editor, YEnvelopeDragState& s, const YControlEvent& event)
{
    // No grabbed target means that the press was a stroke or did nothing, so there is just the
    // announcement to make.
    if (s.index < 0)
        return Announce(s) ? 1 : 0;
    // Cleared before the lock is requested, so the gesture is over even when the lock is refused
    // and OnMouseEvent catches the exception.
    s.index = -1;
    if (s.kind == kHitSelectionRect)
    {
        YEnvelope& e = *m_envelope;
        YScopedLock hold(e.GetLock());
        // Shift is read again at release: letting go of it during the drag makes the rectangle
        // replace the selection instead of extending it.
        if (!Has(event.modifiers, YControlEvent::kShift))
            e.DeselectAllPoints();
        // The rectangle may have been drawn in any direction, so its corners are sorted for the
        // comparison.
        const double x1 = std::min(m_selection[0], m_selection[2]), x2 = std::max(m_selection[0], m_selection[2]);
        const double y1 = std::min(m_selection[1], m_selection[3]), y2 = std::max(m_selection[1], m_selection[3]);
        for (int32_t i = 0; i < e.PointCount(); ++i)
        {
            YEnvelopePoint& p = e.Point(i);
            if (x1 <= p.x + kTolerance && p.x <= x2 + kTolerance && y1 <= p.y + kTolerance && p.y <= y2 + kTolerance)
                p.flags |= YEnvelopePoint::kSelected;
        }
    }
    editor.InvalidateLayer(*this);
    Announce(s);
    return 1;
}

// Collects the points that the context menu will act on, depending on what lies under the mouse,
// then opens the menu.
int32_t YEnvelopeGraph::OnRightUp(YGraphEditor& editor, YEnvelopeDragState& s, const YControlEvent& event)
{
    // A release with Ctrl ends an erasing stroke, so no menu may open; Shift suppresses it as
    // well.
    if (Has(event.modifiers, YControlEvent::kControl) || Has(event.modifiers, YControlEvent::kShift))
        return Announce(s) ? 1 : 0;
    YEnvelope& e = *m_envelope;
    YArray<YEnvelopePoint*> points;
    // Stays true unless the click is on a point; OpenMenu receives it along with the targets.
    bool insert = true;
    if (e.m_drawingMode)
        CollectTargetPoints(points);
    else
    {
        YScopedLock hold(e.GetLock(), true, YLock::kShared);
        const bool touch = event.touch > 0;
        bool left = false;
        int32_t i;
        if ((i = HitTestPointLocked(editor, touch, event.x, event.y)) >= 0)
        {
            insert = false;
            // A click on one of several selected points targets the selection. A click on an
            // unselected point targets that point alone and leaves the selection as it is.
            if (IsSelected(e.Point(i)) && e.CountSelectedPoints() > 1)
                CollectTargetPoints(points);
            else
                points.Add(&e.Point(i));
        }
        else if ((i = HitTestCurvatureHandleLocked(editor, touch, event.x, event.y)) >= 0)
            points.Add(&e.Point(i));
        else if ((i = HitTestSmoothingLocked(editor, touch, event.x, event.y, left)) >= 0)
            points.Add(&e.Point(i));
        else if ((i = HitTestLineLocked(editor, touch, event.x, event.y)) >= 0)
        {
            // Line i runs from point i to point i + 1, and the menu gets both ends.
            points.Add(&e.Point(i));
            points.Add(&e.Point(i + 1));
        }
        else
            CollectTargetPoints(points);
    }
    // The lock of the hit tests has gone out of scope by now, so this method does not hold it
    // while the menu opens.
    OpenMenu(editor, YPoint{event.x, event.y}, points, insert);
    return 1;
}

// Tries four things in order: delete the point under the mouse, reset a curvature handle, reset
// smoothing, and otherwise insert a point.
int32_t YEnvelopeGraph::OnDoubleClick(YGraphEditor& editor, YEnvelopeDragState& s, const YControlEvent& event)
{
    (void)s;
    if (!InArea(editor.GetGraphRect(), event.x, event.y))
        return 0;
    // Takes the envelope's lock itself, so it is called before the block below acquires it. A
    // false result lets the click go on to the handles and the line.
    if (DeletePointAt(editor, event.touch, event.x, event.y))
    {
        Fire(-1);
        return 1;
    }
    YEnvelope& e = *m_envelope;
    int32_t changed = -1;
    {
        YScopedLock hold(e.GetLock());
        const bool touch = event.touch > 0;
        bool left = false;
        int32_t i;
        if ((i = HitTestCurvatureHandleLocked(editor, touch, event.x, event.y)) >= 0 && !IsLocked(e.Point(i)))
        {
            // Zero is the middle of the range from -1 to 1; in DragCurvature's formula it is a
            // handle halfway between the two points.
            e.Point(i).cx = e.Point(i).c = 0;
            changed = i;
        }
        else if ((i = HitTestSmoothingLocked(editor, touch, event.x, event.y, left)) >= 0 && !IsLocked(e.Point(i)))
        {
            // Both sides are reset, whichever of the two was clicked.
            e.Point(i).SmoothX1 = e.Point(i).SmoothX2 = 0;
            changed = i;
        }
        else
            e.DeselectAllPoints();
    }
    if (changed >= 0)
    {
        editor.InvalidateLayer(*this);
        NotifyPointChanged(changed);
        return 1;
    }
    // Direction 0 keeps the neighbours, and the last argument puts the point on the curve when the
    // click hits the line. The drag state now holds the new point, so moving before the button is
    // released drags it.
    InsertPointAt(editor, event.touch, event.x, event.y, 0, true);
    return 1;
}

// Two modes, told apart by s.index: negative means strokes or plain hovering, otherwise the target
// chosen at the press is dragged.
int32_t YEnvelopeGraph::OnMove(YGraphEditor& editor, YEnvelopeDragState& s, const YControlEvent& event)
{
    // Comes first, so that plain hovering redraws the layer too, although it returns 0.
    editor.InvalidateLayer(*this);
    const uint8_t m = event.modifiers;
    if (s.index < 0)
    {
        if (Has(m, YControlEvent::kMiddleButton) ||
            (Has(m, YControlEvent::kLeftButton) && (m_envelope->m_drawingMode || Has(m, YControlEvent::kControl))))
            DrawStroke(editor, event.touch, event.x, event.y, s.lastX);
        else if (Has(m, YControlEvent::kRightButton) && Has(m, YControlEvent::kControl))
            EraseStroke(editor, event.touch, event.x, s.lastX);
        else
            return 0;
        // Updated after the step, since the stroke needed the old column as its start.
        s.lastX = event.x, s.lastY = event.y;
        return 1;
    }
    // Set again by the drag method if this move is a fine one, so pressing or releasing a modifier
    // takes effect in the middle of a drag.
    s.fineMode = 0;
    switch (s.kind)
    {
    case kHitSelectionRect:
        m_selection[2] = PixelToX(editor, event.x, false);
        m_selection[3] = PixelToY(editor, event.y, false);
        break;
    case kHitCurvatureHandle:
        DragCurvature(editor, s, event);
        break;
    case kHitLine:
        DragLine(editor, s, event);
        break;
    case kHitSmoothingLeft:
    case kHitSmoothingRight:
        DragSmoothing(editor, s, event);
        break;
    // Covers both a single point and a selection; DragPoints distinguishes them by s.kind.
    default:
        DragPoints(editor, s, event);
        break;
    }
    if (s.fineMode != 0)
    {
        // Fine drags work on differences, so the pointer is sent back to the last position and
        // wherever it ends up becomes the new reference. An event at the reference position is
        // skipped, so a move that merely reports the return does not trigger another one.
        if (event.x != s.lastX || event.y != s.lastY)
        {
            const YPoint at = editor.MovePointerTo(YPoint{s.lastX, s.lastY}, YPoint{event.x, event.y}, event.touch > 0);
            s.lastX = at.x, s.lastY = at.y;
        }
    }
    else
        s.lastX = event.x, s.lastY = event.y;
    return 1;
}

// Sets the curvature of the segment that starts at s.index. Fine drags and on-curve handles add a
// small step per pixel; other handles follow the mouse directly.
void YEnvelopeGraph::DragCurvature(YGraphEditor& editor, YEnvelopeDragState& s, const YControlEvent& event)
{
    YEnvelope& e = *m_envelope;
    {
        YScopedLock hold(e.GetLock());
        // The lock was released between the press and this move, so the index is checked again;
        // the segment also needs the point after it.
        if (s.index + 1 >= e.PointCount())
            return;
        YEnvelopePoint& p = e.Point(s.index);
        const YEnvelopePoint& q = e.Point(s.index + 1);
        const uint8_t flags = SegmentTypeFlags(p.type);
        // Screen y grows downwards, so dy is positive when the mouse moves up; dx is positive when
        // it moves left.
        const double dy = s.lastY - event.y, dx = s.lastX - event.x;
        // Reverses the vertical step on rising segments: moving up raises c where the segment
        // falls or is level, and lowers it where it rises.
        const double sign = p.y >= q.y ? 1.0 : -1.0;
        const bool fine = Has(event.modifiers, YControlEvent::kControl) || Has(event.modifiers, YControlEvent::kShift);
        if (fine || (flags & kHandleOnCurve) != 0)
        {
            const double k = fine ? kFineCurvature : kCurvatureOnCurve;
            s.fineMode = fine ? 1 : 0;
            // The segment type decides which axes its handle may move on; the other value keeps
            // what it had.
            if ((flags & kHandleMovesX) != 0)
                p.cx += dx * k;
            if ((flags & kHandleMovesY) != 0)
                p.c += sign * dy * k;
        }
        else
        {
            const double x = PixelToX(editor, event.x, false), y = PixelToY(editor, event.y, false);
            // Maps the span between the two points to -1..1. With p.x = 0.2, q.x = 0.6 and the
            // mouse at 0.5, this is 2 * 0.3 / 0.4 - 1 = 0.5.
            p.cx = 2 * (x - p.x) / (q.x - p.x) - 1;
            p.c = 2 * (y - p.y) / (q.y - p.y) - 1;
        }
        // Two points with the same x or y make the division above infinite or NaN; the handle then
        // returns to the middle.
        p.cx = std::isfinite(p.cx) ? Clamp(p.cx, -1, 1) : 0.0;
        p.c = std::isfinite(p.c) ? Clamp(p.c, -1, 1) : 0.0;
        // The other selected points take over the same values, not the same change, so their
        // curvatures become equal. Locked ones are passed over.
        if (IsSelected(p) && e.CountSelectedPoints() > 1)
            for (int32_t i = 0; i < e.PointCount(); ++i)
            {
                YEnvelopePoint& o = e.Point(i);
                if (&o != &p && IsSelected(o) && !IsLocked(o))
                    o.cx = p.cx, o.c = p.c;
            }
    }
    NotifyDrag(s);
}

// Moves both ends of a segment vertically by the same amount, so its slope is kept unless one end
// is fixed or locked or meets a limit.
void YEnvelopeGraph::DragLine(YGraphEditor& editor, YEnvelopeDragState& s, const YControlEvent& event)
{
    YEnvelope& e = *m_envelope;
    {
        YScopedLock hold(e.GetLock());
        if (s.index + 1 >= e.PointCount())
            return;
        double d;
        if (Has(event.modifiers, YControlEvent::kControl))
        {
            s.fineMode = 1;
            // The fine step is a share of the value range, narrowed to the visible part when the
            // graph follows the Y zoom. With a range of 1 and half of it visible, 10 pixels give
            // 10 * 0.0001 * 0.5 = 0.0005.
            double span = e.MaxY() - e.MinY();
            if (HasFlag(kFollowYZoom))
                span *= editor.GetYZoomEnd() - editor.GetYZoomStart();
            d = (s.lastY - event.y) * kFineStep * span;
        }
        else
        {
            // The previous move changed the points, so the curve is rebuilt before it is measured
            // against.
            m_curve.Build(e, true, true, true);
            const double x = PixelToX(editor, event.x, e.m_snapToGridX);
            // The gap between mouse and curve at this x: a mouse at 0.7 over a curve at 0.5 lifts
            // both ends by 0.2, which brings the line under the mouse.
            d = PixelToY(editor, event.y, e.m_snapToGridY) - m_curve.Evaluate(x);
        }
        for (int32_t i : {s.index, s.index + 1})
        {
            YEnvelopePoint& p = e.Point(i);
            if ((p.flags & (YEnvelopePoint::kFixedY | YEnvelopePoint::kLocked)) == 0)
                p.y += d;
        }
        // Applied after both ends have moved, so that the limits see the final positions.
        e.LimitPoints();
    }
    NotifyDrag(s);
}

void YEnvelopeGraph::DragSmoothing(YGraphEditor& editor, YEnvelopeDragState& s, const YControlEvent& event)
{
    YEnvelope& e = *m_envelope;
    {
        YScopedLock hold(e.GetLock());
        if (s.index >= e.PointCount() || e.PointCount() < 2)
            return;
        YEnvelopePoint& p = e.Point(s.index);
        double left, right;
        // These are the positions where a smoothing value of 1 lies on either side of the point.
        e.GetSmoothingBounds(s.index, left, right);
        const double x = PixelToX(editor, event.x, false);
        const bool rightSide = s.kind == kHitSmoothingRight;
        // The fraction of the way from the point to its bound. With p.x = 0.5 and right = 0.7, a
        // mouse at 0.6 gives 0.5; on the left both differences are negative, so the result is
        // positive again. A mouse on the wrong side of the point gives a negative value, which is
        // clamped to 0.
        double f = (x - p.x) / ((rightSide ? right : left) - p.x);
        // A bound that coincides with the point divides by zero; that counts as no smoothing.
        f = std::isfinite(f) ? Clamp(f, 0, 1) : 0.0;
        // With the sides locked together, dragging either handle sets both.
        const bool both = (p.flags & YEnvelopePoint::kLockSides) != 0;
        if (rightSide || both)
            p.SmoothX2 = f;
        if (!rightSide || both)
            p.SmoothX1 = f;
        // Fractions are copied, so each selected point smooths in proportion to its own bounds.
        if (IsSelected(p) && e.CountSelectedPoints() > 1)
            for (int32_t i = 0; i < e.PointCount(); ++i)
            {
                YEnvelopePoint& o = e.Point(i);
                if (&o != &p && IsSelected(o) && !IsLocked(o))
                    o.SmoothX1 = p.SmoothX1, o.SmoothX2 = p.SmoothX2;
            }
    }
    NotifyDrag(s);
}

// Moves the grabbed point, or the whole selection by the grabbed point's distance. An axis on
// which the grabbed point is fixed stays still for the whole selection.
void YEnvelopeGraph::DragPoints(YGraphEditor& editor, YEnvelopeDragState& s, const YControlEvent& event)
{
    YEnvelope& e = *m_envelope;
    {
        YScopedLock hold(e.GetLock());
        if (s.index >= e.PointCount())
            return;
        YEnvelopePoint& grabbed = e.Point(s.index);
        if (grabbed.IsFullyFixed() || IsLocked(grabbed))
            return;
        const bool selection = s.kind == kHitSelection;
        const auto moves = [&](const YEnvelopePoint& p) { return selection ? IsSelected(p) : &p == &grabbed; };
        // Adds t on one axis to the points being moved, skipping those that are locked or fixed on
        // that axis. Because t is passed by value, moving the grabbed point inside the loop does
        // not alter the distance for the rest.
        const auto shift = [&](bool xAxis, double t) {
            const uint8_t keep = (xAxis ? YEnvelopePoint::kFixedX : YEnvelopePoint::kFixedY) | YEnvelopePoint::kLocked;
            for (int32_t i = 0; i < e.PointCount(); ++i)
            {
                YEnvelopePoint& p = e.Point(i);
                if (moves(p) && (p.flags & keep) == 0)
                    (xAxis ? p.x : p.y) += t;
            }
        };
        const bool fixedX = (grabbed.flags & YEnvelopePoint::kFixedX) != 0;
        const bool fixedY = (grabbed.flags & YEnvelopePoint::kFixedY) != 0;
        if (Has(event.modifiers, YControlEvent::kControl) || Has(event.modifiers, YControlEvent::kShift))
        {
            s.fineMode = 1;
            double x1, y1, x2, y2;
            GetVisibleRange(editor, x1, y1, x2, y2);
            if (!fixedX)
            {
                // A share of the visible range per pixel, so zooming in makes it finer: with 0..2
                // visible, 50 pixels give 2 * 50 * 0.0001 = 0.01.
                const double t = (x2 - x1) * (event.x - s.lastX) * kFineStep;
                // The target is clamped first and the remaining distance is applied to all. With a
                // maximum of 1, a grabbed point at 0.98 and a step of 0.05, the selection moves by
                // 0.02.
                shift(true, Clamp(grabbed.x + t, e.MinX(), e.MaxX()) - grabbed.x);
            }
            if (!fixedY)
            {
                const double t = (y2 - y1) * (s.lastY - event.y) * kFineStep;
                shift(false, Clamp(grabbed.y + t, e.MinY(), e.MaxY()) - grabbed.y);
            }
        }
        else
        {
            // Alt turns snapping on for both axes; it does not switch off a snap that the envelope
            // already has.
            const bool alt = Has(event.modifiers, YControlEvent::kAlt);
            const bool snapX = alt || e.m_snapToGridX, snapY = alt || e.m_snapToGridY;
            if (!fixedX)
            {
                const double x = PixelToX(editor, event.x, snapX);
                // Only the grabbed point is snapped; the others keep their distance to it and may
                // lie between grid positions.
                if (selection)
                    shift(true, Clamp(x, e.MinX(), e.MaxX()) - grabbed.x);
                else
                    grabbed.x = x;
            }
            if (!fixedY)
            {
                const double y = PixelToY(editor, event.y, snapY);
                if (selection)
                    shift(false, Clamp(y, e.MinY(), e.MaxY()) - grabbed.y);
                else
                    grabbed.y = y;
            }
        }
        e.LimitPoints();
        // Looked up by address, as the point may have another index once the limits are applied.
        // If it is gone, the -1 ends the drag.
        s.index = IndexOf(e, &grabbed);
    }
    NotifyDrag(s);
}

int32_t YEnvelopeGraph::OnWheel(YGraphEditor& editor, const YControlEvent& event)
{
    YEnvelope& e = *m_envelope;
    // With a modifier held, or in drawing mode, the wheel is left unused here.
    if ((event.modifiers & (YControlEvent::kControl | YControlEvent::kAlt | YControlEvent::kShift)) != 0 ||
        e.m_drawingMode)
        return 0;
    bool left = false;
    const int32_t hit = HitTestSmoothing(editor, event.touch > 0, event.x, event.y, left);
    if (hit < 0)
        return 0;
    const int32_t delta = event.code;
    // Large deltas count in whole units of 120, smaller ones as a single notch by their sign: 240
    // gives 2, 30 gives 1, -30 gives -1 and 0 gives 0.
    const int32_t notches = std::abs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
    const double step = kWheelStep * notches;
    int32_t selected;
    {
        YScopedLock hold(e.GetLock());
        // Over a selected point the wheel changes all selected points; over an unselected one it
        // changes that point alone.
        const bool set = IsSelected(e.Point(hit));
        for (int32_t i = 0; i < e.PointCount(); ++i)
        {
            YEnvelopePoint& p = e.Point(i);
            if (set ? !IsSelected(p) : i != hit)
                continue;
            p.SmoothX1 = Clamp(p.SmoothX1 + step, 0, 1);
            // With locked sides the right value copies the left one, which has already been
            // stepped on the line above; otherwise each side steps from its own value.
            p.SmoothX2 = (p.flags & YEnvelopePoint::kLockSides) != 0 ? p.SmoothX1 : Clamp(p.SmoothX2 + step, 0, 1);
        }
        selected = e.CountSelectedPoints();
    }
    // With two or more points selected, -1 is sent in place of a single index.
    NotifyPointChanged(selected < 2 ? hit : -1);
    editor.InvalidateLayer(*this);
    return 1;
}

int32_t YEnvelopeGraph::OnKeyUp(YGraphEditor& editor, const YControlEvent& event)
{
    YEnvelope& e = *m_envelope;
    if (event.code == kKeyA)
    {
        // A plain A is not used, so it returns 0.
        if (!Has(event.modifiers, YControlEvent::kControl))
            return 0;
        e.SelectAllPoints();
        editor.InvalidateLayer(*this);
        return 1;
    }
    // Without a selection Delete is reported as unused and no change is announced.
    if (event.code != kKeyDelete || e.CountSelectedPoints() == 0)
        return 0;
    {
        YScopedLock hold(e.GetLock());
        e.DeleteSelectedPoints();
    }
    NotifyChanged();
    editor.InvalidateLayer(*this);
    return 1;
}

// Predicts what a left press at this position would do; -1 means that the graph names no cursor.
int32_t YEnvelopeGraph::GetCursor(YGraphLayerOwner& owner, YPoint point) const
{
    auto* const editor = dynamic_cast<YGraphEditor*>(&owner);
    if (editor == nullptr || m_envelope == nullptr)
        return -1;
    // The cursor follows pointer 0, the one that the hit tests treat as a mouse rather than a
    // touch.
    const YEnvelopeDragState& s = m_drag[0];
    // During a drag the cursor depends on what was grabbed, not on what the mouse is passing over.
    if (s.index >= 0)
    {
        if (s.fineMode != 0)
            return kCursorHollow;
        // Indexed by s.kind, so the entries must stay in the numeric order of the kHit values; the
        // bound of 7 below has to match the table's length.
        static constexpr int32_t kByKind[] = {kCursorArrow,  kCursorMove,      kCursorMove,     kCursorLink,
                                              kCursorUpDown, kCursorLeftRight, kCursorLeftRight};
        return s.kind < 7 ? kByKind[s.kind] : kCursorArrow;
    }
    const uint8_t keys = editor->GetModifierKeys();
    if (Has(keys, YControlEvent::kAlt))
        return -1;
    if (m_envelope->m_drawingMode)
        return kCursorPen;
    // The hit tests move the curve's search hint only.
    auto& self = const_cast<YEnvelopeGraph&>(*this);
    YEnvelope& e = *m_envelope;
    // A refused lock is swallowed here, and the cursor falls back to the choice after the block.
    try
    {
        YScopedLock hold(e.GetLock(), true, YLock::kShared);
        bool left = false;
        int32_t i;
        // Same order and same lock conditions as in OnLeftDown; the two have to be changed
        // together, or the cursor would promise a drag that the press does not start.
        if ((i = self.HitTestPointLocked(*editor, false, point.x, point.y)) >= 0 && !e.Point(i).IsFullyFixed() &&
            !IsLocked(e.Point(i)))
            return kCursorMove;
        if ((i = self.HitTestCurvatureHandleLocked(*editor, false, point.x, point.y)) >= 0 && !IsLocked(e.Point(i)))
            return kCursorLink;
        if ((i = self.HitTestSmoothingLocked(*editor, false, point.x, point.y, left)) >= 0 && !IsLocked(e.Point(i)))
            return kCursorLeftRight;
        if ((i = self.HitTestLineLocked(*editor, false, point.x, point.y)) >= 0 && !IsLocked(e.Point(i)) &&
            !IsLocked(e.Point(i + 1)))
            return kCursorUpDown;
    }
    catch (const YException&)
    {
    }
    // Over empty space Ctrl shows the pen, since a press would then draw.
    return Has(keys, YControlEvent::kControl) ? kCursorPen : kCursorArrow;
}
