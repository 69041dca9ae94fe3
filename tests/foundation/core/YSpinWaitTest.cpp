/*
 * Checks that a spin wait comes back by itself, whether the two watched values differ, stay equal
 * or are changed by another thread.
 */
#include "foundation/core/YSpinWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

TEST(YSpinWaitTest, ReturnsWhenTheValuesDiffer)
{
    std::atomic<int32_t> watched{1};
    std::atomic<int32_t> reference{2};
    SpinWaitWhileEqual({&watched, &reference}, false);
    SpinWaitWhileEqual({&watched, &reference}, true);
}

TEST(YSpinWaitTest, EqualValuesEndAfterOneBoundedRound)
{
    std::atomic<int32_t> watched{5};
    std::atomic<int32_t> reference{5};
    // Nothing ever changes these values, so returning at all shows that the wait is bounded.
    SpinWaitWhileEqual({&watched, &reference}, false);
    SpinWaitWhileEqual({&watched, &reference}, true);
    EXPECT_EQ(watched.load(), 5);
}

TEST(YSpinWaitTest, CallerLoopEndsWhenAnotherThreadChangesTheValue)
{
    std::atomic<int32_t> state{0};
    const std::atomic<int32_t> running{0};
    std::thread worker([&] { state.store(1); });
    // The wait may return while the values are still equal, so the caller has to test them again
    // in a loop.
    while (state.load() == running.load())
        SpinWaitWhileEqual({&state, &running}, false);
    worker.join();
    EXPECT_EQ(state.load(), 1);
}

} // namespace
