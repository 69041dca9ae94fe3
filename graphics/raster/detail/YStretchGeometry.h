#pragma once

#include "graphics/raster/YRect.h"

#include <cstdint>

namespace detail
{
/// Where a stretched copy writes and which source positions it reads: the destination clipped
/// against the target's clip rectangle and the source's bounds, the first source position and the
/// step per destination pixel. Shared by the bitmap's and the mask's stretched copies.
struct YStretchGeometry
{
    float sx0 = 0;
    float sy0 = 0;
    float stepX = 0;
    float stepY = 0;

    /// Clips dest in place; false when nothing is left to write (dest may then be empty or not
    /// updated). The source part runs from (sx0, sy0) to (sx1, sy1), both inclusive.
    bool Clip(YRect& dest, const YRect& clipRect, int32_t sourceWidth, int32_t sourceHeight, float x0, float y0,
              float x1, float y1) noexcept
    {
        if (dest.IsEmpty() || !(x0 <= x1) || !(y0 <= y1))
            return false;
        stepX = dest.right == dest.left ? 0.0f : (x1 - x0) / static_cast<float>(int64_t{dest.right} - dest.left);
        stepY = dest.bottom == dest.top ? 0.0f : (y1 - y0) / static_cast<float>(int64_t{dest.bottom} - dest.top);
        const float invX = stepX == 0.0f ? 0.0f : 1.0f / stepX;
        const float invY = stepY == 0.0f ? 0.0f : 1.0f / stepY;
        if (dest.left < clipRect.left)
        {
            x0 += static_cast<float>(int64_t{clipRect.left} - dest.left) * stepX;
            dest.left = clipRect.left;
        }
        if (dest.top < clipRect.top)
        {
            y0 += static_cast<float>(int64_t{clipRect.top} - dest.top) * stepY;
            dest.top = clipRect.top;
        }
        // A part that starts left of or above the source moves the destination's edge instead.
        if (x0 < 0)
        {
            dest.left = Offset(dest.left, -int64_t{Truncate(x0 * invX)});
            x0 = 0;
        }
        if (y0 < 0)
        {
            dest.top = Offset(dest.top, -int64_t{Truncate(y0 * invY)});
            y0 = 0;
        }
        if (dest.right > clipRect.right)
        {
            x1 -= static_cast<float>(int64_t{dest.right} - clipRect.right) * stepX;
            dest.right = clipRect.right;
        }
        if (dest.bottom > clipRect.bottom)
        {
            y1 -= static_cast<float>(int64_t{dest.bottom} - clipRect.bottom) * stepY;
            dest.bottom = clipRect.bottom;
        }
        if (static_cast<float>(sourceWidth) <= x1)
            dest.right = Offset(dest.left, Truncate((static_cast<float>(sourceWidth - 1) - x0) * invX));
        if (static_cast<float>(sourceHeight) <= y1)
            dest.bottom = Offset(dest.top, Truncate((static_cast<float>(sourceHeight - 1) - y0) * invY));
        sx0 = x0;
        sy0 = y0;
        return !dest.IsEmpty();
    }

    /// The source column of destination column x (dest as clipped).
    float SourceX(int32_t x, const YRect& dest) const noexcept { return static_cast<float>(x - dest.left) * stepX + sx0; }
    /// The source row of destination row y.
    float SourceY(int32_t y, const YRect& dest) const noexcept { return static_cast<float>(y - dest.top) * stepY + sy0; }

    /// v rounded to the nearest integer, ties to even, as the processor rounds by default: adding
    /// and taking away 2^23 leaves no fraction bits. Magnitudes from 2^23 on are integers already.
    /// The inline form of nearbyint, which the compiler would otherwise call per pixel.
    static float RoundHalfEven(float v) noexcept
    {
        constexpr float kNoFraction = 8388608.0f;
        if (!(v < kNoFraction && v > -kNoFraction))
            return v;
        return v >= 0.0f ? (v + kNoFraction) - kNoFraction : (v - kNoFraction) + kNoFraction;
    }

    /// v rounded as `RoundHalfEven`, held to the int32 range (NaN gives 0).
    static int32_t Round(float v) noexcept { return Truncate(RoundHalfEven(v)); }

    /// a + b held to the int32 range.
    static int32_t Offset(int32_t a, int64_t b) noexcept
    {
        const int64_t sum = a + b;
        return sum < INT32_MIN ? INT32_MIN : (sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum));
    }

    /// Truncation toward zero that holds out-of-range values (and NaN) to the int32 range instead
    /// of leaving them undefined.
    static int32_t Truncate(float v) noexcept
    {
        if (!(v > -2147483520.0f))
            return v != v ? 0 : INT32_MIN;
        if (v > 2147483520.0f)
            return INT32_MAX;
        return static_cast<int32_t>(v);
    }
};
} // namespace detail
