#pragma once

#include <cmath>
#include <cstdint>

/// A double as an int32 held to the int32 range: values beyond it give the nearest end, and a
/// value that is not a number gives ifNaN. The fraction is cut toward zero.
inline int32_t ClampedInt32(double value, int32_t ifNaN = 0) noexcept
{
    if (std::isnan(value))
        return ifNaN;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

/// `ClampedInt32` of the value rounded to the nearest integer, halves to even.
inline int32_t RoundedInt32(double value, int32_t ifNaN = 0) noexcept
{
    return ClampedInt32(std::nearbyint(value), ifNaN);
}
