/*
 * Fills closed outlines row by row under the non-zero winding rule, with one painting mode per
 * template instance. The adding methods turn triangles and point lists into directed edges;
 * `FillScanlines` sorts that list in place, keeps the edges that reach the current row ordered by
 * x, and paints from where the winding sum leaves zero to where it returns. Positions along an
 * edge are 16.16 fixed point, and the limits put on vertices as edges are added keep that
 * arithmetic from overflowing. The sides of an outline must follow one another in one direction
 * round it, or the sums do not close.
 */
#include "graphics/drawer/kernels/YScanlineKernels.h"

#include "graphics/drawer/kernels/detail/YShapeVisits.h"

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace YShapeVisits;

namespace
{
// Bounds the product in `XOnRow`: two held ends differ by at most 2^30 rows and 65535 columns,
// which times 65536 stays below 2^62.
constexpr int32_t kLimitY = int32_t{1} << 29;

// x is held to the values whose 16.16 form fits 32 bits: -32768 x 65536 is exactly the lowest one.
YPoint Held(YPoint p) noexcept
{
    return YPoint{std::clamp(p.x, -32768, 32767), std::clamp(p.y, -kLimitY, kLimitY)};
}

// Wrap-around addition of 32-bit coordinates, as the point lists' offsets add.
int32_t Wrapped(int32_t a, int32_t b) noexcept
{
    // Goes through unsigned because signed overflow is undefined in C++.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// A fractional coordinate plus the offset, truncated toward zero and held to the 32-bit range.
int32_t Truncated(double value, int32_t offset) noexcept
{
    // The offset joins before truncation: -0.5 with offset 1 gives 0, where truncating first would
    // give 1. The clamp must precede the cast, which is undefined for values out of range.
    const double sum = std::trunc(value + static_cast<double>(offset));
    return static_cast<int32_t>(std::clamp(sum, -2147483648.0, 2147483647.0));
}

// x of the edge on row y in 16.16: its top x plus the share of its run, truncated toward zero.
int32_t XOnRow(const YPolygonEdge& e, int64_t y) noexcept
{
    // Measured from the edge's top each time, so no rounding error builds up. From (10, 0) to (7,
    // 2), row 1 gives -3 x 1 x 65536 / 2 = -98304, hence x = 8.5.
    const int64_t run = (int64_t{e.xBottom} - e.xTop) * (y - e.yTop) * 65536 / (int64_t{e.yBottom} - e.yTop);
    return static_cast<int32_t>(int64_t{e.xTop} * 65536 + run);
}

// An edge counts half on its two end rows, because two edges meet there. Where an outline passes
// down through a vertex, 1 + 1 equals the 2 of an inner row; at a peak, 1 - 1 cancels to a single
// point.
int32_t Weight(const YPolygonEdge& e, int64_t y) noexcept
{
    return y > e.yTop && y < e.yBottom ? 2 * e.direction : e.direction;
}

// The active edges are nearly in order from row to row: a stable insertion sort by x.
void SortByX(YPolygonEdgeList& active) noexcept
{
    for (int32_t i = 1; i < active.Count(); ++i)
    {
        const YPolygonEdge e = active[i];
        int32_t j = i;
        for (; j > 0 && active[j - 1].xFixed > e.xFixed; --j)
            active[j] = active[j - 1];
        active[j] = e;
    }
}
} // namespace

void YPolygonEdges::AddSide(YPolygonEdgeList& edges, YPoint p, YPoint c)
{
    p = Held(p);
    c = Held(c);
    // Level sides are dropped, which also keeps the divisor in `XOnRow` from being 0. The test
    // follows the holding, as that can bring two vertices onto one row.
    if (p.y == c.y)
        return;
    const bool down = p.y < c.y;
    const YPoint top = down ? p : c, bottom = down ? c : p;
    edges.Add(YPolygonEdge{top.x * 65536, top.x, top.y, bottom.x, bottom.y, down ? 1 : -1});
}

void YPolygonEdges::AddTriangle(YPolygonEdgeList& edges, YPoint a, YPoint b, YPoint c)
{
    AddSide(edges, c, a);
    AddSide(edges, a, b);
    AddSide(edges, b, c);
}

void YPolygonEdges::AddPolygon(YPolygonEdgeList& edges, const YPointArray& points, YPoint offset)
{
    const int32_t n = points.Count();
    if (n == 0)
        return;
    const auto vertex = [&](int32_t i) {
        return YPoint{Wrapped(points[i].x, offset.x), Wrapped(points[i].y, offset.y)};
    };
    // Starting from the last vertex adds the closing side. A single point yields only a level
    // side, hence no edge.
    YPoint previous = vertex(n - 1);
    for (int32_t i = 0; i < n; ++i)
    {
        const YPoint current = vertex(i);
        AddSide(edges, previous, current);
        previous = current;
    }
}

bool YPolygonEdges::AddPolygon(YPolygonEdgeList& edges, const YDoublePointArray& points, YPoint offset)
{
    const int32_t n = points.Count();
    // All points are checked before the first edge is added, so a false result leaves the list as
    // it was. Infinite coordinates pass and are held to the range.
    for (const YDoublePoint& p : points)
        if (std::isnan(p.x) || std::isnan(p.y))
            return false;
    if (n == 0)
        return true;
    const auto vertex = [&](int32_t i) { return YPoint{Truncated(points[i].x, offset.x), Truncated(points[i].y, offset.y)}; };
    YPoint previous = vertex(n - 1);
    for (int32_t i = 0; i < n; ++i)
    {
        const YPoint current = vertex(i);
        AddSide(edges, previous, current);
        previous = current;
    }
    return true;
}

template <YBlendMode M>
void YScanlineKernels<M>::FillScanlines(YBitmap& target, YPolygonEdgeList& edges, const YColor& colour)
{
    const Canvas canvas(target);
    if (edges.Count() == 0 || canvas.IsClosed())
        return;
    // Ordering by yTop lets `next` move through the list once; ordering by x within a row puts the
    // first row's edges in place without `SortByX`.
    std::stable_sort(edges.begin(), edges.end(), [](const YPolygonEdge& a, const YPolygonEdge& b) {
        return std::tie(a.yTop, a.xFixed, a.xBottom, a.xTop) < std::tie(b.yTop, b.xFixed, b.xBottom, b.xTop);
    });
    const YRect& clip = canvas.clip;
    const int32_t count = edges.Count();
    YPolygonEdgeList active;
    int32_t next = 0;
    int64_t y = edges[0].yTop;
    if (y < clip.top)
    {
        // Rows above the clip paint nothing: the walk starts at the first visible row with the
        // edges that reach it, placed on it as the row-by-row walk would have placed them.
        y = clip.top;
        for (; next < count && edges[next].yTop <= y; ++next)
            if (edges[next].yBottom >= y)
            {
                YPolygonEdge e = edges[next];
                e.xFixed = XOnRow(e, y);
                active.Add(e);
            }
        SortByX(active);
    }
    else
        for (; next < count && edges[next].yTop == y; ++next)
            active.Add(edges[next]);
    const uint32_t a = colour.Alpha();
    // A closed outline has edges on each row from its top to its bottom, so an empty list means it
    // is finished.
    while (active.Count() > 0 && y <= clip.bottom)
    {
        YColor* row = canvas.pixels + y * canvas.width;
        int64_t nextStart = clip.left;
        for (int32_t k = 0; k < active.Count();)
        {
            // The start rounds up and the end rounds down: a run from 2.25 to 7.75 paints pixels
            // 3..7. `nextStart` keeps a run off pixels the previous one has painted.
            const int64_t start = std::max<int64_t>((int64_t{active[k].xFixed} + 65535) >> 16, nextStart);
            if (start > clip.right)
                break;
            int32_t m = k;
            int32_t w = Weight(active[k], y);
            // Overlapping parts merge into one run: weights 2, 2, -2, -2 reach zero only at the
            // fourth edge.
            while (w != 0 && m + 1 < active.Count())
                w += Weight(active[++m], y);
            // An outline that does not close on this row (never given by the producers) ends it.
            if (w != 0)
                break;
            int64_t end = int64_t{active[m].xFixed} >> 16;
            if (end < clip.left)
                nextStart = start;
            else
            {
                // A run between two pixel positions still paints one pixel: 4.2 to 4.7 gives start
                // 5 and end 4, raised to 5. This keeps thin shapes from vanishing.
                end = std::max(std::min<int64_t>(end, clip.right), start);
                BlendColourRow<M>(row + start, end - start + 1, colour, a);
                nextStart = end + 1;
            }
            k = m + 1;
        }
        // On to the next row: finished edges leave, the others are placed afresh, new ones join.
        int32_t kept = 0;
        // Edges stay through their yBottom row, where their end weight is needed. `kept` never
        // passes k, so compacting in place overwrites no unread edge.
        for (int32_t k = 0; k < active.Count(); ++k)
            if (active[k].yBottom > y)
            {
                YPolygonEdge e = active[k];
                e.xFixed = XOnRow(e, y + 1);
                active[kept++] = e;
            }
        active.Truncate(kept);
        // Joining edges are still at their top x, which is right for row y + 1, the one the kept
        // edges were just placed on.
        for (; next < count && edges[next].yTop == y + 1; ++next)
            active.Add(edges[next]);
        SortByX(active);
        ++y;
    }
}

// Only the modes listed here can be linked from other source files.
template struct YScanlineKernels<YBlendMode::AlphaBlend>;
template struct YScanlineKernels<YBlendMode::Combine>;
template struct YScanlineKernels<YBlendMode::Modulate>;
template struct YScanlineKernels<YBlendMode::Screen>;
template struct YScanlineKernels<YBlendMode::ModulateScreen>;
template struct YScanlineKernels<YBlendMode::ScreenModulate>;
template struct YScanlineKernels<YBlendMode::Color>;
template struct YScanlineKernels<YBlendMode::ColorWithSaturation>;
template struct YScanlineKernels<YBlendMode::ColorMulSaturation>;
template struct YScanlineKernels<YBlendMode::CopyS>;
template struct YScanlineKernels<YBlendMode::CopyV>;
template struct YScanlineKernels<YBlendMode::Copy>;
template struct YScanlineKernels<YBlendMode::Overlay>;
template struct YScanlineKernels<YBlendMode::Invert>;
template struct YScanlineKernels<YBlendMode::Add>;
template struct YScanlineKernels<YBlendMode::Subtract>;
template struct YScanlineKernels<YBlendMode::Average>;
template struct YScanlineKernels<YBlendMode::Min>;
template struct YScanlineKernels<YBlendMode::Max>;
template struct YScanlineKernels<YBlendMode::Lighten>;
template struct YScanlineKernels<YBlendMode::Darken>;
template struct YScanlineKernels<YBlendMode::Difference>;
template struct YScanlineKernels<YBlendMode::IncContrast>;
template struct YScanlineKernels<YBlendMode::DecContrast>;
template struct YScanlineKernels<YBlendMode::LightenByContrast>;
template struct YScanlineKernels<YBlendMode::DarkenByContrast>;
