/*
 * Draws a draggable line at a value and turns pointer movement back into that value. A press
 * stores the drag id and the grab offset, moves with the same id write through m_value, and the
 * release clears the id. Each handled move asks for a repaint and raises the changed event; Paint
 * then refreshes the owner's readout while the drag lasts. The drag state is shared by the mouse,
 * cursor and paint methods.
 */
#include "gui/shared/graphs/YGraphMarker.h"

#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YPen.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlEvent.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"
#include "gui/styles/YStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr double kFineStep = 0.0002;

int32_t Tolerance(YGraphLayerOwner& owner, bool horizontal)
{
    const YControl* control = owner.GetGraphControl();
    YStyle* style = control != nullptr ? control->GetStyle() : nullptr;
    // Without a control or a style there is no scale to apply, so the plain 8 pixels are used.
    if (style == nullptr)
        return 8;
    return horizontal ? style->ScaleX(8) : style->ScaleY(8);
}
} // namespace

void YGraphMarker::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    if (m_value == nullptr)
        return;
    const double at = LinePixel();
    if (!std::isfinite(at))
        return;
    const YRect& g = owner.GetGraphRect();
    YClipGuard clip(drawer, g, true);
    // Nothing visible means the readout is left as it was, too.
    if (clip.IsEmpty())
        return;
    YPen pen;
    GetColor(pen.colour, drawer);
    pen.width = (m_lineFlags & kThickLine) != 0 ? drawer.ScaleX(3) : 1;
    pen.mode = 1;
    if (m_onXAxis)
        drawer.Line(YDoublePoint{at, double(g.top)}, YDoublePoint{at, double(g.bottom)}, pen);
    else
        drawer.Line(YDoublePoint{double(g.left), at}, YDoublePoint{double(g.right), at}, pen);
    // The readout is written while painting, not in the mouse handler, so during a drag it follows
    // the value only through repaints.
    if (m_dragId >= 0 && m_showReadout)
    {
        YGraphReadout& readout = owner.GetReadout();
        FormatValue(readout.text, owner, *m_value);
        readout.colour = YColor(0u);
        readout.position = YPoint{YGraphReadout::kAtPointer, YGraphReadout::kAtPointer};
    }
    // The name tag takes whole pixels, so the line is rounded to the nearest one and passed as a
    // rectangle with equal edges across its direction.
    const auto line = static_cast<int32_t>(std::rint(at));
    if (m_onXAxis)
        PaintNameTag(drawer, YRect{line, g.top, line, g.bottom}, true, g);
    else
        PaintNameTag(drawer, YRect{g.left, line, g.right, line}, false, g);
    clip.Restore();
}

// Reads *m_value through LinePixel, so callers must rule out a null m_value first.
bool YGraphMarker::Grabs(YGraphLayerOwner& owner, YPoint point) const
{
    const double pixel = LinePixel();
    if (m_tagRect.Contains(point.x, point.y))
        return true;
    if (!std::isfinite(pixel))
        return false;
    const int32_t along = m_onXAxis ? point.x : point.y;
    // The comparison is strict: with a tolerance of 8 and the line at pixel 100, a pointer at 107
    // grabs it and one at 108 does not.
    return std::abs(static_cast<int32_t>(pixel) - along) < Tolerance(owner, m_onXAxis);
}

int32_t YGraphMarker::OnMouseEvent(YGraphLayerOwner& owner, YControlEvent& event)
{
    if (m_value == nullptr)
        return 0;
    const YPoint point{event.x, event.y};
    const int32_t id = event.touch;
    switch (event.kind)
    {
    case YControlEvent::kLeftDown:
        if (!Grabs(owner, point))
            return 0;
        m_lastPoint = point;
        // Keeps the line from jumping to the pointer on the first move. A line at 100 pressed at
        // 103 stores -3, so a move to 110 puts it at 107.
        m_grabOffset = static_cast<int32_t>(LinePixel()) - (m_onXAxis ? point.x : point.y);
        m_dragId = id;
        return 1;
    case YControlEvent::kLeftUp:
        if (m_dragId != id)
            return 0;
        m_dragId = -1;
        return 1;
    case YControlEvent::kMouseMove:
        break;
    default:
        return 0;
    }
    // A release leaves m_dragId at -1, so the second test stops a move whose touch id is also -1
    // from counting as a drag.
    if (m_dragId != id || m_dragId < 0)
        return 0;

    YControl* control = owner.GetGraphControl();
    const YGraphAxisMapping& map = Mapping();
    if ((event.modifiers & YControlEvent::kControl) != 0)
    {
        // Fine: the pixels moved since the last step, upwards raising a Y marker.
        const int32_t moved = m_onXAxis ? point.x - m_lastPoint.x : m_lastPoint.y - point.y;
        // Works from the current value, not from the pointer's place: 50 pixels add 50 * 0.0002 =
        // 0.01 of the axis.
        const double c = std::clamp(moved * kFineStep + ValueToAxis(*m_value), 0.0, 1.0);
        *m_value = AxisToValue(c);
        // The new base point must follow each step, or the same pixels would be counted again on
        // the next move. With a control, the base is the point MovePointerTo returns.
        if (!(point == m_lastPoint))
            m_lastPoint = control != nullptr ? control->MovePointerTo(m_lastPoint, point, id > 0) : point;
    }
    else
    {
        const int32_t along = m_onXAxis ? point.x : point.y;
        const double c = map.ToCoordinate(along + m_grabOffset);
        *m_value = AxisToValue(std::clamp(c, std::min(map.clampMinimum, map.clampMaximum),
                                          std::max(map.clampMinimum, map.clampMaximum)));
        // Kept current here so that pressing Control in mid-drag starts the fine steps from this
        // point.
        m_lastPoint = point;
    }
    if (control != nullptr)
        control->Invalidate();
    YGraphChangedArgs args;
    args.graph = this;
    // Runs on every handled move, even if clamping left the value unchanged; the new value is
    // already stored by then.
    m_changed.ExecuteImmediately(args);
    return 1;
}

int32_t YGraphMarker::GetCursor(YGraphLayerOwner& owner, YPoint point) const
{
    const int32_t arrow = m_onXAxis ? kCursorLeftRight : kCursorUpDown;
    if (m_dragId >= 0)
    {
        // No mouse event is passed in here, so the state of Control comes from the control itself.
        const YControl* control = owner.GetGraphControl();
        const bool fine = control != nullptr && (control->GetModifierKeys() & YControlEvent::kControl) != 0;
        return fine ? kCursorHollow : arrow;
    }
    if (m_value == nullptr)
        return -1;
    return Grabs(owner, point) ? arrow : -1;
}
