// The envelope graph's point edits from pixel positions: inserting, deleting, freehand drawing and
// erasing. Strokes are called once per mouse event with the previous and the current column, so a
// fast stroke still covers every column it crossed.
#include "editor/graphs/YEnvelopeGraph.h"

#include "editor/graphs/YGraphEditor.h"
#include "foundation/core/YScopedLock.h"
#include "generators/envelopes/YEnvelope.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

// Unscaled pixels; both strokes pass it through ScaleLength before using it as a reach in columns.
constexpr int32_t kStrokeRadius = 3;
// A point carrying one of these flags survives both strokes and DeletePointAt; fixing a single
// axis is enough to protect it.
constexpr uint8_t kNotFree = YEnvelopePoint::kFixedX | YEnvelopePoint::kFixedY | YEnvelopePoint::kLocked;

bool IsFree(const YEnvelopePoint& p) noexcept
{
    return (p.flags & kNotFree) == 0;
}

// The columns a stroke step covers: the ones it crossed and r beyond the mouse in its direction;
// without horizontal movement from still columns left of the mouse to r right of it.
void StrokeColumns(int32_t previousX, int32_t px, int32_t r, int32_t still, int32_t& first, int32_t& last) noexcept
{
    // The previous column is left out because the step before already covered it. With r = 3,
    // moving from 10 to 20 gives 11..23 and moving from 20 to 10 gives 7..19; resting at 20 gives
    // 17..23 for still = 3 and 20..23 for still = 0.
    if (previousX < px)
        first = previousX + 1, last = px + r;
    else if (previousX == px)
        first = px - still, last = px + r;
    else
        first = px - r, last = previousX - 1;
}

// Compares addresses, not values, so that two points at the same position are told apart. Gives -1
// when the point is no longer in the envelope.
int32_t IndexOf(const YEnvelope& envelope, const YEnvelopePoint* point) noexcept
{
    for (int32_t i = 0; i < envelope.PointCount(); ++i)
        if (&envelope.Point(i) == point)
            return i;
    return -1;
}

} // namespace

// Adds one point and records it in the pointer's drag state, so that later moves can drag it. The
// sign of direction is previousX - px: negative when the stroke came from the left, positive from
// the right, and 0 for a single insertion that leaves the neighbours alone.
void YEnvelopeGraph::InsertPointAt(YGraphEditor& editor, int32_t pointer, int32_t px, int32_t py, int32_t direction,
                                   bool onCurve)
{
    if (m_envelope == nullptr || m_envelope->PointCount() >= m_maxPoints)
        return;
    YEnvelope& e = *m_envelope;
    YEnvelopeDragState& s = m_drag[pointer];
    {
        YScopedLock hold(e.GetLock());
        const double x = PixelToX(editor, px, e.m_snapToGridX);
        // Finds the first point lying strictly right of x. A point with an equal x is passed over,
        // so the new one goes behind it: with points at 0, 0.5 and 1, inserting at 0.5 gives h =
        // 2.
        int32_t h = 0;
        while (h < e.PointCount() && !(e.Point(h).x > x))
            ++h;
        double y;
        // A click on the line takes the curve's own height at x rather than the mouse's. With Y
        // snapping on, the grid decides instead.
        if (onCurve && !e.m_snapToGridY && HitTestLineLocked(editor, false, px, py) >= 0)
            y = m_curve.Evaluate(x);
        else
            y = PixelToY(editor, py, e.m_snapToGridY);
        YEnvelopePoint point(x, y, 0.0);
        // The shape comes from the left neighbour, whose segment is being split; in front of the
        // first point there is none, so that first point serves.
        if (e.PointCount() > 0)
            point.CopyShapeFrom(e.Point(h > 0 ? h - 1 : 0));
        // The address is kept because the point's index may differ after Normalize.
        const YEnvelopePoint* added = &e.InsertPoint(std::min(e.PointCount(), h), point);
        e.Normalize();
        s.kind = kHitPoint;
        s.index = IndexOf(e, added);
        if (s.index < 0)
            return;
        // Behind a stroke: the neighbour on the side it came from goes when it lies on the line
        // from the one beyond it to the new point.
        const auto onLine = [&](int32_t m, double ax, double ay, double bx, double by) {
            // Works in pixels, so the tolerance is half a pixel at any zoom. For a line from (0,0)
            // to (10,10) and a point at x = 5, the line is at 5: a point at 5.3 is redundant, one
            // at 5.6 is kept. A vertical line would divide by zero and is compared at its start
            // instead.
            const double mx = ToPixelX(e.Point(m).x), my = ToPixelY(e.Point(m).y);
            const double t = bx != ax ? (mx - ax) / (bx - ax) : 0.0;
            return std::abs(ay + (by - ay) * t - my) < 0.5;
        };
        const int32_t i = s.index;
        // i > 1 guarantees that i - 2 exists and keeps the first point from being removed here;
        // the branch for the other direction spares the last point in the same way.
        if (direction < 0 && i > 1)
        {
            const YEnvelopePoint& a = e.Point(i - 2);
            if (onLine(i - 1, ToPixelX(a.x), ToPixelY(a.y), px, py))
                e.RemovePoint(i - 1, false, false);
        }
        else if (direction > 0 && i < e.PointCount() - 2)
        {
            const YEnvelopePoint& b = e.Point(i + 2);
            if (onLine(i + 1, px, py, ToPixelX(b.x), ToPixelY(b.y)))
                e.RemovePoint(i + 1, false, false);
        }
    }
    editor.InvalidateLayer(*this);
    NotifyDrag(s);
}

// Returns true when a point was really removed, which OnDoubleClick uses to decide whether the
// click is spent.
bool YEnvelopeGraph::DeletePointAt(YGraphEditor& editor, int32_t pointer, int32_t px, int32_t py)
{
    if (m_envelope == nullptr || m_envelope->PointCount() <= m_minPoints)
        return false;
    YEnvelope& e = *m_envelope;
    bool removed = false;
    {
        YScopedLock hold(e.GetLock());
        const int32_t i = HitTestPointLocked(editor, pointer > 0, px, py);
        if (i >= 0 && IsFree(e.Point(i)))
        {
            e.RemovePoint(i, false, false);
            e.Normalize();
            removed = true;
        }
    }
    if (!removed)
        return false;
    // The notification and the redraw come after the block, when the lock is no longer held.
    NotifyDrag(m_drag[pointer]);
    editor.InvalidateLayer(*this);
    return true;
}

// Clears or levels the points in the covered columns first, then inserts one point at the mouse if
// none was left there. Repeated per event, this replaces the old curve with the drawn one.
void YEnvelopeGraph::DrawStroke(YGraphEditor& editor, int32_t pointer, int32_t px, int32_t py, int32_t previousX)
{
    if (m_envelope == nullptr)
        return;
    YEnvelope& e = *m_envelope;
    const int32_t r = editor.ScaleLength(kStrokeRadius);
    // Becomes true for each point that stays in the columns, even one whose y is fixed and does
    // not move. It then suppresses the insertion below.
    bool levelled = false;
    {
        YScopedLock hold(e.GetLock());
        int32_t first, last;
        StrokeColumns(previousX, px, r, r, first, last);
        if (e.m_snapToGridX)
        {
            // With X snapping the points sit on grid positions, so both ends move to the grid and
            // get one spare column, which absorbs the truncation to whole pixels.
            first = static_cast<int32_t>(ToPixelX(PixelToX(editor, first, true))) - 1;
            last = static_cast<int32_t>(ToPixelX(PixelToX(editor, last, true))) + 1;
        }
        const int32_t lowest = static_cast<int32_t>(std::lround(ToPixelX(e.MinX())));
        const int32_t highest = static_cast<int32_t>(std::lround(ToPixelX(e.MaxX())));
        // Keeps the stroke within the envelope's own x range. The bounds are ordered first because
        // std::clamp requires its low bound not to exceed the high one.
        first = std::clamp(first, std::min(lowest, highest), std::max(lowest, highest));
        last = std::clamp(last, std::min(lowest, highest), std::max(lowest, highest));
        // Filled on first use and then reused, so that the points levelled in one step get the
        // same height.
        std::optional<double> height;
        for (int32_t i = 0; i < e.PointCount();)
        {
            YEnvelopePoint& p = e.Point(i);
            const int32_t column = static_cast<int32_t>(ToPixelX(p.x));
            if (column < first || column > last)
            {
                ++i;
                continue;
            }
            if (IsFree(p) && !e.m_snapToGridX)
            {
                // No increment here: after the removal the next point has moved to index i.
                e.RemovePoint(i, false, false);
                continue;
            }
            levelled = true;
            if ((p.flags & YEnvelopePoint::kFixedY) == 0)
            {
                if (!height)
                    height = PixelToY(editor, py, e.m_snapToGridY);
                p.y = *height;
            }
            ++i;
        }
        e.Normalize();
        e.RemoveDuplicatePoints();
    }
    if (!levelled && e.PointCount() < m_maxPoints)
    {
        // The lock's block has ended, since InsertPointAt takes the lock itself.
        InsertPointAt(editor, pointer, px, py, previousX - px, false);
        // InsertPointAt has just stored the new point's index. It must be cleared, because OnMove
        // continues a stroke only while the index is negative and would otherwise start dragging
        // this point.
        m_drag[pointer].index = -1;
    }
    NotifyDrag(m_drag[pointer]);
    editor.InvalidateLayer(*this);
}

void YEnvelopeGraph::EraseStroke(YGraphEditor& editor, int32_t pointer, int32_t px, int32_t previousX)
{
    if (m_envelope == nullptr)
        return;
    YEnvelope& e = *m_envelope;
    const int32_t r = editor.ScaleLength(kStrokeRadius);
    bool removed = false;
    {
        YScopedLock hold(e.GetLock());
        int32_t first, last;
        // A still of 0 means that a press without movement erases from the mouse's column to the
        // right, not to its left.
        StrokeColumns(previousX, px, r, 0, first, last);
        for (int32_t i = 0; i < e.PointCount();)
        {
            const YEnvelopePoint& p = e.Point(i);
            const int32_t column = static_cast<int32_t>(ToPixelX(p.x));
            if (column >= first && column <= last && IsFree(p))
            {
                e.RemovePoint(i, false, false);
                removed = true;
                continue;
            }
            ++i;
        }
        e.Normalize();
    }
    // A step that removed nothing sends no notification but still redraws.
    if (removed)
        NotifyDrag(m_drag[pointer]);
    editor.InvalidateLayer(*this);
}
