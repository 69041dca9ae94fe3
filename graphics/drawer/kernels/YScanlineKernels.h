#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YColor.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YPoint.h"
#include "graphics/raster/YPointArrays.h"

#include <cstdint>

/// One side of a filled outline whose two ends lie on different rows.
struct YPolygonEdge
{
    /// x on the row being filled, 16.16 fixed point; the producer sets xTop << 16.
    int32_t xFixed = 0;
    /// The top end (smaller y): the side's first row.
    int32_t xTop = 0;
    int32_t yTop = 0;
    /// The bottom end: the side's last row.
    int32_t xBottom = 0;
    int32_t yBottom = 0;
    /// +1 when the outline runs down this side (top end to bottom end), -1 when it runs up.
    int32_t direction = 1;
};

/// The edges of one closed outline, in any order (the filler sorts them).
using YPolygonEdgeList = YArray<YPolygonEdge>;

/// The producers of edge lists. A side from p to c is entered unless its ends share a row;
/// vertices are held to x within -32768..32767 (what 16.16 holds) and y within -2^29..2^29 (so
/// the filler's products stay within 64 bits): outlines within those limits fill exactly.
namespace YPolygonEdges
{
/// Appends the side from p to c (with its direction) unless it is horizontal.
void AddSide(YPolygonEdgeList& edges, YPoint p, YPoint c);
/// The sides c-a, a-b, b-c of a triangle.
void AddTriangle(YPolygonEdgeList& edges, YPoint a, YPoint b, YPoint c);
/// The sides of the polygon through points + offset (offset added with wrap-around), the closing
/// side from the last point to the first coming first.
void AddPolygon(YPolygonEdgeList& edges, const YPointArray& points, YPoint offset);
/// The same for fractional points: offset added in double precision, each sum truncated toward
/// zero. False (nothing added) when a coordinate is not a number.
bool AddPolygon(YPolygonEdgeList& edges, const YDoublePointArray& points, YPoint offset);
} // namespace YPolygonEdges

/// The scanline fillers, one instance per painting mode M (1..26), differing only in the pixel
/// rule (`BlendPixel<M>` at full coverage: the colour's alpha as weight).
template <YBlendMode M> struct YScanlineKernels
{
    /// Fills the outline of edges by the non-zero winding rule, closed (a pixel whose point lies
    /// on the outline is painted), each pixel inside the clip rectangle at most once, rows top to
    /// bottom and each left to right: on row y an edge weighs twice its direction strictly between
    /// its end rows and once on them; a span runs from the ceiling of its opening edge's x to the
    /// floor of the edge at which the weights return to 0, and paints at least its first pixel.
    /// Edge positions are recomputed from the ends on each row (64-bit products, truncated).
    /// The walk starts at the first visible row and ends below the clip. Sorts edges in place;
    /// allocates the active edge list.
    static void FillScanlines(YBitmap& target, YPolygonEdgeList& edges, const YColor& colour);
};
