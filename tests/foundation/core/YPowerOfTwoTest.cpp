#include "foundation/core/YPowerOfTwo.h"

#include <gtest/gtest.h>

#include <climits>

// Room sized in powers of two holds what it is sized for, up to the end of the int32 range, and no
// sizing ever overflows.

TEST(YPowerOfTwo, RoomHoldsTheCountUpToTheEndOfTheRange)
{
    struct Case
    {
        int32_t n, atLeast, nearest;
    };
    const Case cases[] = {
        {INT_MIN, 1, INT_MIN},
        {-1, 1, -1},
        {0, 1, 0},
        {1, 1, 1},
        {2, 2, 2},
        {3, 4, 2},
        {5, 8, 4},
        {6, 8, 4}, // equally near: the smaller
        {7, 8, 8},
        {4096, 4096, 4096},
        {6144, 8192, 4096},
        {6145, 8192, 8192},
        {65537, 131072, 65536},
        {(1 << 29) + 1, 1 << 30, 1 << 29},
        {(1 << 30) - 1, 1 << 30, 1 << 30},
        {1 << 30, 1 << 30, 1 << 30},
        {(1 << 30) + 1, (1 << 30) + 1, 1 << 30},
        {INT_MAX, INT_MAX, 1 << 30},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PowerOfTwoAtLeast(c.n), c.atLeast) << c.n;
        EXPECT_EQ(NearestPowerOfTwo(c.n), c.nearest) << c.n;
    }
}
