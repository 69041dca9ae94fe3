#pragma once

#include <bit>
#include <cstdint>

/// The largest power of two an int32 holds.
inline constexpr int32_t kLargestPowerOfTwo32 = int32_t{1} << 30;

/// The smallest power of two at or above n, for sizing room of n elements: n below 1 gives 1, and
/// n above 2^30 (past the last power of two of the int32 range) gives n itself, so that the result
/// always holds n and no doubling ever overflows.
constexpr int32_t PowerOfTwoAtLeast(int32_t n) noexcept
{
    if (n <= 1)
        return 1;
    if (n > kLargestPowerOfTwo32)
        return n;
    return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n)));
}

/// The power of two nearest to n, the smaller of two equally near ones; n below 3 as it is, and
/// 2^30 for every n from there on.
constexpr int32_t NearestPowerOfTwo(int32_t n) noexcept
{
    if (n < 3)
        return n;
    if (n >= kLargestPowerOfTwo32)
        return kLargestPowerOfTwo32;
    const int32_t above = PowerOfTwoAtLeast(n);
    const int32_t below = above / 2;
    return above - n < n - below ? above : below;
}
