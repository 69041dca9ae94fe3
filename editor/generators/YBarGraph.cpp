/*
 * Maps the pointer to a bar and a value, stores it and paints the result, all through the owner's
 * plot rectangle and zoom. Mouse events update a per-pointer state and go on to the drag or the
 * right-button action; both end in one commit step that writes, fires the events and invalidates
 * the control. Painting and hit testing share the same column mapping. Values pass through the
 * virtual accessors, so a derived graph can keep them elsewhere.
 */
#include "editor/generators/YBarGraph.h"

#include "generators/generator/YSignalGenerator.h"
#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/names/YStdNames.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlEvent.h"
#include "gui/menus/YMenu.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"

#include <algorithm>
#include <cmath>

namespace
{

using E = YControlEvent;
constexpr int32_t kAlphaBlend = 1;
constexpr uint8_t kModifiers = E::kControl | E::kAlt | E::kShift;

} // namespace

YBarGraph::YBarGraph()
{
    SetOpacity(1.0f);
}

// The plot's right column is inclusive, hence the + 1. With columns 0 to 99 and a view of 0.25 to
// 0.75, the span is 100 / 0.5 = 200 and the origin -50: the range 0..1 is 200 pixels wide and
// starts 50 pixels left of the plot. The lower limit on the view keeps the division finite.
YBarGraph::Columns YBarGraph::MapColumns(const YGraphLayerOwner& owner) noexcept
{
    const YRect& r = owner.GetGraphRect();
    const double view = std::max(owner.GetXZoomEnd() - owner.GetXZoomStart(), 1e-12);
    Columns c;
    c.span = (r.right - r.left + 1) / view;
    c.origin = r.left - owner.GetXZoomStart() * c.span;
    return c;
}

double YBarGraph::RowOf(const YGraphLayerOwner& owner, double h) noexcept
{
    const YRect& r = owner.GetGraphRect();
    const double y0 = owner.GetYZoomStart(), y1 = owner.GetYZoomEnd();
    return r.bottom - (r.bottom - r.top) * (h - y0) / std::max(y1 - y0, 1e-12);
}

// The inverse of `RowOf`; a plot of one row counts as one, so that the division stays defined.
double YBarGraph::HeightAt(const YGraphLayerOwner& owner, int32_t y) noexcept
{
    const YRect& r = owner.GetGraphRect();
    const double y0 = owner.GetYZoomStart(), y1 = owner.GetYZoomEnd();
    const double rows = std::max(r.bottom - r.top, 1);
    return y0 + (r.bottom - y) / rows * (y1 - y0);
}

int32_t YBarGraph::BarAt(const YGraphLayerOwner& owner, int32_t x) const noexcept
{
    const int32_t count = GetCount();
    const Columns c = MapColumns(owner);
    if (count < 1 || c.span <= 0)
        return -1;
    const double p = (x - c.origin) / c.span;
    const double index = std::trunc(count * p);
    // The range is tested on the double, because converting a value that int32_t cannot hold is
    // undefined.
    return index >= 0 && index < count ? static_cast<int32_t>(index) : -1;
}

void YBarGraph::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    PaintBars(owner, drawer);
}

void YBarGraph::PaintBars(YGraphLayerOwner& owner, YDrawer& drawer)
{
    const int32_t count = GetCount();
    const Columns c = MapColumns(owner);
    const double w = count > 0 ? c.span / count : 0;
    const double range = m_maximum - m_minimum;
    // Bars narrower than one pixel are not drawn at all, and a zero range would divide by zero in
    // the row mapping below.
    if (count < 1 || w < 1 || range == 0)
        return;
    YColor colour;
    drawer.GetStyleColor(colour, GetColorIndex());
    colour = YColor((colour.Value() & 0xFFFFFFu) | ((((colour.Alpha() + 1) * m_barOpacity) >> 8) << 24));

    const YRect& plot = owner.GetGraphRect();
    YClipGuard clip(drawer, plot, true);
    if (clip.IsEmpty())
        return;
    const auto row = [&](double v) { return static_cast<int32_t>(std::lround(RowOf(owner, (v - m_minimum) / range))); };
    const int32_t base = row(m_default);
    const int32_t origin = static_cast<int32_t>(std::floor(c.origin));
    for (int32_t i = 0; i < count; ++i)
    {
        // Both edges truncate the same products, so neighbours meet without gap or overlap: with a
        // width of 2.5 the first bars take columns 0..1, 2..4 and 5..6. The second, three columns
        // wide, then shrinks to column 3.
        int32_t x0 = origin + static_cast<int32_t>(i * w);
        int32_t x1 = origin + static_cast<int32_t>((i + 1) * w) - 1;
        if (x1 - x0 + 1 >= 3)
            ++x0, --x1;
        if (x1 < plot.left || x0 > plot.right)
            continue;
        const int32_t y = row(ReadValue(i));
        // A value below the default hangs down from the base row, hence the min and max; the
        // limits to the plot turn a bar outside the vertical view into an empty rectangle.
        YRect bar{x0, std::max(std::min(base, y), plot.top), x1, std::min(std::max(base, y), plot.bottom)};
        if (!bar.IsEmpty())
            drawer.FillRectangle(bar, colour, kAlphaBlend);
    }
}

void YBarGraph::FireChanged(YEvent<YGraphChangedArgs>& event, int32_t i)
{
    YGraphChangedArgs args;
    args.graph = this;
    args.index = i;
    event.ExecuteImmediately(args);
}

// The type event fires before the value is written, so a listener that reads the bar there still
// gets the old value. The index must be below the count, as it is not checked here.
void YBarGraph::Commit(YGraphLayerOwner& owner, int32_t i, double value)
{
    if (m_generator != nullptr && m_selectedType >= 0)
    {
        m_generator->StepTypes[i] = std::min(m_selectedType, YSignalGenerator::kMaxStepType);
        FireChanged(m_typeChanged, i);
    }
    WriteValue(i, value);
    FireChanged(m_changed, i);
    if (YControl* control = owner.GetGraphControl())
        control->Invalidate();
}

void YBarGraph::SetStepToDefault(YGraphLayerOwner& owner, int32_t i)
{
    // The menu calls this after it has closed, so the index is checked against the count as it is
    // now.
    if (i >= 0 && i < GetCount())
        Commit(owner, i, m_default);
}

int32_t YBarGraph::Drag(YGraphLayerOwner& owner, const YControlEvent& event, Pointer& pointer)
{
    const YPoint point{event.x, event.y};
    const double range = m_maximum - m_minimum;
    const int32_t under = BarAt(owner, event.x);
    if ((event.modifiers & E::kControl) != 0)
    {
        // The lock lasts until the next left press, so a fine drag that strays sideways keeps
        // changing the same bar.
        if (pointer.locked < 0)
            pointer.locked = under;
        const int32_t delta = m_reference.y - point.y;
        if (pointer.locked < 0 || delta == 0)
            return 1;
        // Upward movement raises the value: 5 rows in a range of -1 to 1 add 5 * 0.001 * 2 = 0.01.
        // The limits are sorted because `SetRange` accepts a minimum above the maximum, while
        // std::clamp needs them in order.
        const double v = std::clamp(ReadValue(pointer.locked) + delta * 0.001 * range, std::min(m_minimum, m_maximum),
                                    std::max(m_minimum, m_maximum));
        YControl* control = owner.GetGraphControl();
        m_reference = control != nullptr ? control->MovePointerTo(m_reference, point, event.touch > 0) : point;
        Commit(owner, pointer.locked, v);
        return 1;
    }
    if (under < 0)
        return 1;
    double v = std::clamp(m_minimum + range * HeightAt(owner, point.y), std::min(m_minimum, m_maximum),
                          std::max(m_minimum, m_maximum));
    if (m_quantization >= 2 && range != 0)
    {
        const double levels = m_quantization - 1;
        // With 5 levels over -1 to 1, a value of 0.3 becomes 1.3 * 4 / 2 = 2.6, rounds to step 3
        // and comes back as -1 + 3 * 2 / 4 = 0.5.
        v = m_minimum + std::nearbyint((v - m_minimum) * levels / range) * range / levels;
    }
    Commit(owner, under, v);
    return 1;
}

void YBarGraph::RightAction(YGraphLayerOwner& owner, const YControlEvent& event, Pointer& pointer, bool press)
{
    const int32_t i = BarAt(owner, event.x);
    if (i < 0)
        return;
    // Ctrl must be the only modifier: with Shift or Alt added, a press opens the menu instead.
    if ((event.modifiers & kModifiers) == E::kControl)
    {
        SetStepToDefault(owner, i);
        return;
    }
    // A drag with the right button resets the bars it passes; only a press opens the menu.
    if (!press)
        return;
    YControl* const control = owner.GetGraphControl();
    YMenu menu(control, YString("BarGraphMenu"));
    menu.AddItem(new YMenuItem(YString("Default value"), YString("Resets the parameter to its default value."),
                               YStdNames::Icons().Find(YString::FromLiteral("reset")), kRowDefault));
    const bool help = control != nullptr && !control->GetHelp().IsEmpty();
    if (help)
        menu.AddItem(new YMenuItem(YString("Help"), YString("Displays information about the parameter."),
                                   YStdNames::Icons().Find(YString::FromLiteral("help")), kRowHelp));
    // The menu took the button's release: moves after it repeat nothing.
    pointer.right = false;
    if (menu.Run() != YMenu::kChosen)
        return;
    if (menu.GetChosenValue() == kRowDefault)
        SetStepToDefault(owner, i);
    else if (help)
        YControl::ShowHelpOf(0, control);
}

int32_t YBarGraph::OnMouseEvent(YGraphLayerOwner& owner, YControlEvent& event)
{
    if (GetCount() < 1)
        return 0;
    // Slot 0 is also used for negative touch numbers, and numbers above 15 share the last slot, so
    // the index stays inside the array.
    Pointer& pointer = m_pointers[std::clamp(event.touch, 0, kPointers - 1)];
    switch (event.kind)
    {
    case E::kLeftDown:
        pointer.left = true;
        pointer.locked = -1;
        m_reference = YPoint{event.x, event.y};
        return Drag(owner, event, pointer);
    case E::kMouseMove:
        if (pointer.left)
            return Drag(owner, event, pointer);
        if (!pointer.right)
            return 0;
        RightAction(owner, event, pointer, false);
        return 1;
    case E::kLeftUp:
        if (!pointer.left)
            return 0;
        pointer.left = false;
        return 1;
    case E::kRightUp:
        if (!pointer.right)
            return 0;
        pointer.right = false;
        return 1;
    case E::kFocusLost:
        // Releases may not arrive once the focus is gone, so every pointer lets go, not just the
        // one of this event.
        for (Pointer& p : m_pointers)
            p.left = p.right = false;
        return 0;
    case E::kRightDown:
    case E::kRightDoubleClick:
        // The second press of a double click is a press as well.
        pointer.right = true;
        RightAction(owner, event, pointer, true);
        return 1;
    default:
        return 0;
    }
}

int32_t YBarGraph::GetCursor(YGraphLayerOwner& owner, YPoint) const
{
    const Pointer& mouse = m_pointers[0];
    if (!mouse.left && !mouse.right)
        return -1;
    const YControl* control = owner.GetGraphControl();
    const bool fine = control != nullptr && (control->GetModifierKeys() & E::kControl) != 0;
    return fine ? kCursorFine : kCursorDrag;
}
