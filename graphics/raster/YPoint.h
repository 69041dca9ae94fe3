/*
 * Holds a pixel position as two integers, compared member by member.
 */
#pragma once

#include <cstdint>

/// A pixel position.
struct YPoint
{
    int32_t x = 0;
    int32_t y = 0;

    constexpr bool operator==(const YPoint&) const noexcept = default;
};
