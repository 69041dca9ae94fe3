/*
 * Draws a gauge as a bar that runs from a middle value to the current one, with an optional frame
 * and a mark at the middle. All positions go through one mapping from values to columns. The
 * selection flag is ignored.
 */
#include "graphics/stml/YStmlIndicator.h"

#include "graphics/drawer/YDrawer.h"

#include <algorithm>
#include <cmath>

namespace
{
const YHashedName kColor = YHashedName::FromLiteral("color");
const YHashedName kBorderColor = YHashedName::FromLiteral("bordercolor");
const YHashedName kValue = YHashedName::FromLiteral("value");
const YHashedName kMin = YHashedName::FromLiteral("min");
const YHashedName kMax = YHashedName::FromLiteral("max");
const YHashedName kMiddle = YHashedName::FromLiteral("middle");
} // namespace

void YStmlIndicator::ParseAttributes(const YStmlAttributes& attributes)
{
    ParseBoxAttributes(attributes);
    for (const YStmlAttribute& a : attributes)
    {
        if (Is(a, kColor))
            color = ParseHexColor(a.value);
        else if (Is(a, kBorderColor))
            borderColor = ParseHexColor(a.value);
        else if (Is(a, kValue))
            value = a.value.GetString().ToDouble();
        else if (Is(a, kMin))
            min = a.value.GetString().ToDouble();
        else if (Is(a, kMax))
            max = a.value.GetString().ToDouble();
        else if (Is(a, kMiddle))
            middle = a.value.GetString().ToDouble();
    }
}

YSize YStmlIndicator::GetNaturalSize(YStmlPaintContext&)
{
    return YSize{1, 1};
}

void YStmlIndicator::PaintContent(YStmlPaintContext& ctx, const YRect& rect, bool)
{
    // An empty range has no bar position: (v - min) / (max - min) would divide by zero.
    const double range = max - min;
    // An infinite value may pass, since it is clamped to the range later; NaN would survive that
    // clamp and has to stop here.
    if (rect.IsEmpty() || !(range != 0) || !std::isfinite(range) || !std::isfinite(middle) || std::isnan(value))
        return;
    const double span = double(int64_t(rect.right) - rect.left);
    const auto pos = [&](double v) {
        // Columns 10 to 110 with min 0 and max 50 put 25 at 10 + 25 x 100 / 50 = 60. The limits
        // are applied before the integer conversion, which is undefined for doubles out of range;
        // middle arrives here unclamped.
        const double offset = std::trunc((v - min) * span / range);
        return YRect::Held(int64_t(rect.left) + int64_t(std::clamp(offset, -4.0e9, 4.0e9)));
    };
    const int32_t pm = pos(middle);
    if (color.Alpha() != 0)
    {
        // A min above max is allowed and mirrors the gauge, but std::clamp needs its bounds in
        // order.
        const double lo = std::min(min, max), hi = std::max(min, max);
        const int32_t pv = pos(std::clamp(value, lo, hi));
        // Sorting both pairs lets the bar grow left when the value lies on that side of middle;
        // FillShadedGradient would skip a reversed rectangle.
        YRect bar{std::min(pm, pv), std::min(rect.top + 1, rect.bottom - 1), std::max(pm, pv),
                  std::max(rect.top + 1, rect.bottom - 1)};
        FillShadedGradient(*ctx.drawer, bar, color);
    }
    if (borderColor.Alpha() != 0)
    {
        YColor c;
        ctx.drawer->AdjustStyleColor(c, borderColor);
        YRect shrunk{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        if (shrunk.IsEmpty())
            return;
        YRect outline = shrunk;
        ctx.drawer->Rectangle(outline, c, 1);
        // The mark is three columns wide, stays one row inside the frame at top and bottom, and is
        // drawn last so that it covers the bar.
        YRect mark{pm - 1, shrunk.top + 1, pm + 1, shrunk.bottom - 1};
        if (!mark.IsEmpty())
            ctx.drawer->FillRectangle(mark, c, 1);
    }
}
