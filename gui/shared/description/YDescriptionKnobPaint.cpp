/*
 * Paints the knob in layers from one position between 0 and 1. Paint obtains that position and the
 * origin, sets the filler's clip, and then draws strip, arc, turned image, highlight and units
 * text, each later layer over the earlier ones. The layers share the bitmap alpha and the image's
 * own alpha from Choose, while the units text has its own colours and depth. Painting may also
 * rewrite the frame count, when that count was derived from the strip's proportions.
 */
#include "gui/shared/description/YDescriptionKnob.h"

#include "foundation/core/YClampedCast.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/raster/YBitmap.h"
#include "gui/shared/description/YDescriptionAttributes.h"
#include "parameters/base/YParameter.h"
#include "parameters/values/YValue.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace
{
constexpr int32_t kAlphaBlend = static_cast<int32_t>(YBlendMode::AlphaBlend);

YRect WholeOf(const YBitmap& bitmap)
{
    // Rectangles here include their right and bottom edges, hence the - 1: a bitmap of 64 x 64 is
    // 0, 0, 63, 63.
    return YRect{0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1};
}

// The table's entry for position v: index round((n - 1) x v) of n entries.
int32_t EntryAt(const YArray<int32_t>& table, double v)
{
    // The table must not be empty, or the upper limit of the clamp would fall below the lower one.
    // With 5 entries, position 0.6 gives 4 x 0.6 = 2.4 and so entry 2.
    const int32_t n = table.Count();
    const int32_t i = std::clamp(RoundedInt32((n - 1) * v), 0, n - 1);
    return table[i];
}
} // namespace

double YDescriptionKnob::GetPaintPosition()
{
    // Also covers a missing value, so the value can be used below without a test.
    if (ShowsPressedState())
        return (GetState() & kVisualPressed) != 0 ? 1.0 : 0.0;
    return SafePosition(m_value->GetNormalizedQuantized());
}

YRect YDescriptionKnob::GetFillerRect(double v) const
{
    const int32_t w = GetWidth(), h = GetHeight();
    YRect r{0, 0, w - 1, h - 1};
    // A single entry is a marker whose number is not used: the edge then moves smoothly over the
    // control's own size. Longer tables hold image pixels, which is why their entries are
    // multiplied by the image scale.
    if (m_fillerX.Count() > 0)
    {
        const int32_t e = m_fillerX.Count() == 1 ? RoundedInt32((w - 1) * (1.0 - v))
                                                 : RoundedInt32(EntryAt(m_fillerX, v) * m_scaleX);
        (m_fillerInverted ? r.left : r.right) = e;
    }
    // With one entry and a height of 101, position 0.25 puts the top at 75, so rows 75 to 100
    // show. With the table 400, 300, 200, 100, 0 and a scale of 0.5 the same position picks 300
    // and gives 150.
    if (m_fillerY.Count() > 0)
    {
        // Not inverted the filled part grows from the bottom as the value rises.
        const int32_t e = m_fillerY.Count() == 1 ? RoundedInt32((h - 1) * (1.0 - v))
                                                 : RoundedInt32(EntryAt(m_fillerY, v) * m_scaleY);
        (m_fillerInverted ? r.bottom : r.top) = e;
    }
    return r;
}

void YDescriptionKnob::Paint(YDrawer& drawer)
{
    if (!m_image.HasImages() && !m_rotated.HasImages() && !m_arc.HasImages() && !m_highlight.HasImages() &&
        !m_unitsInside)
    {
        // Nothing of its own to show: the value button's plain look.
        YValueButton::Paint(drawer);
        return;
    }
    if (GetWidth() <= 0 || GetHeight() <= 0 || !IsShownInTree())
        return;
    const double v = GetPaintPosition();
    // Without a value the arc and the highlight start from position 0.
    const double origin = m_value != nullptr ? SafePosition(m_value->GetNormalizedOrigin()) : 0.0;
    // Declared outside the block so that the clip lasts until Paint returns and covers every
    // layer, the units text included.
    std::optional<YClipGuard> clip;
    if (m_fillerX.Count() > 0 || m_fillerY.Count() > 0)
    {
        const YRect r = GetFillerRect(v);
        if (r.IsEmpty())
            return;
        clip.emplace(drawer, r, true);
        if (clip->IsEmpty())
            return;
    }
    const bool enabled = IsEnabledInTree();
    if (m_image.HasImages())
        PaintStrip(drawer, v, enabled);
    if (m_arc.HasImages())
        PaintArc(drawer, v, origin, enabled);
    if (m_rotated.HasImages())
        PaintRotated(drawer, v, enabled);
    // Rectangles include both edges, so a value on its origin would still give a band one pixel
    // thick; the threshold suppresses it.
    if (m_highlight.HasImages() && std::fabs(origin - v) >= 0.001)
        PaintHighlight(drawer, v, origin, enabled);
    PaintUnits(drawer, enabled);
}

// Draws the frame for the position or, when blending, the two neighbouring frames over each other.
void YDescriptionKnob::PaintStrip(YDrawer& drawer, double v, bool enabled)
{
    uint8_t a = 255;
    YImageSet& set = m_image.Choose(enabled, m_textStyle.GetDisabledAlpha(), a);
    const bool noCorner = m_corner.x == 0 && m_corner.y == 0;
    const YBitmap& b = *set.GetForSize(GetWidth(), noCorner);
    if (m_countDerived)
    {
        // The count follows the size variant drawn: square frames.
        const int32_t count = b.GetWidth() > 0 ? b.GetHeight() / b.GetWidth() : 1;
        m_frameCount = count < 2 ? 1 : count;
    }
    // Guards the division below.
    const int32_t count = std::max(m_frameCount, 1);
    // Rows left over by the integer division lie at the bottom of the bitmap and are not drawn.
    const int32_t f = b.GetHeight() / count;
    const YRect dest{0, 0, GetWidth() - 1, GetHeight() - 1};
    const auto paintFrame = [&](int32_t i, uint8_t alpha) {
        const YRect part{0, i * f, b.GetWidth() - 1, i * f + f - 1};
        drawer.PaintBitmapLayout(dest, b, part, m_corner, 0, 0, 0, alpha, kAlphaBlend, m_scaleX);
    };
    // Position in frames: 11 frames at 0.34 give 3.4, which is frame 3 without blending.
    const double p = (count - 1) * v;
    const uint8_t alpha = CombineAlpha(m_bitmapAlpha, a);
    // A single frame (the reader refuses blending on one; a smaller size variant may still have
    // one) is drawn as it is.
    if (!m_blend || count < 2)
    {
        paintFrame(std::clamp(RoundedInt32(p), 0, count - 1), alpha);
        return;
    }
    // Stops one short of the last frame so that i + 1 exists. With 11 frames at position 1, i is 9
    // and the last frame is laid over it with a weight of 255.
    const int32_t i = std::min(static_cast<int32_t>(p), count - 2);
    paintFrame(i, alpha);
    // The lower frame is drawn first at full strength and the next one over it by the fraction:
    // 3.4 gives 0.4 x 255 = 102. Multiplying by a + 1 and shifting by 8 leaves 102 unchanged when
    // a is 255.
    const uint32_t q = static_cast<uint32_t>(RoundedInt32((p - i) * 255.0)) & 0xFFu;
    paintFrame(i + 1, CombineAlpha(m_bitmapAlpha, (q * (uint32_t{a} + 1)) >> 8));
}

void YDescriptionKnob::PaintArc(YDrawer& drawer, double v, double origin, bool enabled)
{
    uint8_t a = 255;
    YImageSet& set = m_arc.Choose(enabled, m_textStyle.GetDisabledAlpha(), a);
    const YBitmap& b = *set.GetForSize(GetWidth(), true);
    // Angles clockwise from straight down: value 0 lies the base angle past the bottom.
    const double span = 2.0 * std::numbers::pi - 2.0 * m_baseAngle;
    double a0 = m_baseAngle + span * origin;
    double a1 = m_baseAngle + span * v;
    if (m_alwaysShowArc)
    {
        // Gives the arc some extent even when the value sits on its origin. Each end moves out by
        // a quarter turn divided by the width: 1 degree for a knob 90 wide. Here the ends are also
        // put in order; without the flag a0 may exceed a1.
        const double widen = (std::numbers::pi / 2.0) / GetWidth();
        const double lo = std::min(a0, a1) - widen, hi = std::max(a0, a1) + widen;
        a0 = lo;
        a1 = hi;
    }
    const YRect dest{0, 0, GetWidth() - 1, GetHeight() - 1};
    drawer.StretchBltArc(dest, b, WholeOf(b), a0, a1, CombineAlpha(m_bitmapAlpha, a), kAlphaBlend);
}

// Turns the whole image about the same sweep as the arc: with a base angle of 40 degrees, position
// 0.5 gives -280 x 0.5 = -140 degrees.
void YDescriptionKnob::PaintRotated(YDrawer& drawer, double v, bool enabled)
{
    uint8_t a = 255;
    YImageSet& set = m_rotated.Choose(enabled, m_textStyle.GetDisabledAlpha(), a);
    const YBitmap& b = *set.GetForSize(GetWidth(), true);
    // The image shows value 0; a negative angle turns it clockwise on screen by the sweep x v.
    const auto angle = static_cast<float>((2.0 * m_baseAngle - 2.0 * std::numbers::pi) * v);
    const YRect dest{0, 0, GetWidth() - 1, GetHeight() - 1};
    drawer.RotatedBlt(dest, b, WholeOf(b), angle, CombineAlpha(m_bitmapAlpha, a), kAlphaBlend);
}

void YDescriptionKnob::PaintHighlight(YDrawer& drawer, double v, double origin, bool enabled)
{
    uint8_t a = 255;
    YImageSet& set = m_highlight.Choose(enabled, m_textStyle.GetDisabledAlpha(), a);
    const YBitmap& b = *set.GetForSize(GetWidth(), m_corner.x == 0 && m_corner.y == 0);
    // Ordered because the value may lie on either side of its origin.
    const double lo = std::min(v, origin), hi = std::max(v, origin);
    const int32_t w = GetWidth(), h = GetHeight();
    const int32_t bw = b.GetWidth(), bh = b.GetHeight();
    YRect part, dest;
    // The bitmap's shape chooses the direction; a square one counts as vertical.
    if (bw > bh)
    {
        part = YRect{RoundedInt32(lo * (bw - 1)), 0, RoundedInt32(hi * (bw - 1)), bh - 1};
        // Source and target come from the same two positions, each in its own pixels, so the band
        // stays aligned at any scale. From 0.25 to 0.75, a bitmap 201 wide gives 50 to 150 and a
        // control 101 wide gives 25 to 75.
        dest = YRect{RoundedInt32(lo * (w - 1)), 0, RoundedInt32(hi * (w - 1)), h - 1};
    }
    else
    {
        // Vertical bands are measured from the bottom.
        part = YRect{0, (bh - 1) - RoundedInt32(hi * (bh - 1)), bw - 1, (bh - 1) - RoundedInt32(lo * (bh - 1))};
        dest = YRect{0, (h - 1) - RoundedInt32(hi * (h - 1)), w - 1, (h - 1) - RoundedInt32(lo * (h - 1))};
    }
    drawer.PaintBitmapLayout(dest, b, part, m_corner, 0, 0, 0, CombineAlpha(m_bitmapAlpha, a), kAlphaBlend,
                             m_scaleX);
}

void YDescriptionKnob::PaintUnits(YDrawer& drawer, bool enabled)
{
    if (!m_unitsInside)
        return;
    // A drag of the followed control counts as a drag of this knob, both for showing the text and
    // for its depth.
    const bool dragged = IsDragging() || (m_followed != nullptr && m_followed->IsDragging());
    if (m_unitsInsideWhenDragging && !dragged)
        return;
    YString text;
    // A text source takes precedence even when its text is empty; the value's text is not used in
    // its place.
    if (m_textSource != nullptr)
        text = m_textSource->GetDisplayText();
    else if (m_value != nullptr)
        text = m_value->GetDisplayText();
    if (text.IsEmpty())
        return;
    // Set on each paint, before the font and layout are fetched, so a changed scale takes effect
    // with the next painting.
    m_textStyle.SetScale(m_scaleX, m_scaleY);
    const uint8_t depth = dragged ? 255 : m_unitsDepth;
    uint8_t textAlpha = CombineAlpha(m_unitsColor.Alpha(), depth);
    uint8_t backgroundAlpha = CombineAlpha(m_unitsBackground.Alpha(), depth);
    if (!enabled)
    {
        textAlpha = CombineAlpha(textAlpha, m_textStyle.GetDisabledAlpha());
        backgroundAlpha = CombineAlpha(backgroundAlpha, m_textStyle.GetDisabledAlpha());
    }
    const YPoint shift = m_textStyle.GetShift();
    const int32_t ox = RoundedInt32(shift.x * m_scaleX), oy = RoundedInt32(shift.y * m_scaleY);
    const int32_t bx = RoundedInt32(m_unitsBorder.x * m_scaleX), by = RoundedInt32(m_unitsBorder.y * m_scaleY);
    // The shift moves the whole rectangle, while the border narrows it from both sides. A width of
    // 100 with shift 3 and border 5 runs from 8 to 97.
    YRect rect{ox + bx, oy + by, GetWidth() - 1 + ox - bx, GetHeight() - 1 + oy - by};
    if (backgroundAlpha != 0)
        drawer.FillRectangle(rect, ColorWithAlpha(m_unitsBackground, backgroundAlpha), kAlphaBlend);
    if (textAlpha != 0)
        drawer.AlignedTextOut(m_textStyle.GetFont(), rect, m_textStyle.TransformText(text), m_textStyle.GetLayout(),
                              ColorWithAlpha(m_unitsColor, textAlpha), kAlphaBlend);
}
