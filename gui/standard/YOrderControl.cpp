/*
 * Lays out, paints and edits a strip of items whose order lives in a YOrderModel and is mirrored
 * as one number in the bound value. Paint decodes that value, shares out the client area and
 * stores a rectangle in each item it places; HitTest and the mouse handling in OnEvent read those
 * rectangles, so an item that was not yet painted cannot be hit. Two indices are in use: a
 * position in the order, and an item index into m_items and switches, with GetItemAt leading from
 * the first to the second. A drag changes the model, then the bound value, then runs orderChanged.
 */
#include "gui/standard/YOrderControl.h"

#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YShape.h"
#include "gui/controls/YControlEvent.h"
#include "gui/controls/YControlFlag.h"
#include "gui/styles/YStyle.h"
#include "parameters/base/YParameter.h"
#include "parameters/values/YValue.h"

#include <algorithm>

namespace
{
using E = YControlEvent;

constexpr int32_t kKeyLeft = 37, kKeyRight = 39;
constexpr int32_t kCursorArrow = 0, kTypeDisplay = 5;
/// Outline-only shape of the selected item's frame.
constexpr int32_t kFrameShape = 2;

// Replaces the alpha byte and keeps the colour bits. The cap matters because 256 << 24 wraps to 0
// in 32 bits, which would turn a too large alpha into full transparency.
YColor WithAlpha(YColor colour, uint32_t alpha)
{
    return YColor((colour.Value() & 0x00FFFFFFu) | (std::min<uint32_t>(alpha, 255) << 24));
}

bool IsGrey(YColor c) noexcept
{
    return c.Red() == c.Green() && c.Green() == c.Blue();
}

} // namespace

YOrderControl::YOrderControl(YControl* parent, const YString& id, YValue* boundValue)
    : YValueControl(parent, id, nullptr, false, nullptr, false), m_boundValue(boundValue)
{
    SetControlType(kTypeDisplay);
}

YOrderControl::~YOrderControl() = default;

void YOrderControl::AddItem(const YSharedCaption& caption, YColor colour)
{
    auto item = std::make_unique<Item>();
    item->caption = caption;
    // Paint and GetMinimalSize dereference the caption unchecked, so each item must hold one.
    if (!item->caption)
        item->caption = YSharedCaption::Make();
    // The item's own copy: its placement and opacity are its own.
    item->caption.Detach().SetPlacement(0);
    item->colour = colour;
    m_items.push_back(std::move(item));
}

void YOrderControl::ClearItems(bool freeStorage)
{
    // clear() keeps the vector's capacity, while the swap hands the storage to a temporary that
    // frees it at the end of the statement.
    if (freeStorage)
        std::vector<std::unique_ptr<Item>>().swap(m_items);
    else
        m_items.clear();
    m_selected = 0;
    m_dragPosition = -1;
    Invalidate();
}

void YOrderControl::UpdateFromBoundValue()
{
    // Without a bound value the model keeps its current order, which is then the sole record of
    // it.
    if (m_boundValue == nullptr)
        return;
    m_model->SetNumber(YOrderModel::NumberOfValue(m_boundValue->GetNormalized()));
    m_model->Decode();
}

void YOrderControl::SetSelected(int32_t position, bool notify)
{
    const int32_t count = m_model->GetCount();
    // With 5 items position 9 becomes 4; an empty model gives 0. Reselecting the held position
    // ends below without a repaint or an event.
    const int32_t held = count > 0 ? std::clamp(position, 0, count - 1) : 0;
    if (held == m_selected)
        return;
    m_selected = held;
    Invalidate();
    if (notify)
        PostChange();
}

void YOrderControl::PostChange()
{
    YControlEventArgs args;
    args.control = this;
    GetEvent(kChange).PostEvent(args);
}

bool YOrderControl::IsItemEnabled(int32_t position) const
{
    // Switches are indexed by item, not by position, so a switch stays with its item when the
    // order changes.
    const int32_t i = m_model->GetItemAt(position);
    if (i < 0 || i >= static_cast<int32_t>(switches.size()) || switches[static_cast<size_t>(i)] == nullptr)
        return true;
    return switches[static_cast<size_t>(i)]->GetNormalized() >= 0.5;
}

bool YOrderControl::SetItemEnabled(int32_t position, bool on)
{
    const int32_t i = m_model->GetItemAt(position);
    if (i < 0 || i >= static_cast<int32_t>(switches.size()))
        return false;
    YParameter* const toggle = switches[static_cast<size_t>(i)];
    if (toggle == nullptr)
        return true;
    if ((toggle->GetNormalized() >= 0.5) == on)
        return false;
    toggle->SetNormalized(on ? 1.0 : 0.0);
    toggle->ApplyChange(true, false, true);
    if (onSwitchToggled)
        onSwitchToggled();
    return true;
}

// Compares just the coordinate along the strip, so a drag that strays sideways off the control
// still finds its place. Both edges count as inside, and a point in the gap between two items
// gives -1.
int32_t YOrderControl::HitTest(YPoint point) const
{
    const int32_t n = m_model->GetCount();
    const int32_t at = Along(point);
    for (int32_t p = 0; p < n; ++p)
    {
        const int32_t i = m_model->GetItemAt(p);
        if (i < 0 || i >= n || i >= GetItemCount())
            continue;
        const YRect& r = m_items[static_cast<size_t>(i)]->rect;
        if (Vertical() ? (r.top <= at && at <= r.bottom) : (r.left <= at && at <= r.right))
            return p;
    }
    return -1;
}

int32_t YOrderControl::GetResizeMode()
{
    return Vertical() ? 2 : 1;
}

int32_t YOrderControl::GetCursor(int32_t, int32_t)
{
    return kCursorArrow;
}

void YOrderControl::GetMinimalSize(int32_t& width, int32_t& height)
{
    YStyle* const base = GetStyle();
    YStyle* const style = base != nullptr ? base->GetStyleForWindow(GetRoot()) : nullptr;
    const auto scale = [style](int32_t v) { return style != nullptr ? style->ScaleX(v) : v; };
    int32_t wm = 0, hm = 0;
    Measure([&](YDrawer& drawer) {
        for (const std::unique_ptr<Item>& item : m_items)
        {
            const YSize s = item->caption->GetSize(item->caption, drawer);
            wm = std::max(wm, s.width);
            hm = std::max(hm, s.height);
        }
    });
    // Every item gets the room of the largest caption plus padding p. Unscaled, three items with a
    // widest caption of 50 need 3 * (50 + 12) + 2 * 8 = 202 pixels in a row.
    const int32_t n = GetItemCount(), p = 3 * scale(4), g = scale(8);
    if (Vertical())
    {
        width = wm + p + g;
        height = n * (hm + p) + std::max(n - 1, 0) * g;
    }
    else
    {
        width = n * (wm + p) + std::max(n - 1, 0) * g;
        height = hm + p + g;
    }
}

void YOrderControl::Paint(YDrawer& drawer)
{
    const int32_t n = std::min(m_model->GetCount(), GetItemCount());
    if (n == 0)
        return;
    // Reads the order again before the layout, so a value changed elsewhere shows at the next
    // paint.
    UpdateFromBoundValue();
    YStyle* const base = GetStyle();
    const int32_t g = base != nullptr ? base->GetStyleForWindow(GetRoot())->ScaleX(spacing) : spacing;
    const YRect c = GetClientRect();
    // Rectangles are inclusive, hence the + 1; the n - 1 gaps are taken off before the rest is
    // shared.
    int32_t free = Vertical() ? (c.bottom - c.top + 1) - (n - 1) * g : (c.right - c.left + 1) - (n - 1) * g;
    int32_t at = Vertical() ? c.top : c.left;
    for (int32_t p = 0; p < n; ++p)
    {
        // Dividing what is left by the items left spreads the remainder without losing pixels: 100
        // free pixels for three items give 33, 33 and 34, so the last one ends exactly at the
        // client edge.
        const int32_t w = free / (n - p);
        const int32_t i = m_model->GetItemAt(p);
        if (i >= 0 && i < n)
            m_items[static_cast<size_t>(i)]->rect =
                Vertical() ? YRect{c.left, at, c.right, at + w - 1} : YRect{at, c.top, at + w - 1, c.bottom};
        free -= w;
        at += w + g;
    }
    const auto paintAt = [&](int32_t p, bool selected) {
        const int32_t i = m_model->GetItemAt(p);
        if (i < 0 || i >= n)
            return;
        YRect r = m_items[static_cast<size_t>(i)]->rect;
        // A control too small for its items yields widths of 0 or less, and such rectangles are
        // not painted.
        if (r.right < r.left || r.bottom < r.top)
            return;
        if (selected && m_dragPosition >= 0)
        {
            // The dragged item follows the pointer, one pixel longer, kept inside the control.
            if (Vertical())
            {
                // The far edge is computed first because it needs the old extent, which the next
                // assignment destroys.
                r.bottom = m_dragPosition + (r.bottom - r.top) + 1;
                r.top = m_dragPosition;
            }
            else
            {
                r.right = m_dragPosition + (r.right - r.left) + 1;
                r.left = m_dragPosition;
            }
            // Pushes the item back from the far edges, then on from the near ones, so the near
            // edge wins if it does not fit. In a client of 0..99, an item of 0..29 dragged to 90
            // spans 90..120 and is moved back by 21 to 69..99.
            const int32_t backX = std::max(r.right - c.right, 0), backY = std::max(r.bottom - c.bottom, 0);
            r = YRect{r.left - backX, r.top - backY, r.right - backX, r.bottom - backY};
            const int32_t onX = std::max(c.left - r.left, 0), onY = std::max(c.top - r.top, 0);
            r = YRect{r.left + onX, r.top + onY, r.right + onX, r.bottom + onY};
        }
        PaintItem(drawer, p, i, r, selected);
    };
    // The selected item waits until the others are done, since a dragged one overlaps its
    // neighbours and must cover them.
    for (int32_t p = 0; p < n; ++p)
        if (p != m_selected)
            paintAt(p, false);
    paintAt(m_selected, true);
}

void YOrderControl::PaintItem(YDrawer& drawer, int32_t position, int32_t index, YRect rect, bool selected)
{
    const bool on = IsItemEnabled(position);
    Item& item = *m_items[static_cast<size_t>(index)];
    // White has equal components too, so an item left at the default colour takes the style
    // colour.
    YColor c = IsGrey(item.colour) ? GetStyleColor(1) : item.colour;
    uint32_t a = c.Alpha();
    // Dims to 80/256 of the alpha: 255 becomes 80, the same opacity the caption gets below.
    if (!on)
        a = (80 * a + 80) >> 8;
    // The + 1 lets full alpha pass the opacity on unchanged: 255 with 160 gives 160, and a dimmed
    // 80 gives 50.
    drawer.FillRectangle(rect, WithAlpha(c, ((a + 1) * itemOpacity[selected ? 1 : 0]) >> 8), 1);
    if (selected && (layoutFlags & kHighlightFrame) != 0)
    {
        uint8_t h = 0, s = 0, v = 0;
        c.ToHSV(h, s, v);
        YColor frame = WithAlpha(c, a);
        // Moves the brightness by 60 towards the middle so that the frame stands out from the
        // fill: 200 becomes 140 and 100 becomes 160. Neither branch can leave the 0..255 range.
        frame.FromHSV(h, s, static_cast<uint8_t>(v >= 128 ? v - 60 : v + 60));
        YShape shape;
        shape.rect = rect;
        shape.outlineColor = frame;
        shape.lineWidth = 1;
        shape.cornerType = kFrameShape;
        YStyle* const base = GetStyle();
        shape.cornerSize = base != nullptr ? base->GetStyleForWindow(GetRoot())->ScaleX(4) : 4;
        drawer.PaintShape(shape);
    }
    YCaption& caption = item.caption.Detach();
    // Set on each paint for both states, because the caption keeps its opacity and would stay
    // dimmed after the switch goes on again.
    caption.SetTextOpacity(on ? 255 : 80);
    caption.SetImageOpacity(on ? 255 : 80);
    item.caption->Paint(item.caption, drawer, rect, -1, 255);
}

int32_t YOrderControl::OnEvent(YControlEvent& event)
{
    const YPoint point{event.x - GetWindowX(), event.y - GetWindowY()};
    const YRect c = GetClientRect();
    const bool inside = c.Contains(point.x, point.y);
    // Selects the item under the pointer and starts a drag, or returns false when there is none. A
    // drag already running keeps its grip.
    const auto press = [&]() -> bool {
        const int32_t p = inside && GetItemCount() > 0 ? HitTest(point) : -1;
        if (p < 0)
            return false;
        SetSelected(p, true);
        if (m_dragPosition >= 0)
            return true;
        const YRect& r = m_items[static_cast<size_t>(m_model->GetItemAt(p))]->rect;
        m_dragPosition = Vertical() ? r.top : r.left;
        // The offset from pointer to item start, added back on each move so the item does not
        // jump. An item at 40 pressed at 52 gives -12; with the pointer at 70 it is drawn at 58.
        m_dragGrab = m_dragPosition - Along(point);
        return true;
    };
    switch (event.kind)
    {
    case E::kLeftDown:
        if (press())
            return 1;
        break;
    case E::kLeftDoubleClick:
    {
        const int32_t p = inside && GetItemCount() > 0 ? HitTest(point) : -1;
        // A toggle ends the drag, so the item does not follow later moves. An item without a
        // switch entry returns false here and the double click acts as an ordinary press.
        if (p >= 0 && SetItemEnabled(p, !IsItemEnabled(p)))
        {
            m_dragGrab = 0;
            m_dragPosition = -1;
            PostChange();
            Invalidate();
            return 1;
        }
        if (press())
            return 1;
        break;
    }
    case E::kMouseMove:
    {
        if (!HasFlag(YControlFlag::LeftPressed) || m_dragPosition < 0)
            return 1;
        m_dragPosition = Along(point) + m_dragGrab;
        // The pointer decides the target position, not the edge of the dragged item; over a gap
        // the order stays as it is.
        const int32_t p = HitTest(point);
        if (p >= 0 && p != m_selected)
        {
            // Move also renumbers the order, so it must come before the number is published.
            m_model->Move(m_selected, p);
            SetSelected(p, false);
            // Paint decodes the bound value again, so without this write the next repaint would
            // undo the move.
            if (m_boundValue != nullptr)
                m_boundValue->SetNormalized(YOrderModel::ValueOfNumber(m_model->GetNumber()));
            YControlEventArgs args;
            args.control = this;
            orderChanged.ExecuteImmediately(args);
        }
        Invalidate();
        return 1;
    }
    case E::kLeftUp:
        m_dragGrab = 0;
        m_dragPosition = -1;
        // The repaint puts the released item back into its slot.
        Invalidate();
        break;
    case E::kKeyDown:
        if (event.code == kKeyRight || event.code == kKeyLeft)
        {
            const int32_t next = m_selected + (event.code == kKeyRight ? 1 : -1);
            // At either end the key has no effect but still counts as handled.
            if (next >= 0 && next < m_model->GetCount())
                SetSelected(next, true);
            return 1;
        }
        break;
    case E::kKeyUp:
        if (event.code == kKeyRight || event.code == kKeyLeft)
            return 1;
        break;
    default:
        break;
    }
    return YValueControl::OnEvent(event);
}
