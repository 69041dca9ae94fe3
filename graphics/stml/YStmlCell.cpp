/*
 * Lays out and paints a table cell: stacked children inside an equal inset on all four sides, made
 * of padding and border. The stacking itself comes from the container base, and this code adds the
 * inset to its results. Layout must run before Paint, which uses the stored layout height to place
 * the content vertically.
 */
#include "graphics/stml/YStmlCell.h"

#include "graphics/drawer/YDrawer.h"

#include <algorithm>

namespace
{
const YHashedName kWidth = YHashedName::FromLiteral("width");
const YHashedName kValign = YHashedName::FromLiteral("valign");
const YHashedName kPadding = YHashedName::FromLiteral("padding");
const YHashedName kBorder = YHashedName::FromLiteral("border");
const YHashedName kAutosize = YHashedName::FromLiteral("autosize");
const YHashedName kBorderAlpha = YHashedName::FromLiteral("borderalpha");
} // namespace

void YStmlCell::ParseAttributes(const YStmlAttributes& attributes)
{
    for (const YStmlAttribute& a : attributes)
    {
        if (Is(a, kWidth))
            width = ParseSize(a.value);
        else if (Is(a, kValign))
            valign = ParsePlacement(a.value, true);
        else if (Is(a, kPadding))
            padding = static_cast<int16_t>(ParseDecimal(a.value));
        else if (Is(a, kBorder))
            border = static_cast<int16_t>(ParseDecimal(a.value));
        else if (Is(a, kAutosize))
            autosize = static_cast<uint8_t>(ParseDecimal(a.value)) != 0;
        else if (Is(a, kBorderAlpha))
            borderAlpha = ParseHexByte(a.value);
    }
    // The loop above skips names it does not know, so the whole list can be passed on for the
    // background.
    ParseBackgroundAttributes(attributes);
}

int32_t YStmlCell::Inset(YStmlPaintContext& ctx) const
{
    // The horizontal scale serves the top and bottom insets too. Each part is scaled by itself, as
    // in the minimum sizes, so that rounding gives the same sum.
    return ctx.drawer->ScaleX(padding) + ctx.drawer->ScaleX(border);
}

int32_t YStmlCell::Layout(YStmlPaintContext& ctx, YSize available)
{
    const int64_t i = Inset(ctx);
    const int64_t d = available.height - 2 * i;
    int64_t used = 0;
    // Each child is offered what the earlier ones left. With 100 offered and an inset of 5, d is
    // 90; after a child of 30 the next is offered 60.
    for (int32_t k = 0; k < children.Count(); ++k)
        used += children[k]->Layout(ctx, YSize{YRect::Held(available.width - 2 * i), YRect::Held(d - used)});
    layoutHeight = YRect::Held(2 * i + std::min(d, used));
    return layoutHeight;
}

int32_t YStmlCell::MeasureHeight(YStmlPaintContext& ctx, int32_t width, int32_t& neededWidth)
{
    const int64_t i = Inset(ctx);
    int32_t widest = 0;
    const int32_t height = YStmlContainer::MeasureHeight(ctx, width, widest);
    neededWidth = YRect::Held(2 * i + widest);
    return YRect::Held(height + 2 * i);
}

int32_t YStmlCell::GetMinWidth(YStmlPaintContext& ctx)
{
    int64_t m = YStmlContainer::GetMinWidth(ctx);
    // A pixel or metric width raises the content's minimum before the insets are added, so the
    // request does not include padding or border.
    if (width.kind == YStmlSize::kMetric)
        m = std::max<int64_t>(m, ctx.drawer->GetStyleMetric(width.metric));
    else if (width.kind == YStmlSize::kPixels)
        m = std::max<int64_t>(m, ctx.drawer->ScaleX(width.value));
    return YRect::Held(m + 2 * int64_t(ctx.drawer->ScaleX(border)) + 2 * int64_t(ctx.drawer->ScaleX(padding)));
}

int32_t YStmlCell::GetMinHeight(YStmlPaintContext& ctx)
{
    return YRect::Held(int64_t(YStmlContainer::GetMinHeight(ctx)) + 2 * int64_t(ctx.drawer->ScaleX(border)) +
                       2 * int64_t(ctx.drawer->ScaleX(padding)));
}

void YStmlCell::Paint(YStmlPaintContext& ctx, const YRect& rect, bool selected)
{
    YRect background = rect;
    const bool s = PaintBackground(ctx, background, selected, ctx.drawer->ScaleX(border), borderAlpha);
    const int64_t i = Inset(ctx);
    const YRect inner{YRect::Held(rect.left + i), YRect::Held(rect.top + i), YRect::Held(rect.right - i),
                      YRect::Held(rect.bottom - i)};
    // One less than the content height, so top + t is its last row. For rows 0 to 49, an inset of
    // 5 and a layout height of 30, t is 19: bottom placement starts at 44 - 19 = 25, centring at
    // 31 / 2 = 15.
    const int64_t t = int64_t(layoutHeight) - 2 * i - 1;
    int64_t top = inner.top;
    if (valign == 2)
        top = std::max<int64_t>(inner.top, inner.bottom - t);
    else if (valign == 1)
    {
        const int64_t c = (int64_t(rect.top) + rect.bottom - t + 1) / 2;
        // Content taller than the inner area starts at its top edge instead of running up into the
        // border.
        top = c > inner.top ? c : inner.top;
    }
    PaintChildren(ctx, inner.left, YRect::Held(top), inner.right, s);
}
