#include "dsp/dynamics/YGainHold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// The gain hold gives each gain the smallest of the window of the last N gains that ends at it,
// whatever blocks the gains arrive in; compared here with the minimum taken over the window.

namespace
{

std::vector<float> Gains(std::size_t n, uint32_t seed)
{
    // Falling and rising stretches with noise on them, as a compressor's gain moves.
    std::vector<float> out(n);
    uint32_t state = seed;
    float g = 1.0f;
    for (std::size_t i = 0; i < n; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const float step = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
        g = std::clamp(g + 0.02f * step + ((i / 300) % 2 == 0 ? -0.001f : 0.0012f), 0.05f, 2.0f);
        out[i] = g;
    }
    return out;
}

} // namespace

TEST(YGainHoldTest, EachGainIsTheSmallestOfItsWindowInBlocksOfAnyLength)
{
    const std::vector<float> gains = Gains(5000, 7u);
    for (const int32_t length : {1, 2, 7, 64, 961})
        for (const int32_t block : {1, 37, 512, 2000})
        {
            YGainHold hold;
            hold.Reserve(length);
            hold.SetLength(length);
            std::vector<float> held = gains;
            for (std::size_t at = 0; at < held.size(); at += static_cast<std::size_t>(block))
                hold.Process(held.data() + at, static_cast<int32_t>(std::min<std::size_t>(block, held.size() - at)));
            for (std::size_t i = 0; i < gains.size(); ++i)
            {
                const std::size_t first = i + 1 >= static_cast<std::size_t>(length) ? i + 1 - static_cast<std::size_t>(length) : 0;
                const float expected = *std::min_element(gains.begin() + static_cast<std::ptrdiff_t>(first),
                                                         gains.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                ASSERT_EQ(held[i], expected) << "length " << length << ", blocks of " << block << ", gain " << i;
            }
        }
}

TEST(YGainHoldTest, ARestartForgetsTheGainsBeforeIt)
{
    YGainHold hold;
    hold.Reserve(100);
    hold.SetLength(100);
    std::vector<float> low(50, 0.1f), high(50, 0.9f);
    hold.Process(low.data(), 50);
    hold.Restart();
    hold.Process(high.data(), 50);
    EXPECT_EQ(*std::min_element(high.begin(), high.end()), 0.9f);
    // Without the restart the low gains would still be in the window.
    hold.Process(low.data(), 50);
    std::vector<float> after(10, 0.9f);
    hold.Process(after.data(), 10);
    EXPECT_EQ(after[0], 0.1f);
}
