#pragma once

/// A fractional rectangle, closed: a point with left <= x <= right and top <= y <= bottom lies
/// inside.
struct YDoubleRect
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    constexpr bool operator==(const YDoubleRect&) const noexcept = default;
};
