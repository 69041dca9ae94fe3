/*
 * Turns mouse presses on a frame strip, or on a row of painted rectangles, into normalised
 * positions of the bound value. ReadDescription lets the knob read first, then sets the mode flags
 * and hot spots that the event, cursor and paint methods consult. OnEvent converts the press to
 * control coordinates and splits on m_frameCount: up to one frame toggles, more frames pick one of
 * n positions, stored as position / (n - 1). Left presses end in Select, which writes the value
 * and runs the events, or in PassThrough when the pixel under the mouse is too transparent.
 */
#include "gui/shared/description/YDescriptionMultiSwitch.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YClampedCast.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/image/YNamedImage.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControlEvent.h"
#include "gui/shared/description/YDescriptionAttributes.h"
#include "parameters/values/YValue.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

namespace
{
using E = YControlEvent;

constexpr int32_t kAlphaBlend = static_cast<int32_t>(YBlendMode::AlphaBlend);
constexpr int32_t kCursorLink = 4;

// Control must be held without Alt or Shift, so Control+Shift does not count; modifier bits
// outside the mask are ignored.
bool OnlyControl(const YControlEvent& event)
{
    return (event.modifiers & (E::kControl | E::kAlt | E::kShift)) == E::kControl;
}
} // namespace

YDescriptionMultiSwitch::YDescriptionMultiSwitch(YControl* parent, const YString& id, YValue* value, bool ownsValue)
    : YDescriptionKnob(parent, id, value, ownsValue)
{
    m_automaticCount = false;
}

YDescriptionMultiSwitch::~YDescriptionMultiSwitch() = default;

void YDescriptionMultiSwitch::ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images)
{
    YDescriptionKnob::ReadDescription(element, images);
    // A count below two means the whole image is one frame, which also keeps the division from
    // meeting zero. A strip 120 pixels high with 4 frames gives a frame height of 30.
    const int32_t count = m_frameCount < 2 ? 1 : m_frameCount;
    m_frameHeight = ReadIntAttribute(element, "height", m_image.HasImages() ? m_image.Largest().GetHeight() / count : 0);
    int32_t width = GetWidth(), height = m_frameHeight;
    // "size" overrides the control's dimensions only; m_frameHeight keeps the height read above.
    if (element.HasAttribute(YXMLAttributeKey::FromLiteral("size")))
    {
        YPoint size{0, 0};
        ReadPointAttribute(element.GetAttribute().GetString(), size);
        width = size.x;
        height = size.y;
    }
    SetSize(width, height);
    m_rectMode = ReadIntAttribute(element, "rectenable", 0) != 0;
    if (m_rectMode)
    {
        const YString none;
        m_rectColor[0] = ReadColorAttribute(element.GetAttributeString(YXMLAttributeKey::FromLiteral("rectcolor0"), none));
        m_rectColor[1] = ReadColorAttribute(element.GetAttributeString(YXMLAttributeKey::FromLiteral("rectcolor1"), none));
        m_filled[0] = static_cast<uint8_t>(ReadIntAttribute(element, "rectfilled0", 255));
        m_filled[1] = static_cast<uint8_t>(ReadIntAttribute(element, "rectfilled1", 255));
        m_cornerRadius = ReadIntAttribute(element, "rectround", 0);
    }
    m_textStyle.ReadDescription(element);
    m_spacing = ReadIntAttribute(element, "spacing", 0);
    m_blend = ReadIntAttribute(element, "blend", 0) != 0;
    m_bitmapAlpha = static_cast<uint8_t>(ReadIntAttribute(element, "bitmapalpha", 255));
    // Stepping on click is the default mode. Hot spots and "arrows" are tested before it in
    // PositionEvent, so direct positioning along the axis needs "clickswitch" set to 0 and neither
    // of the others.
    m_clickSwitch = ReadIntAttribute(element, "clickswitch", 1) != 0;
    m_arrows = ReadIntAttribute(element, "arrows", 0) != 0;
    m_vertical = ReadIntAttribute(element, "vertical", 0) != 0;
    m_rectAlpha[0] = static_cast<uint8_t>(ReadIntAttribute(element, "alpha0", 255));
    m_rectAlpha[1] = static_cast<uint8_t>(ReadIntAttribute(element, "alpha1", 255));
    m_minClickAlpha = static_cast<uint8_t>(ReadIntAttribute(element, "minclickalpha", 0));
    CheckBlend();
    static const YXMLAttributeKey kValue = YXMLAttributeKey::FromLiteral("value"),
                                  kPos = YXMLAttributeKey::FromLiteral("pos"),
                                  kSize = YXMLAttributeKey::FromLiteral("size");
    // Items are kept in document order, which decides the winner where hot spots overlap, because
    // FindItem stops at its first hit.
    for (YXMLNode* child = element.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (child->GetName() != "item")
            continue;
        const double value = child->GetRequiredAttribute(kValue).GetDouble();
        YPoint pos{0, 0}, size{0, 0};
        ReadPointAttribute(child->GetRequiredAttribute(kPos).GetString(), pos);
        ReadPointAttribute(child->GetRequiredAttribute(kSize).GetString(), size);
        // The right and bottom edges are inclusive, hence the - 1: pos 10,5 with size 20,8 covers
        // x 10 to 29 and y 5 to 12. The value is a position number, not a normalised one;
        // PositionEvent divides it by n - 1.
        m_items.Add(Item{value, YRect{pos.x, pos.y, pos.x + size.x - 1, pos.y + size.y - 1}});
    }
}

bool YDescriptionMultiSwitch::IsOpaqueAt(YPoint point)
{
    if (m_minClickAlpha == 0 || m_rectMode || !m_image.HasImages())
        return true;
    const YBitmap& b = *m_image.normal.GetForSize(GetWidth(), false);
    if (b.GetWidth() <= 0 || b.GetHeight() <= 0)
        return true;
    const int32_t count = m_frameCount < 2 ? 1 : m_frameCount;
    const int32_t fh = b.GetHeight() / count;
    // With several frames the second one is sampled whatever position is shown, so the clickable
    // shape does not change with the value.
    const int32_t top = count >= 2 ? fh : 0;
    const int32_t w = std::max(GetWidth(), 1), h = std::max(GetHeight(), 1);
    // Maps control pixels onto bitmap pixels by ratio, then clamps so that a point outside the
    // control still reads inside the bitmap. With frames 41 rows high and a control 20 high, y =
    // 10 gives 40 * 10 / 20 = 20, plus 41 for the second frame, so row 61.
    const int32_t x = std::clamp(RoundedInt32(double(b.GetWidth() - 1) * point.x / w), 0, b.GetWidth() - 1);
    const int32_t y = std::clamp(RoundedInt32(double(fh - 1) * point.y / h) + top, 0, b.GetHeight() - 1);
    return b.GetPixels()[y * b.GetWidth() + x].Alpha() >= m_minClickAlpha;
}

int32_t YDescriptionMultiSwitch::FindItem(YPoint point) const
{
    // The rectangles stay unscaled, so the point is scaled back instead: at scale 2 a press at x =
    // 60 is looked up at 30. Both scale factors must be non-zero.
    const YPoint p{RoundedInt32(point.x / m_scaleX), RoundedInt32(point.y / m_scaleY)};
    for (int32_t i = 0; i < m_items.Count(); ++i)
    {
        const YRect& r = m_items[i].rect;
        if (p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom)
            return i;
    }
    return -1;
}

// Needs n of at least 1, or the clamp's bounds would be reversed. With n = 5 a normalised value of
// 0.5 gives position 2.
int32_t YDescriptionMultiSwitch::CurrentPosition(int32_t n) const
{
    return std::clamp(RoundedInt32((n - 1) * SafePosition(m_value->GetNormalized())), 0, n - 1);
}

void YDescriptionMultiSwitch::Select(double normalized)
{
    // A position outside the range (a press on no item) holds to the value's minimum.
    if (m_value->SetNormalized(std::clamp(normalized, 0.0, 1.0)))
        Actualise();
    // Runs even when the value did not change, so listeners hear a press on the position already
    // selected.
    ExecuteOnChange(*this);
    // Tests the requested position, not the value read back. The comparison is strict: the middle
    // of three positions is exactly 0.5 and does not fire the event.
    if (normalized > 0.5)
    {
        YControlEventArgs args;
        args.control = this;
        m_switchedOn.ExecuteImmediately(args);
    }
}

int32_t YDescriptionMultiSwitch::PassThrough(YControlEvent& event)
{
    // The search uses the event's own coordinates, not the control-relative point, and the
    // sibling's result becomes this control's result.
    if (YControl* below = FindNextSiblingAt(YPoint{event.x, event.y}, true))
        return below->HandleEvent(event, false);
    return YControl::OnEvent(event);
}

int32_t YDescriptionMultiSwitch::OnEvent(YControlEvent& event)
{
    const YPoint point{event.x - GetWindowX(), event.y - GetWindowY()};
    // The handlers below dereference m_value, so the case without a value has to leave here.
    if (m_value == nullptr)
        // The editor's commands hear the clicks through the control's events.
        return event.kind == E::kLeftDown || event.kind == E::kRightDown ? 1 : YControl::OnEvent(event);
    // Sending one frame or fewer to OnOffEvent guarantees n >= 2 in PositionEvent, which divides
    // by n - 1.
    return m_frameCount <= 1 ? OnOffEvent(event, point) : PositionEvent(event, point);
}

int32_t YDescriptionMultiSwitch::OnOffEvent(YControlEvent& event, YPoint point)
{
    switch (event.kind)
    {
    case E::kLeftDown:
        if (!IsOpaqueAt(point))
            return PassThrough(event);
        // A value of exactly 0.5 counts as on, so the press switches it to 0.
        Select(m_value->GetNormalized() >= 0.5 ? 0.0 : 1.0);
        return 1;
    case E::kRightDown:
        if (OnlyControl(event))
        {
            if (m_value->Reset())
                Actualise();
            ExecuteOnChange(*this);
        }
        // Right presses are consumed even without Control, though only Control alone resets the
        // value.
        return 1;
    case E::kLeftUp:
        return 1;
    default:
        return YControl::OnEvent(event);
    }
}

// The modes are tried in a fixed order: hot spots, arrows, click stepping, then direct
// positioning. Only click stepping asks IsOpaqueAt, so in the other modes a press on a transparent
// pixel still acts.
int32_t YDescriptionMultiSwitch::PositionEvent(YControlEvent& event, YPoint point)
{
    const int32_t n = m_frameCount;
    if (event.kind == E::kLeftDown)
    {
        const int32_t c = CurrentPosition(n);
        int32_t position = 0;
        if (m_items.Count() > 0)
        {
            const int32_t item = FindItem(point);
            Select(item >= 0 ? m_items[item].value / (n - 1) : -1.0);
            return 1;
        }
        // Adding n - 1 steps back without a negative operand for %: with n = 4, position 0 goes to
        // 3 on the left half, and position 3 goes to 0 on the right half.
        if (m_arrows)
            position = point.x < GetWidth() / 2 ? (c + n - 1) % n : (c + 1) % n;
        else if (m_clickSwitch)
        {
            if (!IsOpaqueAt(point))
                return PassThrough(event);
            position = (c + 1) % n;
        }
        else
        {
            // Direct positioning along the switch's axis.
            const int32_t offset = m_vertical ? point.y : point.x;
            const int32_t extent = m_vertical ? GetHeight() : GetWidth();
            const double o = std::clamp(double(offset) / std::max(extent, 1), 0.0, 1.0);
            // The far edge would give n itself, so it is held to the last position. With n = 4 and
            // an extent of 100, offset 80 gives 3.2, so 3, and offset 100 gives 4, held to 3.
            position = std::min(static_cast<int32_t>(n * o), n - 1);
        }
        Select(double(position) / (n - 1));
        return 1;
    }
    // The right button acts on release, while the left one acts on press.
    if (event.kind == E::kRightUp)
    {
        if (m_clickSwitch && !m_arrows && m_items.Count() == 0)
        {
            // Steps back with wrap-around: with n = 3, position 0 becomes 2, normalised 1.0. This
            // does not go through Select, so the switched-on event is not fired.
            if (m_value->SetNormalized(double((CurrentPosition(n) + n - 1) % n) / (n - 1)))
                Actualise();
            ExecuteOnChange(*this);
            return 1;
        }
        // Reached only outside click stepping, because the branch above returns for any right
        // release, with or without Control.
        if (OnlyControl(event))
        {
            if (m_value->Reset())
                Actualise();
            ExecuteOnChange(*this);
            return 1;
        }
    }
    return YControl::OnEvent(event);
}

int32_t YDescriptionMultiSwitch::GetCursor(int32_t x, int32_t y)
{
    const YPoint point{x, y};
    if (!IsOpaqueAt(point))
        return -1;
    if (m_items.Count() == 0 || FindItem(point) >= 0)
        return kCursorLink;
    return YControl::GetCursor(x, y);
}

void YDescriptionMultiSwitch::Paint(YDrawer& drawer)
{
    if (m_rectMode)
        PaintRectangles(drawer);
    else
        YDescriptionKnob::Paint(drawer);
}

void YDescriptionMultiSwitch::PaintRectangles(YDrawer& drawer)
{
    const int32_t n = m_frameCount;
    const int32_t w = GetWidth(), h = GetHeight();
    if (n <= 0)
        return;
    const double v = GetPaintPosition();
    const int32_t s = RoundedInt32(m_spacing * m_scaleX);
    // One extra gap is added so that the gap after the last rectangle falls outside the control.
    // With width 100, gap 4 and n = 2 the extent is 104, giving 0 to 47 and 52 to 99.
    const int32_t extent = (m_vertical ? h : w) + s;
    const int32_t radius = RoundedInt32(m_cornerRadius * m_scaleX);
    for (int32_t i = 0; i < n; ++i)
    {
        // A single rectangle needs its own test: (n - 1) * v would be 0 for every value and it
        // would look selected all the time.
        const bool selected = n == 1 ? v >= 0.5 : i == RoundedInt32((n - 1) * v);
        YRect r{0, 0, w - 1, h - 1};
        if (n >= 2)
        {
            // Positions separated by s pixels along the switch's axis.
            const int32_t from = static_cast<int32_t>(int64_t{i} * extent / n);
            const int32_t to = static_cast<int32_t>(int64_t{i + 1} * extent / n) - s - 1;
            (m_vertical ? r.top : r.left) = from;
            (m_vertical ? r.bottom : r.right) = to;
        }
        const int32_t k = selected ? 1 : 0;
        const YColor c = m_rectColor[k];
        const uint8_t a = CombineAlpha(c.Alpha(), m_rectAlpha[k]);
        // A fill strength of 0 draws the outline alone and 255 the fill alone; values between draw
        // a fainter fill with the outline over it at the undimmed alpha a.
        if (m_filled[k] != 0)
        {
            YRect fill = r;
            drawer.FillRoundRectangle(fill, radius, ColorWithAlpha(c, CombineAlpha(a, m_filled[k])), kAlphaBlend);
        }
        if (m_filled[k] != 255)
            drawer.RoundRectangle(r, radius, ColorWithAlpha(c, a), kAlphaBlend);
    }
}
