/*
 * Holds an integer range, page and position and turns wheel, key and mouse input into position
 * changes. User input and the scroll methods end in MoveTo, which clamps, stores, repaints and
 * then runs the change event, while SetRange and ResetRange write the fields themselves. Mouse
 * presses and drags take a detour: OnEvent gives them to the style, which calls back with its
 * arrow length into OnMouse. The thumb pixels are cached by ComputeThumb when the style asks for
 * them, and OnMouse tests against that cache.
 */
#include "gui/standard/YScrollBar.h"

#include "gui/controls/YControlEvent.h"
#include "gui/standard/YValueControl.h"
#include "gui/styles/YStyle.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{

using E = YControlEvent;

constexpr int32_t kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37, kKeyUp = 38,
                  kKeyRight = 39, kKeyDown = 40;

bool IsScrollKey(int32_t code)
{
    // The eight codes run without a gap from 33 to 40, so one range test covers them.
    return code >= kKeyPageUp && code <= kKeyDown;
}

int32_t IntOr(YXMLNode& node, const char* name, int32_t fallback)
{
    // GetAttribute takes no name and is relied on to return the attribute HasAttribute has just
    // found, so the two calls must stay together in this order.
    return node.HasAttribute(YHashedName::FromLiteral(name)) ? node.GetAttribute().GetInt() : fallback;
}

} // namespace

YScrollBar::YScrollBar(YControl* parent, const YString& id, int32_t orientation, int32_t minimum, int32_t maximum,
                       int32_t position, int32_t page)
    : YControl(parent, id), page(page), minimum(minimum), maximum(maximum)
{
    SetOrientation(orientation == 1);
    SetFlag(YControlFlag::TabStop, false);
    SetFlag(YControlFlag::UseParentHelp, true);
    SetFlag(YControlFlag::HoverFeedback, true);
    // Clamping reads minimum, maximum and page, so it needs the initializer list to have set them;
    // the parameter hides the field, hence this->.
    this->position = ClampPosition(position);
}

void YScrollBar::SetOrientation(bool horizontal)
{
    SetControlType(horizontal ? kTypeHorizontal : kTypeVertical);
    // The bar stretches along its length only: ratio 100 on that axis and 0 across it.
    SetLayoutRatio(horizontal ? 100 : 0, horizontal ? 0 : 100);
}

int32_t YScrollBar::GetLength() const noexcept
{
    return IsHorizontal() ? GetEffectiveWidth() : GetEffectiveHeight();
}

int32_t YScrollBar::ClampPosition(int32_t p) const noexcept
{
    if (p < minimum)
        return minimum;
    // The sum is taken in 64 bits so that a position near INT32_MAX cannot overflow. With range
    // 0..99 and page 10, p = 95 would end at 104, so it becomes 99 - 10 + 1 = 90.
    if (int64_t(p) + page - 1 > maximum)
        return static_cast<int32_t>(int64_t(maximum) - page + 1);
    return p;
}

uint8_t YScrollBar::GetState()
{
    uint8_t state = IsEnabledInTree() ? 1 : 0;
    if (HasFlag(YControlFlag::MouseInside))
        state |= 4;
    return state;
}

bool YScrollBar::MoveTo(int32_t p, bool notify)
{
    p = ClampPosition(p);
    if (p == position)
        return false;
    // The new position is stored before the event runs, so handlers reading GetPosition see it. A
    // step against the end of the range returned above and raises no event.
    position = p;
    Invalidate();
    if (notify)
        YValueControl::ExecuteOnChange(*this);
    return true;
}

void YScrollBar::SetRange(int32_t newMinimum, int32_t newMaximum, int32_t newPosition, int32_t newPage, bool notify)
{
    minimum = newMinimum;
    maximum = newMaximum;
    // Both ends are inclusive, so 0..99 spans 100 units, and a larger page is cut to that. An
    // empty range gives a span of zero or less; the next test then lifts the page to 1.
    const int64_t span = int64_t(maximum) - minimum + 1;
    page = static_cast<int32_t>(std::min<int64_t>(newPage, span));
    if (page < 2)
        page = 1;
    // The page must be final here because it decides the last position. The outer max is applied
    // last, so an empty range yields the minimum.
    position = static_cast<int32_t>(std::max<int64_t>(minimum, std::min<int64_t>(newPosition, int64_t(maximum) - page + 1)));
    // With 0..99 a page of 100 shows everything and disables the bar (99 >= 100 fails), while a
    // page of 99 leaves one step and enables it.
    SetEnabled(int64_t(maximum) >= int64_t(minimum) + page);
    Invalidate();
    if (notify)
        YValueControl::ExecuteOnChange(*this);
}

bool YScrollBar::SetPosition(int32_t p, bool notify)
{
    return MoveTo(p, notify);
}

void YScrollBar::ResetRange(bool notify)
{
    maximum = 100;
    minimum = 0;
    page = 100;
    position = 0;
    SetEnabled(true);
    Invalidate();
    if (notify)
        YValueControl::ExecuteOnChange(*this);
    // Disabling comes after the event, so the handlers still find the bar enabled and the new
    // range in place.
    SetEnabled(false);
}

void YScrollBar::EnsureVisible(int32_t first, int32_t last, bool notify)
{
    // The view shows position .. position + page - 1; a span ending below it scrolls forward just
    // far enough for its last line to be the view's last one.
    const int64_t viewLast = int64_t(position) + page - 1;
    if (first >= position && last <= viewLast)
        return;
    const bool forward = int64_t(last) - first < page && first >= position;
    MoveTo(forward ? static_cast<int32_t>(int64_t(last) - page + 1) : first, notify);
}

void YScrollBar::ScrollPageBack(bool notify)
{
    // The step is computed in 64 bits and cut to the int32 range before the cast; MoveTo then
    // applies the bar's own limits.
    MoveTo(static_cast<int32_t>(std::max<int64_t>(INT32_MIN, int64_t(position) - page)), notify);
}

void YScrollBar::ScrollPageForward(bool notify)
{
    MoveTo(static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t(position) + page)), notify);
}

void YScrollBar::ScrollToStart(bool notify)
{
    MoveTo(minimum, notify);
}

void YScrollBar::ScrollToEnd(bool notify)
{
    MoveTo(maximum >= minimum ? static_cast<int32_t>(int64_t(maximum) - page + 1) : minimum, notify);
}

// Works out the thumb as fractions of the range, scales them to the track between the arrows (a
// pixels each) and widens a thumb shorter than m. With length 121, a = 10, range 0..99, page 10
// and position 20 the track is 100, the fractions 0.2 and 0.3, and the thumb covers pixels 30 to
// 40. An empty range keeps 0 and 1, a thumb over the whole track.
void YScrollBar::ComputeThumb(int32_t a, int32_t m) const
{
    double s = 0.0, e = 1.0;
    if (int64_t(maximum) - minimum >= 0)
    {
        const double u = 1.0 / (double(maximum) - minimum + 1.0);
        const auto unit = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
        s = unit((double(position) - minimum) * u);
        e = unit((double(position) + page - minimum) * u);
    }
    const double track = double(GetLength()) - 2.0 * a - 1.0;
    s *= track;
    e *= track;
    // Both end pixels belong to the thumb, hence the + 1. In the example above m = 21 against 11
    // pixels adds 5 on each side, giving 25 to 45.
    if (m > e - s + 1.0)
    {
        const double h = (m - (e - s + 1.0)) / 2.0;
        s -= h;
        e += h;
        // What sticks out at one end of the track is added at the other, so the thumb keeps its
        // minimal length there; the final min and max hold it inside a track too short for it.
        if (s < 0.0)
            e += -s;
        if (e > track)
            s -= e - track;
        e = std::min(track, e);
        s = std::max(0.0, s);
    }
    m_thumbStart = a + static_cast<int32_t>(std::nearbyint(s));
    m_thumbEnd = a + static_cast<int32_t>(std::nearbyint(e));
}

int32_t YScrollBar::OnMouse(int32_t a, YControlEvent& event)
{
    const int32_t length = GetLength();
    int32_t c = IsHorizontal() ? event.x - GetWindowX() : event.y - GetWindowY();
    // A drag may leave the bar, so the coordinate is held to its pixels.
    c = std::clamp(c, 0, std::max(length - 1, 0));
    const bool press = event.kind == E::kLeftDown;
    // Once dragging, the arrow and track tests are skipped, so the thumb keeps following the
    // pointer over them and the release reaches the branch that ends the drag.
    bool onThumb = m_dragging;
    if (!onThumb)
    {
        if (c < a)
        {
            if (press)
                MoveTo(static_cast<int32_t>(std::max<int64_t>(INT32_MIN, int64_t(position) - GetSmallStep())), true);
            return 1;
        }
        if (c > length - a)
        {
            if (press)
                MoveTo(static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t(position) + GetSmallStep())), true);
            return 1;
        }
        if (c >= m_thumbStart && c <= m_thumbEnd)
            onThumb = true;
        else
        {
            m_grab = -1;
            // A press before the thumb goes one page back, one after it a page forward.
            if (press)
                MoveTo(static_cast<int32_t>(std::clamp<int64_t>(int64_t(position) + (c < m_thumbStart ? -page : page),
                                                                INT32_MIN, INT32_MAX)),
                       true);
            return 1;
        }
    }
    if (press)
    {
        // The distance from the thumb's start is kept, so that the thumb does not jump to the
        // pointer on the first move.
        m_grab = c - m_thumbStart;
        m_dragging = true;
    }
    else if (event.kind == E::kMouseMove)
    {
        // A bar with no track left between its arrows keeps its position.
        const int32_t travel = length - 2 * a;
        if (m_grab >= 0 && travel > 0)
        {
            // The position is derived afresh from the pointer on each move, so rounding does not
            // add up. With range 0..99, length 120 and a = 10 the travel is 100; c = 45 grabbed at
            // 5 gives 30.
            const double p = double(minimum) +
                             std::trunc((double(c) - a - m_grab) * (double(maximum) - minimum + 1.0) / travel);
            MoveTo(static_cast<int32_t>(std::clamp(p, double(INT32_MIN), double(INT32_MAX))), true);
        }
        else
            m_grab = -1;
    }
    else if (event.kind == E::kLeftUp)
    {
        m_grab = -1;
        m_dragging = false;
    }
    return 1;
}

void YScrollBar::GetLocatorRange(int32_t arrowLength, YSize minimalLocator, int32_t& start, int32_t& end) const
{
    ComputeThumb(arrowLength, IsHorizontal() ? minimalLocator.width : minimalLocator.height);
    start = m_thumbStart;
    end = m_thumbEnd;
}

int32_t YScrollBar::GetCursor(int32_t x, int32_t y)
{
    YStyle* const style = GetStyle();
    if (style == nullptr)
        return YControl::GetCursor(x, y);
    return style->GetStyleForWindow(GetRoot())->GetScrollBarCursor(this, YPoint{x, y});
}

int32_t YScrollBar::OnEvent(YControlEvent& event)
{
    YStyle* const style = GetStyle();
    switch (event.kind)
    {
    case E::kLeftDown:
    case E::kLeftUp:
        // Without a style there is no arrow length to work with; the click is still consumed.
        if (style != nullptr)
            style->GetStyleForWindow(GetRoot())->HandleScrollBarArrows(this, event);
        return 1;
    case E::kMouseMove:
        if (HasFlag(YControlFlag::LeftPressed) && style != nullptr)
        {
            style->GetStyleForWindow(GetRoot())->HandleScrollBarArrows(this, event);
            return 1;
        }
        break;
    case E::kWheel:
    {
        const int32_t delta = event.code;
        // Deltas from 120 up scale the small step, smaller ones count as one whole step by their
        // sign. With page 48 the small step is 3, so a delta of 240 moves by 6 and one of 30 by 3.
        const double k = std::abs(delta) >= 120 ? delta / 120.0 : (delta > 0 ? 1.0 : (delta < 0 ? -1.0 : 0.0));
        const int32_t amount = static_cast<int32_t>(std::nearbyint(k * GetSmallStep()));
        // A positive delta moves a vertical bar towards its minimum and a horizontal one towards
        // its maximum.
        const int64_t target = IsHorizontal() ? int64_t(position) + amount : int64_t(position) - amount;
        MoveTo(static_cast<int32_t>(std::clamp<int64_t>(target, INT32_MIN, INT32_MAX)), true);
        return 1;
    }
    case E::kKeyDown:
        switch (event.code)
        {
        case kKeyPageUp:
            ScrollPageBack(true);
            return 1;
        case kKeyPageDown:
            ScrollPageForward(true);
            return 1;
        case kKeyHome:
            ScrollToStart(true);
            return 1;
        case kKeyEnd:
            ScrollToEnd(true);
            return 1;
        case kKeyUp:
        case kKeyRight:
            MoveTo(static_cast<int32_t>(std::max<int64_t>(INT32_MIN, int64_t(position) - GetSmallStep())), true);
            return 1;
        case kKeyLeft:
        case kKeyDown:
            MoveTo(static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t(position) + GetSmallStep())), true);
            return 1;
        default:
            break;
        }
        break;
    case E::kKeyUp:
        // The releases of the keys handled above are consumed as well, so the base class does not
        // get half of a key stroke.
        if (IsScrollKey(event.code))
            return 1;
        break;
    default:
        break;
    }
    return YControl::OnEvent(event);
}

void YScrollBar::ReadAttributes(YXMLNode& node)
{
    YControl::ReadAttributes(node);
    const bool vertical =
        !node.HasAttribute(YHashedName::FromLiteral("vertical")) || node.GetAttribute().GetBool();
    SetOrientation(!vertical);
    minimum = IntOr(node, "mmin", minimum);
    maximum = IntOr(node, "mmax", maximum);
    page = IntOr(node, "pagesize", page);
    position = IntOr(node, "position", position);
}

bool YScrollBar::StoreWindowState(YXMLNode& node)
{
    YControl::StoreWindowState(node);
    node.SetAttribute(YHashedName::FromLiteral("mmin"), YVariant(minimum));
    node.SetAttribute(YHashedName::FromLiteral("mmax"), YVariant(maximum));
    // LoadWindowState reads the name "pos", whereas ReadAttributes expects "position"; the stored
    // name must match the loader.
    node.SetAttribute(YHashedName::FromLiteral("pos"), YVariant(position));
    node.SetAttribute(YHashedName::FromLiteral("pagesize"), YVariant(page));
    return true;
}

void YScrollBar::LoadWindowState(YXMLNode& node)
{
    YControl::LoadWindowState(node);
    // Missing numbers fall back to the current ones. All four are collected first and applied in
    // one SetRange call, which needs the whole range to limit page and position.
    const int32_t newPage = IntOr(node, "pagesize", page);
    const int32_t newPosition = IntOr(node, "pos", position);
    const int32_t newMaximum = IntOr(node, "mmax", maximum);
    const int32_t newMinimum = IntOr(node, "mmin", minimum);
    SetRange(newMinimum, newMaximum, newPosition, newPage, false);
}
