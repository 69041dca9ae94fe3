#pragma once

#include <cstdint>

/// An inclusive rectangle of screen pixels: right - left + 1 columns, bottom - top + 1 rows.
struct YScreenRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const noexcept { return right - left + 1; }
    int32_t Height() const noexcept { return bottom - top + 1; }
};
