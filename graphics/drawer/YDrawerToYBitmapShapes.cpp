/*
 * Paints lines, rectangles, circles, polygons and graphs into the bitmap m_target. A run-time
 * blend mode becomes a template argument through DispatchBlendMode, whose lambda receives a tag
 * that selects the kernel class. Triangles and polygons are first turned into a local edge list,
 * which FillEdges then paints; the graph methods lengthen the caller's point array for the time of
 * one call and end in FillPolygon. Fractional strips keep state between calls: m_stripCounter
 * tells whether a strip has begun, and the bitmap's current point is where its next segment
 * starts.
 */
#include "graphics/drawer/YDrawerToYBitmap.h"

#include "foundation/core/YCatchAll.h"
#include "graphics/drawer/YColorSource.h"
#include "graphics/drawer/kernels/YBitmapKernels.h"
#include "graphics/drawer/kernels/YBlendDispatch.h"
#include "graphics/drawer/kernels/YCircleKernels.h"
#include "graphics/drawer/kernels/YRectangleKernels.h"
#include "graphics/drawer/kernels/YScanlineKernels.h"
#include "graphics/raster/YBitmap.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Swaps the sides in place where needed, so left 10 and right 4 become 4 and 10. The rectangle
// methods call this before they test m_target, so the caller's rectangle comes back ordered even
// when nothing is painted.
void Order(YRect& rect) noexcept
{
    if (rect.right < rect.left)
        std::swap(rect.left, rect.right);
    if (rect.bottom < rect.top)
        std::swap(rect.top, rect.bottom);
}

// Points closer than this on both axes are one point to the fractional strips.
constexpr double kSamePoint = 1e-10;

// True when b lies within kSamePoint of a on both axes (a difference that is no number counts as
// within).
bool SamePoint(const YDoublePoint& a, const YDoublePoint& b) noexcept
{
    // Written as negated >= because a comparison with NaN is false: a plain < would make a NaN
    // difference count as far apart. Both axes must be close, so NaN in x still gives two points
    // when y differs by 1.
    return !(std::fabs(a.x - b.x) >= kSamePoint) && !(std::fabs(a.y - b.y) >= kSamePoint);
}

// Fills the edge list through the filler of mode.
void FillEdges(YBitmap& target, YPolygonEdgeList& edges, const YColor& colour, int32_t mode)
{
    // The tag's value is a compile-time constant, so the mode is chosen once per fill and not once
    // per pixel.
    DispatchBlendMode(mode, [&](auto tag) {
        YScanlineKernels<decltype(tag)::value>::FillScanlines(target, edges, colour);
    });
}
} // namespace

void YDrawerToYBitmap::LineToF(const YDoublePoint& point, const YPen& pen)
{
    if (m_target == nullptr)
        return;
    const bool done = YCatchAll::Run("YDrawerToYBitmap::LineToF", false, [&] {
        // The first point of a strip has nothing to connect to, so it only sets the current point.
        // A later point is skipped when it coincides with the current one; the current point then
        // stays put, so very small steps add up until they are long enough to draw.
        if (m_stripCounter <= 0)
            m_target->SetCurrentPointF(point);
        else if (IsPaintingBlendMode(pen.mode) && !SamePoint(m_target->GetCurrentPointF(), point))
        {
            // The kernel works on its own two points, so whatever it does to them, the current
            // point set below is still the exact end the caller gave.
            YDoublePoint from = m_target->GetCurrentPointF(), to = point;
            const YColor colour = pen.colour;
            DispatchBlendMode(pen.mode, [&](auto tag) {
                YBitmapKernels<decltype(tag)::value>::LineF(*m_target, from, to, colour);
            });
            m_target->SetCurrentPointF(point);
        }
        return true;
    });
    // A skipped point counts too, but a call whose painting failed does not: if the very first
    // point fails, the next call still starts the strip.
    if (done)
        ++m_stripCounter;
}

void YDrawerToYBitmap::Line(const YDoublePoint& a, const YDoublePoint& b, const YPen& pen)
{
    if (m_target == nullptr)
        return;
    YCatchAll::Run("YDrawerToYBitmap::Line", [&] {
        // Draws a single segment from local copies of both ends. Neither m_stripCounter nor the
        // current point is set here, so a strip is not advanced by this method.
        YDoublePoint from = a, to = b;
        const YColor colour = pen.colour;
        DispatchBlendMode(pen.mode, [&](auto tag) {
            YBitmapKernels<decltype(tag)::value>::LineF(*m_target, from, to, colour);
        });
    });
}

void YDrawerToYBitmap::Rectangle(YRect& rect, const YColor& colour, int32_t mode)
{
    Order(rect);
    if (m_target == nullptr)
        return;
    YCatchAll::Run("YDrawerToYBitmap::Rectangle", [&] {
        const YColor copy = colour;
        // A rectangle of one row keeps the kernel's single row.
        if (mode == static_cast<int32_t>(YBlendMode::Copy) && rect.bottom > rect.top)
        {
            m_target->FrameRectCopy(rect.left, rect.top, rect.right, rect.bottom, copy);
            return;
        }
        DispatchBlendMode(mode, [&](auto tag) {
            YRectangleKernels<decltype(tag)::value>::Rectangle(*m_target, rect, copy);
        });
    });
}

void YDrawerToYBitmap::FillRectangle(YRect& rect, const YColor& colour, int32_t mode)
{
    Order(rect);
    if (m_target == nullptr)
        return;
    YCatchAll::Run("YDrawerToYBitmap::FillRectangle", [&] {
        // FillRect and the kernel get this copy, so the caller's rectangle changes by the ordering
        // above and by nothing else.
        YRect copy = rect;
        const YColor colourCopy = colour;
        // Copy, and an opaque alpha blend, are the colour itself: a plain fill of 32-bit words.
        if (mode == static_cast<int32_t>(YBlendMode::Copy) ||
            (mode == static_cast<int32_t>(YBlendMode::AlphaBlend) && colourCopy.Alpha() == 255))
            return m_target->FillRect(copy, colourCopy);
        // Reached by an alpha blend with alpha 254 or less, and by the modes other than Copy and
        // AlphaBlend whatever their alpha.
        DispatchBlendMode(mode, [&](auto tag) {
            YRectangleKernels<decltype(tag)::value>::FillRectangle(*m_target, copy, colourCopy);
        });
    });
}

void YDrawerToYBitmap::FillRectangleGradient(YRect& rect, const YColor& start, const YColor& end, int32_t direction,
                                             int32_t mode)
{
    Order(rect);
    // The temporaries give FillGradientLines its own rectangle and colours, so the caller's
    // objects stay as they are after the ordering.
    YCatchAll::Run("YDrawerToYBitmap::FillRectangleGradient",
                   [&] { FillGradientLines(YRect(rect), YColor(start), YColor(end), direction, mode); });
}

void YDrawerToYBitmap::RoundRectangle(YRect& rect, int32_t radius, const YColor& colour, int32_t mode)
{
    Order(rect);
    if (m_target == nullptr)
        return;
    YCatchAll::Run("YDrawerToYBitmap::RoundRectangle", [&] {
        const YRect copy = rect;
        const YColor colourCopy = colour;
        DispatchBlendMode(mode, [&](auto tag) {
            YRectangleKernels<decltype(tag)::value>::RoundRectangle(*m_target, copy, radius, colourCopy);
        });
    });
}

void YDrawerToYBitmap::FillRoundRectangle(YRect& rect, int32_t radius, const YColor& colour, int32_t mode)
{
    Order(rect);
    if (m_target == nullptr)
        return;
    YCatchAll::Run("YDrawerToYBitmap::FillRoundRectangle", [&] {
        // The largest radius at which opposite corners still fit into the shorter side. Edges are
        // inclusive, hence the + 1: left 0 and right 9 are 10 columns, which allows (10 - 1) / 2 =
        // 4; a single row or column allows 0. The differences are taken in 64 bits because right -
        // left of two int32 values can overflow 32.
        const int64_t limit =
            (std::min(int64_t{rect.right} - rect.left + 1, int64_t{rect.bottom} - rect.top + 1) - 1) / 2;
        // The narrowing loses nothing: the limit is never negative and the minimum is never above
        // radius. A negative radius passes through unchanged.
        const auto limited = static_cast<int32_t>(std::min<int64_t>(radius, limit));
        const YRect copy = rect;
        const YColor colourCopy = colour;
        DispatchBlendMode(mode, [&](auto tag) {
            YRectangleKernels<decltype(tag)::value>::FillRoundRectangle(*m_target, copy, limited, colourCopy);
        });
    });
}

void YDrawerToYBitmap::Circle(YPoint centre, int32_t radius, const YColor& colour, int32_t mode)
{
    if (m_target == nullptr)
        return;
    YCatchAll::Run("YDrawerToYBitmap::Circle", [&] {
        const YColor copy = colour;
        DispatchBlendMode(mode, [&](auto tag) {
            YCircleKernels<decltype(tag)::value>::Circle(*m_target, centre, radius, copy);
        });
    });
}

void YDrawerToYBitmap::FillCircle(YPoint centre, int32_t radius, const YColor& colour, int32_t mode)
{
    if (m_target == nullptr)
        return;
    YCatchAll::Run("YDrawerToYBitmap::FillCircle", [&] {
        const YColor copy = colour;
        DispatchBlendMode(mode, [&](auto tag) {
            YCircleKernels<decltype(tag)::value>::FillCircle(*m_target, centre, radius, copy);
        });
    });
}

void YDrawerToYBitmap::FillTriangle(YPoint a, YPoint b, YPoint c, const YColor& colour, int32_t mode)
{
    // Modes that paint nothing leave here, before any edge list is built.
    if (m_target == nullptr || !IsPaintingBlendMode(mode))
        return;
    YCatchAll::Run("YDrawerToYBitmap::FillTriangle", [&] {
        const YColor copy = colour;
        // The list lives for this one call; its edges must be added before FillEdges walks it.
        YPolygonEdgeList edges;
        YPolygonEdges::AddTriangle(edges, a, b, c);
        FillEdges(*m_target, edges, copy, mode);
    });
}

void YDrawerToYBitmap::PolyLine(const YPointArray& points, const YPen& pen, const YPoint& offset)
{
    if (m_target == nullptr || !IsPaintingBlendMode(pen.mode) || points.Count() < 2)
        return;
    YCatchAll::Run("YDrawerToYBitmap::PolyLine", [&] {
        const YColor colour = pen.colour;
        // Offsets wrap around as 32-bit sums.
        const auto vertex = [&](int32_t i) {
            // The sums are made unsigned because signed overflow is undefined in C++: x 2147483647
            // with offset 1 becomes -2147483648.
            return YPoint{static_cast<int32_t>(static_cast<uint32_t>(points[i].x) + static_cast<uint32_t>(offset.x)),
                          static_cast<int32_t>(static_cast<uint32_t>(points[i].y) + static_cast<uint32_t>(offset.y))};
        };
        DispatchBlendMode(pen.mode, [&](auto tag) {
            YPoint last = vertex(0);
            // The current point follows the line vertex by vertex, so if a segment throws, it
            // rests at the end of the last one drawn.
            m_target->SetCurrentPoint(last);
            for (int32_t i = 1; i < points.Count(); ++i)
            {
                const YPoint v = vertex(i);
                // Repeated vertices give no segment of their own, so an array of equal points
                // draws nothing here and only sets the current point.
                if (v == last)
                    continue;
                YBitmapKernels<decltype(tag)::value>::Line(*m_target, last, v, colour);
                m_target->SetCurrentPoint(v);
                last = v;
            }
        });
    });
}

void YDrawerToYBitmap::PolyLineF(const YDoublePointArray& points, const YPen& pen, const YPoint& offset)
{
    if (m_target == nullptr || !IsPaintingBlendMode(pen.mode) || points.Count() < 2)
        return;
    YCatchAll::Run("YDrawerToYBitmap::PolyLine", [&] {
        const YColor colour = pen.colour;
        // Every int32 offset is exact as a double, so the fractional part of the points suffers
        // only the rounding of the sum.
        const double dx = offset.x, dy = offset.y;
        DispatchBlendMode(pen.mode, [&](auto tag) {
            YDoublePoint last{points[0].x + dx, points[0].y + dy};
            m_target->SetCurrentPointF(last);
            for (int32_t i = 1; i < points.Count(); ++i)
            {
                const YDoublePoint v{points[i].x + dx, points[i].y + dy};
                // The last point is kept when a vertex is skipped, so distances are measured from
                // the end of the last drawn segment. Near the origin, steps of 0.4e-10 along x are
                // skipped twice, and the third, 1.2e-10 away, is drawn.
                if (SamePoint(last, v))
                    continue;
                YDoublePoint from = last, to = v;
                YBitmapKernels<decltype(tag)::value>::LineF(*m_target, from, to, colour);
                m_target->SetCurrentPointF(v);
                last = v;
            }
        });
    });
}

void YDrawerToYBitmap::FillPolygon(const YPointArray& points, const YColor& colour, int32_t mode, const YPoint& offset)
{
    if (m_target == nullptr || !IsPaintingBlendMode(mode))
        return;
    YCatchAll::Run("YDrawerToYBitmap::FillPolygon", [&] {
        const YColor copy = colour;
        YPolygonEdgeList edges;
        YPolygonEdges::AddPolygon(edges, points, offset);
        FillEdges(*m_target, edges, copy, mode);
    });
}

void YDrawerToYBitmap::FillPolygon(const YDoublePointArray& points, const YColor& colour, int32_t mode,
                                   const YPoint& offset)
{
    if (m_target == nullptr || !IsPaintingBlendMode(mode))
        return;
    YCatchAll::Run("YDrawerToYBitmap::FillPolygon", [&] {
        const YColor copy = colour;
        YPolygonEdgeList edges;
        // Unlike the integer form, this one paints only when AddPolygon answers true; otherwise
        // the edge list is dropped unpainted.
        if (YPolygonEdges::AddPolygon(edges, points, offset))
            FillEdges(*m_target, edges, copy, mode);
    });
}

void YDrawerToYBitmap::PaintHorizontalPolyLine(const YDoublePointArray& points, const YPen& pen, const YPoint& offset)
{
    PolyLineF(points, pen, offset);
}

namespace
{
// Gives a lent point array back with its own count, also when the painting between fails.
class YRestoreCount
{
public:
    // Must be built before the first point is added, since the count read here is the one
    // restored. It keeps a reference, so the array has to outlive it.
    YRestoreCount(YDoublePointArray& points) noexcept : m_points(points), m_count(points.Count()) {}
    // Cuts off whatever was appended, on a normal exit as well as during unwinding; the points
    // before the old count are left alone.
    ~YRestoreCount() { m_points.Truncate(m_count); }
    YRestoreCount(const YRestoreCount&) = delete;
    YRestoreCount& operator=(const YRestoreCount&) = delete;

private:
    YDoublePointArray& m_points;
    int32_t m_count;
};
} // namespace

void YDrawerToYBitmap::PaintHorizontalGraph(YDoublePointArray& points, int32_t base, YColorSource& colours,
                                            int32_t mode, const YPoint& offset)
{
    const int32_t n = points.Count();
    if (n < 2)
        return;
    YCatchAll::Run("YDrawerToYBitmap::PaintHorizontalGraph", [&] {
        const YRestoreCount restore(points);
        const double baseY = base;
        // Closes the curve down to the base line: last x first, then first x, or the outline would
        // cross itself. Points (0, 5) and (10, 3) with base 20 gain (10, 20) and (0, 20). The base
        // is in the coordinates of the points, because FillPolygon adds the offset to all of them.
        points.Add(YDoublePoint{points[n - 1].x, baseY});
        points.Add(YDoublePoint{points[0].x, baseY});
        YColor colour;
        // The source is asked once, at position 0, and that colour fills the whole area.
        colours.GetColor(colour, 0.0);
        FillPolygon(points, colour, mode, offset);
    });
}

void YDrawerToYBitmap::PaintHorizontalIntervalGraph(YDoublePointArray& upper, const YDoublePointArray& lower,
                                                    const YColor& colour, int32_t mode, const YPoint& offset)
{
    if (upper.Count() < 2)
        return;
    YCatchAll::Run("YDrawerToYBitmap::PaintHorizontalIntervalGraph", [&] {
        const YRestoreCount restore(upper);
        // The lower curve is appended backwards so that the outline runs out along the upper one
        // and returns along the lower: u0, u1, u2, then l1, l0. With an empty lower curve the
        // upper points alone form the polygon.
        for (int32_t i = lower.Count() - 1; i >= 0; --i)
            upper.Add(lower[i]);
        const YColor copy = colour;
        FillPolygon(upper, copy, mode, offset);
    });
}

void YDrawerToYBitmap::SetPixel(const YPoint& point, const YColor& colour)
{
    if (m_target == nullptr || m_target->GetPixels() == nullptr)
        return;
    const YRect& clip = m_target->GetClipRect();
    // The clip edges are inclusive, so a point on clip.right or clip.bottom is still written. This
    // is the only bounds test before the write, which relies on the clip rectangle lying within
    // the bitmap.
    if (point.x < clip.left || point.x > clip.right || point.y < clip.top || point.y > clip.bottom)
        return;
    // Stores the colour without blending. Rows follow each other without gaps: with width 100,
    // point (5, 2) is word 205. The product is taken in 64 bits so a large bitmap cannot overflow
    // it.
    m_target->GetPixels()[static_cast<int64_t>(point.y) * m_target->GetWidth() + point.x] = colour;
}
