#pragma once

#include "foundation/core/YColor.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YRect.h"

#include <cstdint>

/// The software drawer's rectangle kernels on a target bitmap, one instance per painting mode M
/// (1..26): the same geometry with the mode's pixel rule (`BlendPixel<M>`) inside its loops. A
/// pixel painted at coverage c is blended with the weight ((colour alpha + 1) x c) >> 8, so full
/// coverage paints with exactly the colour's alpha. Every kernel clips against the target's clip
/// rectangle (straight runs as ranges, single pixels one by one), touches no pixel outside it,
/// paints no pixel twice, never fails and does not set `kChanged`. Rectangles are expected
/// ordered (left <= right, top <= bottom). Radii above 46340 are treated as 46340 (the largest
/// whose square holds in 32 bits). GUI thread; never allocates.
template <YBlendMode M> struct YRectangleKernels
{
    /// Row y from min(xA, xB) to max(xA, xB), both included, at full coverage.
    static void Row(YBitmap& target, int32_t xA, int32_t y, int32_t xB, const YColor& colour) noexcept;
    /// Column x from min(yA, yB) to max(yA, yB), both included, at full coverage.
    static void Column(YBitmap& target, int32_t x, int32_t yA, int32_t yB, const YColor& colour) noexcept;
    /// The one-pixel outline at full coverage: the top row, the bottom row, then the left and right
    /// columns on the rows strictly between them. A rectangle one row high or one column wide
    /// paints that row or column once.
    static void Rectangle(YBitmap& target, const YRect& rect, const YColor& colour) noexcept;
    /// Every pixel of rect at full coverage, rows top to bottom.
    static void FillRectangle(YBitmap& target, YRect rect, const YColor& colour) noexcept;
    /// The outline with quarter-circle corners: r = min(radius, width / 2, height / 2) (the
    /// differences of the corners halved); below 1 the plain outline. The straight sides are at
    /// full coverage; along each arc the step K gives V = sqrt((r + K)(r - K)) in single precision
    /// and its coverage d = trunc(255 - |trunc(V + 1) - V| x 255) to the pixel just outside the
    /// circle and 255 - d to the one just inside, mirrored to all four corners and across their
    /// diagonals.
    static void RoundRectangle(YBitmap& target, const YRect& rect, int32_t radius, const YColor& colour) noexcept;
    /// The filled shape with quarter-circle corners, r limited as for `RoundRectangle` (below 1,
    /// negative radii included, the plain fill). Bands and the middle are full; the outermost
    /// pixel of every corner row and the pixels of the end rows get 255 x clamp(r - distance + 1,
    /// 0, 1) in single precision, rounded to nearest even, the distance from their corner's centre.
    static void FillRoundRectangle(YBitmap& target, const YRect& rect, int32_t radius, const YColor& colour) noexcept;
};
