/*
 * Shows and changes which part of an axis is visible, given by a start and a length inside a full
 * range. Zoom buttons, scrolling, attributes and stored state write m_start and m_length and then
 * go through Update, which clamps them, converts them to the integer units of the scroll bar and
 * enables or disables the buttons. A move of the scroll bar comes back through OnScrollBarChanged,
 * which converts the position to a start and calls Update again. Build creates the children and
 * must be followed by Update, since it gives the scroll bar a provisional range.
 */
#include "gui/standard/YZoomScrollBar.h"

#include "foundation/core/YClampedCast.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YScrollBar.h"
#include "gui/standard/YValueControl.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int32_t kIconLock = 61, kIconZoomIn = 82, kIconZoomOut = 83, kIconZoomDefault = 84;
/// The style colour of the lock button's alternate caption (text and icon).
constexpr int32_t kLockLookColour = 2;
/// The smallest scroll page that shows all of the axis.
constexpr int32_t kWholePage = 1 << 30;
/// Lengths closer than this count as equal when the buttons are enabled.
constexpr double kTiny = 2.3e-308;

// GetAttribute takes no name and reads the attribute that HasAttribute has just found, so the two
// calls must stay together in this order.
double DoubleOr(YXMLNode& node, const char* name, double fallback)
{
    return node.HasAttribute(YHashedName::FromLiteral(name)) ? node.GetAttribute().GetDouble() : fallback;
}

} // namespace

YZoomScrollBar::YZoomScrollBar(YControl* parent, const YString& id, int32_t orientation, double fullMinimum,
                               double fullMaximum, int32_t parts, double minimalLength)
    : YControl(parent, id), m_fullMinimum(fullMinimum), m_fullMaximum(fullMaximum), m_minimalLength(minimalLength),
      m_horizontal(orientation == 1)
{
    SetControlType(kTypeEmpty);
    SetFlag(YControlFlag::TabStop, false);
    m_start.Set(fullMinimum);
    m_length.Set(fullMaximum - fullMinimum);
    // A negative parts value puts off the children until ReadAttributes builds them. Until then
    // the child pointers are null, which Update and ScrollBy check for.
    if (parts >= 0)
    {
        Build(m_horizontal, parts);
        Update(false);
    }
}

// Can be called again: the old children and layouts go first. The pointers are reset to null
// because a part that is not requested stays null, and Update tests for that. The order of
// creation decides the order of the buttons along the bar, as each one adds a side layout of its
// own.
void YZoomScrollBar::Build(bool horizontal, int32_t parts)
{
    for (YControl** child : {reinterpret_cast<YControl**>(&m_scrollBar), reinterpret_cast<YControl**>(&m_zoomIn),
                             reinterpret_cast<YControl**>(&m_zoomOut), reinterpret_cast<YControl**>(&m_zoomDefault),
                             reinterpret_cast<YControl**>(&m_zoomLock)})
    {
        delete *child;
        *child = nullptr;
    }
    DeleteLayouts();
    m_horizontal = horizontal;
    m_scrollBar = new YScrollBar(this, YString("ScrollBar"), horizontal ? 1 : 0, 0, 100, 0, 10);
    m_scrollBar->SetFlag(YControlFlag::UseParentHelp, true);
    m_scrollBar->GetEvent(kChange).AddListener(this, &YZoomScrollBar::OnScrollBarChanged);
    SetClientControl(m_scrollBar);
    if ((parts & kZoomDefault) != 0)
        m_zoomDefault = CreateZoomButton(horizontal, "ZoomDefault", kIconZoomDefault,
                                         &YZoomScrollBar::OnZoomDefaultClicked, false);
    if ((parts & kZoomOut) != 0)
        m_zoomOut = CreateZoomButton(horizontal, "ZoomOut", kIconZoomOut, &YZoomScrollBar::OnZoomOutClicked, false);
    if ((parts & kZoomIn) != 0)
        m_zoomIn = CreateZoomButton(horizontal, "ZoomIn", kIconZoomIn, &YZoomScrollBar::OnZoomInClicked, false);
    if ((parts & kZoomLock) != 0)
    {
        m_zoomLock = CreateZoomButton(horizontal, "ZoomLock", kIconLock, &YZoomScrollBar::OnZoomLockClicked, true);
        SetLockButtonLook(kLockLookColour);
    }
}

// Needs m_zoomLock, so it is called right after that button is created.
void YZoomScrollBar::SetLockButtonLook(int32_t colourIndex)
{
    // A copy of the lock's own caption, so that the main caption keeps its colours.
    YSharedCaption look = *m_zoomLock->GetCaptionHandle();
    YCaption& caption = look.Detach();
    caption.SetTextColorIndex(colourIndex);
    caption.SetImageColorIndex(colourIndex);
    m_zoomLock->SetAlternateCaption(look);
}

YButton* YZoomScrollBar::CreateZoomButton(bool horizontal, const char* name, int32_t icon,
                                          void (YZoomScrollBar::*handler)(YControlEventArgs&), bool lock)
{
    YSharedCaption caption = MakeSharedIconCaption(icon, 0);
    // The borders add space along the direction of the bar and none across it.
    caption.Detach().SetBorders(horizontal ? 4 : 0, horizontal ? 0 : 4);
    auto* const button = new YButton(this, YString(name), caption);
    button->GetClickEvent().AddListener(this, handler);
    button->SetFlag(YControlFlag::UseParentHelp, true);
    button->SetStyleKind(false);
    button->SetFlag(YControlFlag::TabStop, false);
    button->SetLayoutRatio(0, 0);
    if (lock)
    {
        button->switchable = true;
        // The button switches the very byte that m_lock refers to, so its state and IsLocked
        // cannot differ. If m_lock is bound elsewhere, the button must be bound again, as BindLock
        // does.
        button->BindSwitched(YBoolRef(const_cast<int8_t*>(m_lock.GetPointer())));
    }
    (new YSideLayout(*this, horizontal ? YSideLayout::kRight : YSideLayout::kBottom))->AddControl(*button);
    return button;
}

void YZoomScrollBar::ReadAttributes(YXMLNode& node)
{
    YControl::ReadAttributes(node);
    // A missing attribute means vertical, whatever orientation the constructor was given.
    const bool vertical =
        !node.HasAttribute(YHashedName::FromLiteral("vertical")) || node.GetAttribute().GetBool();
    m_fullMinimum = DoubleOr(node, "mmin", m_fullMinimum);
    m_fullMaximum = DoubleOr(node, "mmax", m_fullMaximum);
    m_minimalLength = DoubleOr(node, "minpagesize", m_minimalLength);
    m_length.Set(DoubleOr(node, "pagesize", m_length.Get()));
    m_start.Set(DoubleOr(node, "position", m_start.Get()));
    // Rebuilds the children with the full set of parts, even if the constructor had built a
    // smaller one. Update then fits the start and length just read into the range.
    Build(!vertical, kAllParts);
    Update(false);
}

void YZoomScrollBar::SetZoom(double fullMinimum, double fullMaximum, double start, double length, bool notify)
{
    m_fullMinimum = fullMinimum;
    m_fullMaximum = fullMaximum;
    m_start.Set(start);
    m_length.Set(length);
    Update(notify);
}

// Update is skipped when BindIfChanged reports no change, so setting the same length again causes
// no notification.
void YZoomScrollBar::SetLength(const YDoubleRef& ref, bool notify)
{
    if (m_length.BindIfChanged(ref))
        Update(notify);
}

void YZoomScrollBar::SetStart(const YDoubleRef& ref, bool notify)
{
    if (m_start.BindIfChanged(ref))
        Update(notify);
}

// Changes the length around the middle of the visible part, without clamping; the callers run
// Update for that.
void YZoomScrollBar::Step(bool in)
{
    const double f = zoomFactor;
    const double before = m_length.Get();
    if (customZoom)
    {
        YControlEventArgs args;
        args.control = this;
        (in ? zoomInEvent : zoomOutEvent).ExecuteImmediately(args);
        // The listeners have changed the length by now. Shifting the start by half the difference
        // keeps the middle in place: from 8 to 4 moves it by 2.
        m_start.Set(m_start.Get() + (before - m_length.Get()) / 2.0);
        return;
    }
    if (in)
    {
        // With a factor of 0.5, start 0 and length 8 become start 2 and length 4, and the middle
        // stays at 4.
        m_start.Set(m_start.Get() + (0.5 - 0.5 * f) * before);
        m_length.Set(before * f);
        return;
    }
    const double after = before / f;
    // The exact reverse of zooming in: start 2 and length 4 give a length of 8, and the start
    // moves back by 0.5 * 0.5 * 8 = 2 to 0.
    m_start.Set(m_start.Get() - 0.5 * (1.0 - f) * after);
    m_length.Set(after);
}

void YZoomScrollBar::ZoomIn(bool notify, bool force)
{
    if (IsLocked() && !force)
        return;
    // Update may still shift the result to keep it inside the full range, so close to an end the
    // middle does not stay fixed.
    Step(true);
    Update(notify);
}

void YZoomScrollBar::ZoomOut(bool notify, bool force)
{
    if (IsLocked() && !force)
        return;
    Step(false);
    Update(notify);
}

void YZoomScrollBar::ZoomInAt(double x, bool notify, bool force)
{
    if (IsLocked() && !force)
        return;
    if (customZoom)
    {
        YControlEventArgs args;
        args.control = this;
        zoomInEvent.ExecuteImmediately(args);
        return;
    }
    // Keeps x at the same relative place in the view. With factor 0.5, start 0, length 8 and x =
    // 6, the start becomes (0 - 6) * 0.5 + 6 = 3 and the length 4; x was at 6/8 and is now at 3/4.
    m_start.Set((m_start.Get() - x) * zoomFactor + x);
    m_length.Set(m_length.Get() * zoomFactor);
    Update(notify);
}

void YZoomScrollBar::ZoomOutAt(double x, bool notify, bool force)
{
    if (IsLocked() && !force)
        return;
    // Unlike Step, this path leaves the whole change to the listeners: no shift of the start and
    // no Update follow the event.
    if (customZoom)
    {
        YControlEventArgs args;
        args.control = this;
        zoomOutEvent.ExecuteImmediately(args);
        return;
    }
    m_length.Set(m_length.Get() / zoomFactor);
    m_start.Set((m_start.Get() - x) / zoomFactor + x);
    Update(notify);
}

// A positive n moves towards the start of the axis, a negative one towards its end. With notify
// set, the steps are reported one by one, not as a single move.
void YZoomScrollBar::ScrollBy(int32_t n, bool notify)
{
    if (m_scrollBar == nullptr)
        return;
    // The absolute value of INT32_MIN does not fit an int32_t, so it is replaced by the largest
    // count.
    const int32_t steps = n == INT32_MIN ? INT32_MAX : std::abs(n);
    for (int32_t i = 0; i < steps; ++i)
    {
        const int64_t step = m_scrollBar->GetSmallStep();
        // Computed in 64 bits, since position plus step may leave the 32-bit range before it is
        // clamped.
        const int64_t to = int64_t{m_scrollBar->GetPosition()} + (n > 0 ? -step : step);
        if (!m_scrollBar->SetPosition(static_cast<int32_t>(std::clamp<int64_t>(to, INT32_MIN, INT32_MAX)), notify))
            break;
    }
}

void YZoomScrollBar::BindLock(const YBoolRef& ref, bool notify)
{
    const int8_t* const before = m_lock.GetPointer();
    // The old value has to be read before Bind, because a new target may hold a different one.
    // Either change matters to Update, which disables the buttons while locked.
    const int8_t value = m_lock.Get();
    m_lock.Bind(ref);
    if (m_lock.GetPointer() != before || m_lock.Get() != value)
        Update(notify);
    if (m_zoomLock == nullptr)
        return;
    m_zoomLock->switchable = true;
    // Without this the button would go on switching the previous target.
    m_zoomLock->BindSwitched(YBoolRef(const_cast<int8_t*>(m_lock.GetPointer())));
    m_zoomLock->Invalidate();
}

void YZoomScrollBar::OnZoomDefaultClicked(YControlEventArgs&)
{
    if (IsLocked())
        return;
    m_length.Set(m_fullMaximum - m_fullMinimum);
    m_start.Set(m_fullMinimum);
    Update(true);
}

void YZoomScrollBar::OnScrollBarChanged(YControlEventArgs&)
{
    // The reverse of the conversion in Update: on an axis from 0 to 10, a position at a quarter of
    // kUnits gives a start of 2.5.
    m_start.Set(m_fullMinimum + double(m_scrollBar->GetPosition()) * (m_fullMaximum - m_fullMinimum) / kUnits);
    Update(true);
}

void YZoomScrollBar::Update(bool notify)
{
    const double range = m_fullMaximum - m_fullMinimum;
    // A visible part that is no number shows the whole axis.
    double length = std::isfinite(m_length.Get()) ? m_length.Get() : range;
    double start = std::isfinite(m_start.Get()) ? m_start.Get() : m_fullMinimum;
    // The minimal length is applied last and so wins over a shorter full range.
    length = std::max(std::min(length, range), m_minimalLength);
    // The lower limit wins here: if the length exceeds the range, the start is the full minimum.
    // On an axis from 0 to 10, start 8 with length 4 becomes 6, so that the visible part ends at
    // 10.
    start = std::max(std::min(start, m_fullMaximum - length), m_fullMinimum);
    m_length.Set(length);
    m_start.Set(start);
    // Scroll units per axis unit. A range that is practically empty would otherwise cause a
    // division by zero.
    const double u = std::fabs(range) >= 1e-10 ? kUnits / range : double(kUnits);
    // The page is at least one unit, so a very deep zoom still leaves the scroll bar a thumb, and
    // it is capped at the whole bar.
    int32_t page = std::min(ClampedInt32(std::floor(std::max(length * u, 1.0) + 0.5), 1), kWholePage);
    if (page < 2)
        page = 1;
    // Limited so that position plus page does not pass the end of the scroll bar.
    int32_t position = std::min(ClampedInt32((start - m_fullMinimum) * u), kWholePage - page);
    if (position < 1)
        position = 0;
    if (m_scrollBar != nullptr)
    {
        m_scrollBar->SetRange(0, kUnits, position, page, false);
        // With the whole axis in view there is nothing to scroll.
        m_scrollBar->SetEnabled(page < kWholePage);
        m_scrollBar->Invalidate();
    }
    const bool unlocked = !IsLocked();
    if (m_zoomIn != nullptr)
        m_zoomIn->SetEnabled(length > m_minimalLength + kTiny && unlocked);
    // Zooming out and the default zoom make sense only while part of the axis is hidden. The lock
    // disables these two buttons as well as the one for zooming in.
    const bool zoomedIn = length < m_fullMaximum - kTiny - m_fullMinimum && unlocked;
    if (m_zoomOut != nullptr)
        m_zoomOut->SetEnabled(zoomedIn);
    if (m_zoomDefault != nullptr)
        m_zoomDefault->SetEnabled(zoomedIn);
    // The children are up to date by now even for a silent update; the change event and the redraw
    // of the attached view are left out.
    if (!notify)
        return;
    YValueControl::ExecuteOnChange(*this);
    if (view != nullptr)
        view->Invalidate();
}

void YZoomScrollBar::GetHelpInfo(YHelpRecord& help)
{
    YControl::GetHelpInfo(help);
    AppendHelpEntry(help, "Zoomer", "Zoomer provides a simple way to zoom and move in an enlargeable view. ",
                    {"<control><img icon=zoomin> Plus button</control> zooms-in.",
                     "<control><img icon=zoomout> Minus button</control> zooms-out.",
                     "<control><img icon=zoomdefault> Zoom default button</control> zooms to the default ratio, "
                     "which typically means full zoom-out.",
                     "<control><img icon=lock> Lock button</control> locks the zoom ratio."});
}

// The names must match those in LoadWindowState. The start is stored as pos here, while
// ReadAttributes reads it as position.
bool YZoomScrollBar::StoreWindowState(YXMLNode& node)
{
    YControl::StoreWindowState(node);
    node.SetAttribute(YHashedName::FromLiteral("mmin"), YVariant(m_fullMinimum));
    node.SetAttribute(YHashedName::FromLiteral("mmax"), YVariant(m_fullMaximum));
    node.SetAttribute(YHashedName::FromLiteral("pos"), YVariant(m_start.Get()));
    node.SetAttribute(YHashedName::FromLiteral("pagesize"), YVariant(m_length.Get()));
    return true;
}

void YZoomScrollBar::LoadWindowState(YXMLNode& node)
{
    YControl::LoadWindowState(node);
    // A stored number that is not finite, or a negative length, is replaced by the current value,
    // so a damaged state cannot spread into the calculations.
    const auto stored = [&node](const char* name, double current, bool isLength) {
        const double value = DoubleOr(node, name, current);
        return std::isfinite(value) && (!isLength || value >= 0.0) ? value : current;
    };
    // The four values are read before a member changes, so their fallbacks all come from the same
    // earlier state. The check of the difference below matters for ends such as -1e308 and 1e308,
    // which are finite while their distance is not.
    const double length = stored("pagesize", m_length.Get(), true);
    const double start = stored("pos", m_start.Get(), false);
    const double maximum = stored("mmax", m_fullMaximum, false);
    const double minimum = stored("mmin", m_fullMinimum, false);
    // A range that is no range, or wider than a double holds, keeps the current one.
    if (maximum >= minimum && std::isfinite(maximum - minimum))
    {
        m_fullMinimum = minimum;
        m_fullMaximum = maximum;
    }
    // Start and length are taken over even if the stored range was rejected; Update then clamps
    // them into the range that was kept, without notifying.
    m_length.Set(length);
    m_start.Set(start);
    Update(false);
}
