#pragma once

#include <cstdint>

/// A size in pixels.
struct YSize
{
    int32_t width = 0;
    int32_t height = 0;

    constexpr bool operator==(const YSize&) const noexcept = default;
};
