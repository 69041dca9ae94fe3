/*
 * Drives a running maximum over the last pushed samples and checks the value that Push returns
 * along with the ring and the deque behind it. A length change starts the window over, so the
 * cases look at the state it leaves, compare a long run of pushes with a plain search, and change
 * lengths inside storage reserved once.
 */
#include "dsp/dynamics/YSlidingMaximum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

TEST(YSlidingMaximumTest, SetLengthStartsTheWindowOver)
{
    YSlidingMaximum window;
    // A length of 0 is raised to 1, so the window spans at least one sample.
    window.SetLength(0, false);
    EXPECT_EQ(window.Length(), 1);
    window.SetLength(5, false);
    // Without a reservation, length 5 gets a ring of 8 and length 2 a ring of 2. The deque starts
    // with one entry, the kEmptyBack marker, rather than empty.
    EXPECT_EQ(window.Ring().Capacity(), 8);
    EXPECT_EQ(window.DequeCount(), 1);
    EXPECT_EQ(window.BackValue(), YSlidingMaximum::kEmptyBack);
    window.Push(3.0f);
    window.Push(1.0f);
    window.SetLength(5, false); // unchanged: nothing happens
    EXPECT_EQ(window.WriteIndex(), 2);
    // The second argument forces the restart even at the same length: the write index returns to 0
    // and the cell that held 3.0 reads zero again.
    window.SetLength(5, true);
    EXPECT_EQ(window.WriteIndex(), 0);
    EXPECT_EQ(window.Ring()[0], 0.0f);
    window.SetLength(2, false);
    EXPECT_EQ(window.Ring().Capacity(), 2);
}

TEST(YSlidingMaximumTest, MatchesABruteForceMaximum)
{
    for (int32_t length : {1, 2, 3, 4, 7, 16, 33})
    {
        YSlidingMaximum window;
        window.SetLength(length, false);
        std::vector<float> history(static_cast<std::size_t>(length), 0.0f); // the zeroed ring
        uint32_t seed = 12345u + static_cast<uint32_t>(length);
        for (int i = 0; i < 2000; ++i)
        {
            // Unsigned arithmetic wraps, so the sequence is the same on every run. The top byte
            // modulo 9 gives 0 to 8, few enough values for frequent ties.
            seed = seed * 1664525u + 1013904223u;
            // Runs of equal values and falling stretches exercise both deque paths.
            const float x = static_cast<float>((seed >> 24) % 9) * (i % 50 < 25 ? 1.0f : 0.5f);
            history.push_back(x);
            // The zeros put in front keep end() - length valid from the first push on. With length
            // 4, the first maximum is taken over three zeros and x.
            const float expected = *std::max_element(history.end() - length, history.end());
            ASSERT_EQ(window.Push(x), expected) << length << " " << i;
            ASSERT_LE(window.DequeCount(), length);
        }
    }
}

TEST(YSlidingMaximumTest, ReservedWindowChangesLengthWithinItsStorage)
{
    YSlidingMaximum window;
    window.Reserve(500);
    EXPECT_EQ(window.Ring().Capacity(), 500) << "the room is the longest window, no more";
    // The address is kept to show that no later SetLength moves the ring, whether the length grows
    // or shrinks.
    const float* ring = window.Ring().Data();
    for (const int32_t length : {500, 2, 37, 499, 1, 128})
    {
        window.SetLength(length, false);
        EXPECT_EQ(window.Ring().Data(), ring) << length;
        // An impulse is held for exactly the window, then the window forgets it.
        EXPECT_EQ(window.Push(5.0f), 5.0f);
        // With length 37, the impulse and the 36 pushes here fill the window, and the push after
        // the loop drops the impulse. With length 1 the loop does not run and the next push
        // already returns 1.
        for (int32_t i = 1; i < length; ++i)
            ASSERT_EQ(window.Push(1.0f), 5.0f) << length << " " << i;
        EXPECT_EQ(window.Push(1.0f), 1.0f) << length;
    }
    window.Push(9.0f);
    // Restart forgets the 9 but keeps the length of 128, the last one set by the loop.
    window.Restart();
    EXPECT_EQ(window.Length(), 128);
    EXPECT_EQ(window.Push(0.5f), 0.5f);
}
