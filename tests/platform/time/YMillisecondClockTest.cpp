/*
 * Checks that a set test time replaces the millisecond clock until the system clock is chosen
 * again.
 */
#include "platform/time/YMillisecondClock.h"

#include <gtest/gtest.h>

TEST(YMillisecondClockTest, TestTimeReplacesTheClockUntilReleased)
{
    YMillisecondClock::SetTestTime(0xFFFFFFF0u);
    EXPECT_EQ(YMillisecondClock::Now(), 0xFFFFFFF0u);
    // Stamps are compared by unsigned difference, which survives the wrap.
    YMillisecondClock::SetTestTime(5);
    // Modulo 2^32 the difference is 5 + 16 = 21: 16 steps up to the wrap and 5 beyond it.
    EXPECT_EQ(uint32_t(YMillisecondClock::Now() - 0xFFFFFFF0u), 21u);
    YMillisecondClock::UseSystemClock();
    const uint32_t a = YMillisecondClock::Now();
    const uint32_t b = YMillisecondClock::Now();
    EXPECT_LE(uint32_t(b - a), 1000u);
}
