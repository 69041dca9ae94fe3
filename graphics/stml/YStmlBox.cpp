/*
 * Sizes, places and paints a fixed-size box, leaving the natural size and the content to derived
 * classes. Attribute parsing fills in the requested size and the placement. Layout and measuring
 * report heights based on the natural size, while painting works out the final extent from the
 * rectangle it is handed, since a percentage has nothing to refer to before that. Rectangles have
 * inclusive edges.
 */
#include "graphics/stml/YStmlBox.h"

#include "graphics/drawer/YDrawer.h"

#include <algorithm>

namespace
{
const YHashedName kWidth = YHashedName::FromLiteral("width");
const YHashedName kHeight = YHashedName::FromLiteral("height");
const YHashedName kAlign = YHashedName::FromLiteral("align");
const YHashedName kValign = YHashedName::FromLiteral("valign");

// The extent of a box along one side of a rectangle of span pixels: the requested length (a
// metric, a percentage of span, or scaled pixels, each held to span) when it is larger than the
// natural one.
int64_t Requested(YDrawer& drawer, const YStmlSize& size, int64_t span, int64_t natural, bool vertical)
{
    // Zero pixels or zero percent means no request. A metric is chosen by size.metric, so its
    // value field is not tested.
    if (size.value == 0 && size.kind != YStmlSize::kMetric)
        return natural;
    int64_t r = 0;
    if (size.kind == YStmlSize::kMetric)
        r = std::min<int64_t>(span, drawer.GetStyleMetric(size.metric));
    else if (size.kind == YStmlSize::kPercent)
        r = int64_t(size.value) * span / 100;
    else
        r = std::min<int64_t>(span, vertical ? drawer.ScaleY(size.value) : drawer.ScaleX(size.value));
    // A natural extent larger than the request wins: 50 percent of a span of 200 is 100, but a
    // natural 120 stays 120.
    return std::max(natural, r);
}

// Where a box of extent n starts in [first, last]: 0 at first, 1 centred, 2 flush with last.
int64_t Place(int32_t placement, int64_t first, int64_t last, int64_t n)
{
    // A box that fills or exceeds the range starts at first, so what does not fit is cut at the
    // far end only.
    if (n >= last - first + 1)
        return first;
    if (placement == 2)
        return last - n + 1;
    // With first 10, last 19 and n 4 this gives 26 / 2 = 13: the box covers 13 to 16 with three
    // pixels free on either side.
    if (placement == 1)
        return (first + last - n + 1) / 2;
    return first;
}
} // namespace

YSize YStmlBox::GetNaturalSize(YStmlPaintContext&)
{
    return YSize{};
}

void YStmlBox::PaintContent(YStmlPaintContext&, const YRect&, bool) {}

int32_t YStmlBox::Layout(YStmlPaintContext& ctx, YSize)
{
    int32_t h = GetNaturalSize(ctx).height;
    // A percentage height does not count here; it takes effect only in Paint.
    if (height.kind == YStmlSize::kMetric)
        h = std::max(h, ctx.drawer->GetStyleMetric(height.metric));
    else if (height.kind == YStmlSize::kPixels)
        h = std::max(h, ctx.drawer->ScaleY(height.value));
    layoutHeight = h;
    return h;
}

int32_t YStmlBox::MeasureHeight(YStmlPaintContext& ctx, int32_t, int32_t& neededWidth)
{
    const YSize natural = GetNaturalSize(ctx);
    neededWidth = natural.width;
    return natural.height;
}

int32_t YStmlBox::GetMinWidth(YStmlPaintContext& ctx)
{
    return GetNaturalSize(ctx).width;
}

int32_t YStmlBox::GetMinHeight(YStmlPaintContext& ctx)
{
    return GetNaturalSize(ctx).height;
}

void YStmlBox::Paint(YStmlPaintContext& ctx, const YRect& rect, bool selected)
{
    // The edges are inclusive, hence the + 1; widening first keeps the subtraction from
    // overflowing.
    const int64_t spanX = int64_t(rect.right) - rect.left + 1, spanY = int64_t(rect.bottom) - rect.top + 1;
    const YSize natural = GetNaturalSize(ctx);
    const int64_t w = Requested(*ctx.drawer, width, spanX, natural.width, false);
    const int64_t h = Requested(*ctx.drawer, height, spanY, natural.height, true);
    const int64_t x = Place(align, rect.left, rect.right, w);
    const int64_t y = Place(valign, rect.top, rect.bottom, h);
    const YRect content{YRect::Held(std::max<int64_t>(rect.left, x)), YRect::Held(std::max<int64_t>(rect.top, y)),
                        YRect::Held(std::min<int64_t>(x + w - 1, rect.right)),
                        YRect::Held(std::min<int64_t>(y + h - 1, rect.bottom))};
    PaintContent(ctx, content, selected);
}

void YStmlBox::ParseBoxAttributes(const YStmlAttributes& attributes)
{
    for (const YStmlAttribute& a : attributes)
    {
        if (Is(a, kWidth))
            width = ParseSize(a.value);
        else if (Is(a, kHeight))
            height = ParseSize(a.value);
        else if (Is(a, kAlign))
            align = ParsePlacement(a.value, false);
        else if (Is(a, kValign))
            valign = ParsePlacement(a.value, true);
    }
}
