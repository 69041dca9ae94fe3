/*
 * Distributes a row's width among its cells, then measures, lays out or paints them. Layout,
 * MeasureHeight and Paint first call ComputeColumnWidths, then pass the width left after gaps,
 * insets and fixed cells to SharePercentages. That order matters, because the first step also
 * gives open cells the percentage the second one uses. The widths are stored in the cells
 * themselves, so each pass overwrites those of the pass before. Sums run in 64 bits and are
 * narrowed through YRect::Held.
 */
#include "graphics/stml/YStmlRow.h"

#include "graphics/drawer/YDrawer.h"
#include "graphics/stml/YStmlCell.h"

#include <algorithm>

namespace
{
const YHashedName kHeight = YHashedName::FromLiteral("height");
const YHashedName kPadding = YHashedName::FromLiteral("padding");
const YHashedName kCellSpaces = YHashedName::FromLiteral("cellspaces");
const YHashedName kBorder = YHashedName::FromLiteral("border");
const YHashedName kBorderAlpha = YHashedName::FromLiteral("borderalpha");

// Autosize wins over a percentage: such a cell is measured and counted among the fixed widths.
bool IsShared(const YStmlCell& cell)
{
    return !cell.autosize && cell.width.kind == YStmlSize::kPercent;
}

// The row width whose p percent hold n pixels: (p + n x 100 - 1) / p.
int64_t WidthForShare(int64_t p, int64_t n)
{
    // The smallest row width whose rounded-down share still reaches n. For p = 30 and n = 50 it is
    // 5029 / 30 = 167, and 30 percent of 167 is 50, while 166 gives only 49. p must be above 0,
    // which the callers check.
    return (p + n * 100 - 1) / p;
}
} // namespace

YStmlCell& YStmlRow::Cell(int32_t index) const
{
    return static_cast<YStmlCell&>(*children[index]);
}

void YStmlRow::ParseAttributes(const YStmlAttributes& attributes)
{
    for (const YStmlAttribute& a : attributes)
    {
        if (Is(a, kHeight))
            height = ParseSize(a.value);
        else if (Is(a, kPadding))
            padding = static_cast<int16_t>(ParseDecimal(a.value));
        else if (Is(a, kCellSpaces))
            cellSpaces = static_cast<int16_t>(ParseDecimal(a.value));
        else if (Is(a, kBorder))
            border = static_cast<int16_t>(ParseDecimal(a.value));
        else if (Is(a, kBorderAlpha))
            borderAlpha = ParseHexByte(a.value);
    }
}

int32_t YStmlRow::Inset(YStmlPaintContext& ctx) const
{
    // The inset of one side, so callers double it. The horizontal scale is used for the top and
    // bottom as well.
    return ctx.drawer->ScaleX(padding) + ctx.drawer->ScaleX(border);
}

bool YStmlRow::HasFixedHeight() const
{
    // A percentage is not fixed, because it needs an available height that measuring does not
    // have; 0 pixels means no height was set.
    return height.kind == YStmlSize::kMetric || (height.kind == YStmlSize::kPixels && height.value != 0);
}

int32_t YStmlRow::FixedHeight(YStmlPaintContext& ctx) const
{
    return height.kind == YStmlSize::kMetric ? ctx.drawer->GetStyleMetric(height.metric) : ctx.drawer->ScaleY(height.value);
}

int32_t YStmlRow::ComputeColumnWidths(YStmlPaintContext& ctx)
{
    const int32_t n = children.Count();
    if (n == 0)
        return 0;
    YDrawer& drawer = *ctx.drawer;
    int64_t fixed = 0;
    int64_t percentSum = 0;
    int32_t open = 0;
    for (int32_t k = 0; k < n; ++k)
    {
        YStmlCell& c = Cell(k);
        const int64_t frame = 2 * int64_t(drawer.ScaleX(c.padding)) + 2 * int64_t(drawer.ScaleX(c.border));
        if (c.autosize)
        {
            // The needed width already holds the cell's padding and border: they count twice.
            int32_t needed = 0;
            // The width limit is the largest int32_t, so the cell reports what it needs when
            // practically nothing forces a wrap.
            c.MeasureHeight(ctx, 0x7FFFFFFF, needed);
            c.computedWidth = YRect::Held(frame + needed);
            fixed += c.computedWidth;
        }
        else if (c.width.kind == YStmlSize::kPercent)
        {
            percentSum += c.width.value;
            // A percentage of 0 marks an open cell, which receives part of what the others leave.
            open += c.width.value == 0 ? 1 : 0;
        }
        else
        {
            const int64_t w = c.width.kind == YStmlSize::kMetric ? drawer.GetStyleMetric(c.width.metric)
                                                                 : drawer.ScaleX(c.width.value);
            c.computedWidth = YRect::Held(w + frame);
            fixed += c.computedWidth;
        }
    }
    // Dividing the remainder anew for each open cell hands the rounding loss to the last ones.
    // With one cell at 33 and two open, rest is 67: the first gets 67 / 2 = 33 and the second 34 /
    // 1 = 34.
    if (open > 0)
    {
        int64_t rest = 100 - percentSum;
        for (int32_t k = 0; k < n; ++k)
        {
            YStmlCell& c = Cell(k);
            if (c.autosize || c.width.kind != YStmlSize::kPercent || c.width.value != 0)
                continue;
            // Shares below 0 (percentages past 100) give nothing.
            const int64_t share = std::max<int64_t>(rest / open, 0);
            // Stored as the cell's own percentage, so a share above 0 counts as a stated one in
            // later passes.
            c.width.value = static_cast<int32_t>(share);
            rest -= share;
            --open;
        }
    }
    return YRect::Held(fixed);
}

void YStmlRow::SharePercentages(int64_t base)
{
    for (int32_t k = 0; k < children.Count(); ++k)
    {
        YStmlCell& c = Cell(k);
        // Shares round down, so a few pixels may stay unused: a base of 101 split 33, 33 and 34
        // gives 33 + 33 + 34 = 100.
        if (IsShared(c))
            c.computedWidth = YRect::Held(base * c.width.value / 100);
    }
}

int32_t YStmlRow::Layout(YStmlPaintContext& ctx, YSize available)
{
    const int32_t n = children.Count();
    const int64_t i = Inset(ctx);
    const int64_t fixed = ComputeColumnWidths(ctx);
    // For a width of 200, three cells, a gap of 5, an inset of 4 and 60 fixed pixels, the base is
    // 200 - 10 - 8 - 60 = 122.
    SharePercentages(int64_t(available.width) - int64_t(std::max(n - 1, 0)) * cellSpaces - 2 * i - fixed);
    int64_t tallest = 0;
    for (int32_t k = 0; k < n; ++k)
    {
        YStmlCell& c = Cell(k);
        tallest = std::max<int64_t>(tallest, c.Layout(ctx, YSize{c.computedWidth, YRect::Held(available.height - 2 * i)}));
    }
    int64_t result = 2 * i + tallest;
    // Without a requested height the content alone decides.
    if (height.kind == YStmlSize::kMetric || height.value != 0)
    {
        int64_t requested = 0;
        if (height.kind == YStmlSize::kMetric)
            requested = std::min<int64_t>(available.height, ctx.drawer->GetStyleMetric(height.metric));
        else if (height.kind == YStmlSize::kPercent)
            requested = int64_t(height.value) * available.height / 100;
        else
            requested = std::min<int64_t>(available.height, ctx.drawer->ScaleY(height.value));
        // The request is a minimum: taller cells still enlarge the row, even past the available
        // height.
        result = std::max(result, requested);
    }
    layoutHeight = YRect::Held(result);
    return layoutHeight;
}

int32_t YStmlRow::MeasureHeight(YStmlPaintContext& ctx, int32_t width, int32_t& neededWidth)
{
    // A fixed height needs no cell heights, but the caller still expects a width, so the minimum
    // width stands in for it.
    if (HasFixedHeight())
    {
        neededWidth = GetMinWidth(ctx);
        return FixedHeight(ctx);
    }
    const int32_t n = children.Count();
    const int64_t i = Inset(ctx);
    int64_t needed = int64_t(std::max(n - 1, 0)) * cellSpaces + 2 * i;
    const int64_t fixed = ComputeColumnWidths(ctx);
    SharePercentages(int64_t(width) - needed - fixed);
    int64_t tallest = 0;
    int64_t widestTotal = 0;
    for (int32_t k = 0; k < n; ++k)
    {
        YStmlCell& c = Cell(k);
        int32_t nw = 0;
        tallest = std::max<int64_t>(tallest, c.MeasureHeight(ctx, c.computedWidth, nw));
        // Fixed widths add up, but percentage cells share one base, so only the most demanding one
        // counts. A 50 percent cell needing 40 asks for 80, a 25 percent cell needing 30 asks for
        // 120, and 120 serves both.
        if (!IsShared(c))
            needed += c.computedWidth;
        else if (c.width.value > 0)
            widestTotal = std::max(widestTotal, WidthForShare(c.width.value, nw));
    }
    neededWidth = YRect::Held(needed + widestTotal);
    return YRect::Held(tallest + 2 * i);
}

// Same reckoning as MeasureHeight, with the cells' minimum widths in place of their needed ones.
// Fixed and automatic cells count at their full computed width.
int32_t YStmlRow::GetMinWidth(YStmlPaintContext& ctx)
{
    const int32_t n = children.Count();
    const int64_t fixed = ComputeColumnWidths(ctx);
    int64_t extra = 0;
    for (int32_t k = 0; k < n; ++k)
    {
        YStmlCell& c = Cell(k);
        if (IsShared(c) && c.width.value > 0)
            extra = std::max(extra, WidthForShare(c.width.value, c.GetMinWidth(ctx)));
    }
    return YRect::Held(fixed + extra + 2 * int64_t(ctx.drawer->ScaleX(border)) + 2 * int64_t(ctx.drawer->ScaleX(padding)) +
                       int64_t(std::max(n - 1, 0)) * cellSpaces);
}

int32_t YStmlRow::GetMinHeight(YStmlPaintContext& ctx)
{
    if (HasFixedHeight())
        return FixedHeight(ctx);
    int64_t tallest = 0;
    for (int32_t k = 0; k < children.Count(); ++k)
        tallest = std::max<int64_t>(tallest, Cell(k).GetMinHeight(ctx));
    return YRect::Held(tallest + 2 * int64_t(ctx.drawer->ScaleX(border)) + 2 * int64_t(ctx.drawer->ScaleX(padding)));
}

void YStmlRow::Paint(YStmlPaintContext& ctx, const YRect& rect, bool selected)
{
    YRect background = rect;
    const bool s = PaintBackground(ctx, background, selected, ctx.drawer->ScaleX(border), borderAlpha);
    const int32_t n = children.Count();
    const int64_t i = Inset(ctx);
    const YRect inner{YRect::Held(rect.left + i), YRect::Held(rect.top + i), YRect::Held(rect.right - i),
                      YRect::Held(rect.bottom - i)};
    // The widths are worked out again from the painted rectangle, which may differ from the size
    // last laid out or measured.
    const int64_t fixed = ComputeColumnWidths(ctx);
    // The + 1 turns inclusive edges into a width: 0 to 99 is 100 pixels.
    SharePercentages(int64_t(inner.right) - inner.left + 1 - fixed - int64_t(std::max(n - 1, 0)) * cellSpaces);
    int64_t x = inner.left;
    for (int32_t k = 0; k < n; ++k)
    {
        YStmlCell& c = Cell(k);
        // Cells receive the selection state that the row's background returned and span the full
        // inner height, whatever their own content needs.
        c.Paint(ctx, YRect{YRect::Held(x), inner.top, YRect::Held(x + c.computedWidth - 1), inner.bottom}, s);
        x += int64_t(c.computedWidth) + cellSpaces;
    }
}
