#pragma once

#include <cstdint>

/// An inclusive rectangle of pixels: one pixel has left == right and top == bottom; empty when
/// right < left or bottom < top.
struct YRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;

    /// True when the rectangle holds no pixel.
    constexpr bool IsEmpty() const noexcept { return right < left || bottom < top; }
    constexpr bool operator==(const YRect&) const noexcept = default;
    /// True when the pixel (x, y) lies inside, edges included.
    constexpr bool Contains(int32_t x, int32_t y) const noexcept
    {
        return x >= left && x <= right && y >= top && y <= bottom;
    }

    /// A coordinate formed in 64 bits, held to the int32 range: a position pushed past either end
    /// stays at that end, which lies outside every bitmap, instead of wrapping round onto it.
    /// The pixels both rectangles hold; empty when they do not meet.
    constexpr YRect Intersection(const YRect& o) const noexcept
    {
        return {left > o.left ? left : o.left, top > o.top ? top : o.top, right < o.right ? right : o.right,
                bottom < o.bottom ? bottom : o.bottom};
    }

    static constexpr int32_t Held(int64_t v) noexcept
    {
        return v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v));
    }
};
