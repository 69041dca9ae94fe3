/*
 * Shows the current item of a value as text over a colour and an image, and lets the user change
 * it. A left press either steps the value, when it falls in a zone at an edge, or opens the item
 * chooser; in click-switch mode left and right presses cycle through the items instead. The wheel
 * and the arrow keys step the value too. Changes made directly here end in Changed, which runs the
 * change handlers, and events not consumed go on to the value control.
 */
#include "gui/shared/description/YDescriptionMenuSelector.h"

#include "foundation/containers/YVariant.h"
#include "foundation/core/YClampedCast.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YPen.h"
#include "graphics/image/YNamedImage.h"
#include "graphics/raster/YColorAdjustment.h"
#include "gui/controls/YControlEvent.h"
#include "gui/shared/description/YDescriptionAttributes.h"
#include "parameters/values/YValue.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cstdint>

namespace
{
using E = YControlEvent;

constexpr int32_t kAlphaBlend = static_cast<int32_t>(YBlendMode::AlphaBlend);
constexpr int32_t kCursorArrow = 0, kCursorLink = 4;
constexpr int32_t kKeyEnter = 13, kKeyUp = 38, kKeyDown = 40;
constexpr uint8_t kModifiers = E::kControl | E::kAlt | E::kShift;

/// The part of an item text after its category (the text up to the first " # "); the whole text
/// when it has none.
YString WithoutCategory(const YString& text)
{
    // " # " holds no letter, so the search ignoring case finds exactly it.
    const int32_t at = text.FindNoCase(YString::FromLiteral(" # "), 0);
    // Skips the three characters of the separator. Later separators stay: "A # B # C" gives "B #
    // C".
    return at < 0 ? text : text.Mid(at + 3, INT32_MAX);
}
} // namespace

YDescriptionMenuSelector::YDescriptionMenuSelector(YControl* parent, const YString& id, YValue* value, bool owns)
    : YValueControl(parent, id, value, owns, nullptr, false)
{
    SetControlType(kTypeNoBackground);
}

YDescriptionMenuSelector::~YDescriptionMenuSelector() = default;

void YDescriptionMenuSelector::ReadDescription(YXMLNode& element, YObjectDictionary<YNamedImage>* images)
{
    m_textStyle.ReadDescription(element);
    YColorAdjustment adjustment;
    adjustment.Store(YStoreContext{0, &element});
    m_image.Load(element, "image", "imagedisabled", images, adjustment);
    YPoint size{0, 0};
    // An image fixes the size. Without one the "size" attribute is required.
    if (m_image.HasImages())
        size = YPoint{m_image.Largest().GetWidth(), m_image.Largest().GetHeight()};
    else
        ReadPointAttribute(element.GetRequiredAttribute(YXMLAttributeKey::FromLiteral("size")).GetString(), size);
    SetSize(size.x, size.y);
    // The member's present colour is also the fallback, so a missing attribute changes nothing.
    ReadColorAttribute(element, m_backgroundColor, "colorbg", m_backgroundColor);
    ReadPointAttribute(element, m_corner, "corner", YPoint{0, 0});
    ReadPointAttribute(element, m_contentCorner, "contentcorner", YPoint{0, 0});
    // These two are the click zones used by ZoneAt. The drawn arrows have their own measures,
    // "arroww" and "arrowh", so arrows can be shown without zones and zones can work without
    // arrows.
    m_zone = YPoint{ReadIntAttribute(element, "arrowwidth", 0), ReadIntAttribute(element, "arrowheight", 0)};
    m_disabledAlpha = static_cast<uint8_t>(ReadDisabledAlpha(element));
    // The same alpha is kept twice: the style applies it to the text, and the member serves the
    // background, the image and the arrows.
    m_textStyle.SetDisabledAlpha(m_disabledAlpha);
    m_bitmapAlpha = static_cast<uint8_t>(ReadIntAttribute(element, "bitmapalpha", 255));
    m_showArrows = ReadIntAttribute(element, "showarrows", 0) != 0;
    m_clickSwitch = ReadIntAttribute(element, "clickswitch", 0) != 0;
    m_hideCategory = ReadIntAttribute(element, "hidecategory", 0) != 0;
    if (m_showArrows)
    {
        ReadColorAttribute(element, m_arrowColor, "arrowcolor", YColor{0u});
        ReadColorAttribute(element, m_arrowFillColor, "arrowfillcolor", YColor{0u});
        m_arrowX = ReadIntAttribute(element, "arrowx", 0);
        m_arrowWidth = ReadIntAttribute(element, "arroww", 0);
        m_arrowHeight = ReadIntAttribute(element, "arrowh", 0);
    }
    // An extra factor on top of the editor's scale, used for the image and for the inset of the
    // text.
    m_resize = HasAttribute(element, "resize") ? element.GetAttribute().GetDouble() : 1.0;
}

void YDescriptionMenuSelector::Paint(YDrawer& drawer)
{
    const int32_t w = GetWidth(), h = GetHeight();
    if (w <= 0 || h <= 0)
        return;
    const bool enabled = IsEnabledInTree();
    // Meant for the background colour and the arrows. The image and the text are given the enabled
    // state and work out their own dimming.
    const uint8_t a = enabled ? 255 : m_disabledAlpha;
    PaintBackgroundColor(drawer, w, h, m_backgroundColor, a);
    if (m_image.HasImages())
        m_image.PaintBackground(drawer, w, h, m_corner, m_resize * m_scaleX, m_bitmapAlpha, enabled, m_disabledAlpha);
    if (m_value != nullptr)
    {
        YString text = m_value->GetDisplayText();
        if (!text.IsEmpty())
        {
            // Removed before the style transforms the text, so that the separator is looked for in
            // the value's original wording.
            if (m_hideCategory)
                text = WithoutCategory(text);
            // The inset of the content corner on each side; the style adds its own shift.
            const int32_t inset = RoundedInt32(m_contentCorner.x * m_scaleX * m_resize);
            // The right edge is inclusive: with an inset of 6 and a width of 100 the text runs
            // from 6 to 93.
            m_textStyle.DrawText(drawer, YRect{inset, 0, w - inset - 1, h - 1}, m_textStyle.TransformText(text),
                                 enabled, m_scaleX, m_scaleY);
        }
    }
    if (m_showArrows)
        PaintArrows(drawer, a);
}

// Draws two mirrored triangles at mid-height.
void YDescriptionMenuSelector::PaintArrows(YDrawer& drawer, uint8_t alpha)
{
    const int32_t ax = RoundedInt32(m_arrowX * m_scaleX), aw = RoundedInt32(m_arrowWidth * m_scaleX);
    const int32_t ah = RoundedInt32(m_arrowHeight * m_scaleY), cy = (GetHeight() - 1) / 2;
    // Mirrors the left tip: with a width of 100, an offset of 5 and an arrow width of 6, the left
    // arrow spans 5 to 11 and the right one 88 to 94.
    const int32_t right = GetWidth() - 1 - ax;
    const uint8_t fill = CombineAlpha(m_arrowFillColor.Alpha(), alpha);
    const uint8_t outline = CombineAlpha(m_arrowColor.Alpha(), alpha);
    const YPen pen{ColorWithAlpha(m_arrowColor, outline), 1, kAlphaBlend};
    // Tips at the sides, bases towards the middle.
    const YPoint triangles[2][3] = {{{ax, cy}, {ax + aw, cy - ah}, {ax + aw, cy + ah}},
                                    {{right, cy}, {right - aw, cy - ah}, {right - aw, cy + ah}}};
    for (const auto& t : triangles)
    {
        // Fill and outline are independent; either is left out when its combined alpha is 0.
        if (fill != 0)
            drawer.FillTriangle(t[0], t[1], t[2], ColorWithAlpha(m_arrowFillColor, fill), kAlphaBlend);
        if (outline != 0)
        {
            drawer.Line(t[0], t[1], pen);
            drawer.Line(t[1], t[2], pen);
            drawer.Line(t[2], t[0], pen);
        }
    }
}

// Returns -1 for a step back, 1 for a step forward and 0 for the middle. A positive zone height
// takes precedence, and the width is then ignored.
int32_t YDescriptionMenuSelector::ZoneAt(YPoint point) const noexcept
{
    if (m_zone.y > 0)
    {
        // Measured from the bottom: the lower zone steps back, the upper one forward.
        const int32_t c = RoundedInt32(m_zone.y * m_scaleY), d = GetHeight() - point.y;
        return d < c ? -1 : (d > GetHeight() - c ? 1 : 0);
    }
    const int32_t c = RoundedInt32(m_zone.x * m_scaleX), d = point.x;
    // Without zones the whole control is the middle, so a press anywhere opens the chooser.
    if (c <= 0)
        return 0;
    return d < c ? -1 : (d > GetWidth() - c ? 1 : 0);
}

int32_t YDescriptionMenuSelector::GetCursor(int32_t x, int32_t y)
{
    return ZoneAt(YPoint{x, y}) != 0 ? kCursorLink : kCursorArrow;
}

// To be called after the value has been altered, so that Actualise and then the change handlers
// meet the new state.
void YDescriptionMenuSelector::Changed()
{
    Actualise();
    ExecuteOnChange(*this);
}

void YDescriptionMenuSelector::Cycle(int32_t direction)
{
    if (m_value == nullptr)
        return;
    // The current index as the normalised position gives it, then one further, wrapping.
    const int32_t n = m_value->GetStepCount();
    // With 5 items a normalised position of 0.5 is index 2. Fewer than two items always give index
    // 0.
    const int32_t current = n >= 2 ? RoundedInt32((n - 1) * m_value->GetNormalized()) : 0;
    // At least 1, so the remainder below never divides by zero.
    const int32_t count = std::max(n, 1);
    // The remainder of a negative number is negative in C++, hence the second round: from item 0
    // of 5, direction -1 gives -1, then 4.
    const int32_t next = ((current + direction) % count + count) % count;
    m_value->SelectStep(next);
    Changed();
}

int32_t YDescriptionMenuSelector::OnEvent(YControlEvent& event)
{
    const bool modifier = (event.modifiers & kModifiers) != 0;
    // Whether Enter may open the chooser: there must be a value with steps and no maximum value
    // beside it.
    const bool listed = m_value != nullptr && m_maxValue == nullptr && m_value->GetStepCount() > 0;
    switch (event.kind)
    {
    case E::kLeftDown:
    case E::kLeftDoubleClick:
    {
        // A press with Control, Alt or Shift is left to the value control.
        if (modifier)
            break;
        // In this mode the zones play no part in a press, although ZoneAt still decides the
        // cursor.
        if (m_clickSwitch)
        {
            Cycle(1);
            return 1;
        }
        // The event carries window coordinates, while ZoneAt expects those of the control.
        const int32_t zone = ZoneAt(YPoint{event.x - GetWindowX(), event.y - GetWindowY()});
        if (zone == 0)
            ShowItemChooser();
        else if (m_value != nullptr)
        {
            m_value->Step(zone, 0);
            Changed();
        }
        return 1;
    }
    case E::kRightDown:
        if (m_clickSwitch)
            Cycle(-1);
        else
            ResetOrShowMenu(&event);
        return 1;
    // Consumed to match the press, which is consumed in both modes.
    case E::kRightUp:
        return 1;
    case E::kWheel:
    {
        if (modifier)
            break;
        // The wheel event is consumed even when the value did not move, but the handlers run only
        // when StepFine reports a change.
        const int32_t k = WheelNotches(event.code);
        if (m_value != nullptr && m_value->StepFine(k))
            Changed();
        return 1;
    }
    case E::kKeyDown:
        if (event.code == kKeyEnter)
        {
            if (!listed)
                break;
            ShowItemChooser();
            return 1;
        }
        if (event.code == kKeyUp || event.code == kKeyDown)
        {
            // Up steps forward and down steps back. The key is consumed even without a value or at
            // a value that did not move.
            if (m_value != nullptr && m_value->Step(event.code == kKeyUp ? 1 : -1, 0))
                Changed();
            return 1;
        }
        break;
    case E::kKeyUp:
        // Mirrors the key presses consumed above, so that the value control does not get a release
        // whose press it never saw.
        if (event.code == kKeyUp || event.code == kKeyDown || (event.code == kKeyEnter && listed))
            return 1;
        break;
    default:
        break;
    }
    return YValueControl::OnEvent(event);
}
