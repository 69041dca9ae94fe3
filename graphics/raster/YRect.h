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
};
