#pragma once

/// A fractional pixel position (fractional lines, polylines, polygons and graphs).
struct YDoublePoint
{
    double x = 0;
    double y = 0;

    constexpr bool operator==(const YDoublePoint&) const noexcept = default;
};
