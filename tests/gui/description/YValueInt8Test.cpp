/*
 * Checks a byte-sized value that works on its owner's byte or, given none, on its own.
 * Construction alone writes the clamped number back through the pointer.
 */
#include "gui/description/YValueInt8.h"

#include <gtest/gtest.h>

// The byte value of the editor's switches: the owner's byte clamped at once, its steps.

TEST(YValueInt8Test, TheBoundByteIsClampedIntoTheRange)
{
    const struct
    {
        int8_t start, min, max, expected;
    } cases[] = {{5, 0, 1, 1}, {-3, 0, 1, 0}, {1, 0, 1, 1}, {-128, -100, 100, -100}};
    for (const auto& c : cases)
    {
        int8_t byte = c.start;
        YValueInt8 value(c.min, c.max, &byte);
        EXPECT_EQ(byte, c.expected) << int(c.start);
        EXPECT_EQ(value.Get(), c.expected);
    }
}

TEST(YValueInt8Test, StepsFollowTheRange)
{
    int8_t byte = 0;
    YValueInt8 small(0, 1, &byte);
    EXPECT_EQ(small.GetInc(), 1);
    EXPECT_EQ(small.GetMaxInc(), 10);
    EXPECT_TRUE(small.IsStepped());
    // A range of 32 still counts as stepped and one of 40 does not, so the limit lies between
    // them.
    EXPECT_TRUE(YValueInt8(0, 32, nullptr).IsStepped());
    EXPECT_FALSE(YValueInt8(0, 40, nullptr).IsStepped());
    YValueInt8 own(0, 1, nullptr);
    EXPECT_EQ(own.Get(), 0) << "without a byte of its owner it keeps its own";
}
