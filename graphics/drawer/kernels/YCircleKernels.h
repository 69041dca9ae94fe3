#pragma once

#include "foundation/core/YColor.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YPoint.h"

#include <cstdint>

/// The software drawer's circle kernels on a target bitmap, one instance per painting mode M
/// (1..26), the same walk with the mode's pixel rule (`BlendPixel<M>`) inside; a pixel at coverage
/// c is blended with the weight ((colour alpha + 1) x c) >> 8. Every pixel is clip-tested (or lies
/// in a clipped range), none outside the clip rectangle is read or written, and none is visited
/// twice (except the centre of a circle of radius 0). Never fail, do not set `kChanged`. GUI
/// thread; never allocates.
template <YBlendMode M> struct YCircleKernels
{
    /// The antialiased one-pixel outline, traced in one octant and mirrored eight ways: the four
    /// axis pixels at full coverage; in column v the circle's height F = sqrt((r - v)(r + v)) (single
    /// precision) falls between the rows u - 1 and u = trunc(F + 1), which share 255 as 255 - c and
    /// c = trunc(255 - |u - F| x 255). Nothing when the square of the circle misses the clip
    /// rectangle (r taken with its sign, so a negative radius draws only when wholly inside), or
    /// when |radius| exceeds 46340; radius 0 blends the centre four times.
    static void Circle(YBitmap& target, YPoint centre, int32_t radius, const YColor& colour) noexcept;
    /// The antialiased disc, rows top to bottom: row i reaches h = trunc(sqrt(r^2 - (|i| - 0.5)^2) +
    /// 0.5) to each side; its end pixels, and every pixel of the last visible row and of a first
    /// visible row above the centre, get 255 x clamp(r - distance + 1, 0, 1) rounded to nearest
    /// even, the others full coverage. Radius 0 or below, or above 2^30, draws nothing.
    static void FillCircle(YBitmap& target, YPoint centre, int32_t radius, const YColor& colour) noexcept;
};
