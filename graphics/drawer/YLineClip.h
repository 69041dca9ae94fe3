#pragma once

#include "graphics/raster/YDoublePoint.h"
#include "graphics/raster/YDoubleRect.h"
#include "graphics/raster/YPoint.h"
#include "graphics/raster/YRect.h"

/// Line clipping before rasterisation (outcodes, left and right edges first, then top and bottom):
/// the line kernels never step outside their bitmap's clip rectangle.
///
/// Cuts the segment p1-p2 to the closed rectangle, rewriting the points in place so that
/// p1.x <= p2.x; true when a part is left to draw. A rectangle whose width or height is 1e-10 or
/// less, and a point that is not a finite number, leave nothing (false). Never allocates.
bool ClipLineToRect(const YDoubleRect& rect, YDoublePoint& p1, YDoublePoint& p2) noexcept;

/// The integer form for inclusive rectangles: a rectangle of one column or row is valid; the new
/// coordinates truncate toward zero. Any 32-bit coordinates are accepted (the products of their
/// 33-bit differences are formed in 128 bits). Never allocates.
bool ClipIntLineToRect(const YRect& rect, YPoint& p1, YPoint& p2) noexcept;
