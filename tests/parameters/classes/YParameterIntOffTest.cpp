/*
 * Checks an integer parameter whose minimum shows as a word instead of a number, and its random
 * draw. The draw is compared step by step with a second generator state kept in the test.
 */
#include "parameters/classes/YParameterIntOff.h"

#include "foundation/core/YGlobalRandom.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// The bit in the value's flags that lets Randomize change it.
constexpr uint8_t kRandomFlag = 0x10;
} // namespace

TEST(YParameterIntOffTest, TheMinimumReadsAsTheOffText)
{
    YParameterIntOff channel(YValueReference<int32_t>(0), 0, 16);
    EXPECT_EQ(channel.GetDisplayText(), YString("Off"));
    EXPECT_EQ(channel.Value().GetDisplayText(), YString("Off"));
    struct Case
    {
        double x;
        const char* text;
    };
    // Positions up to 1e-10 are off; 0.01 of 0..16 rounds to 0 yet reads as the number.
    for (const Case& c : {Case{0.0, "Off"}, Case{1e-10, "Off"}, Case{0.01, "0"}, Case{0.5, "8"}, Case{1.0, "16"}})
    {
        // The parameter and its value object have to give the same text, so both are asked.
        EXPECT_EQ(channel.FormatNormalized(c.x), YString(c.text)) << c.x;
        EXPECT_EQ(channel.OffValue().FormatNormalized(c.x), YString(c.text)) << c.x;
    }
    ASSERT_TRUE(channel.SetNormalized(3.0 / 16.0));
    EXPECT_EQ(channel.GetDisplayText(), YString("3"));

    channel.OffValue().SetOffText(YString("All"));
    // The format wraps numbers only: 3 becomes "Ch 3", while the minimum reads plain "All" without
    // the prefix.
    channel.OffValue().SetFormat(YString("Ch {0}"));
    EXPECT_EQ(channel.GetDisplayText(), YString("Ch 3"));
    ASSERT_TRUE(channel.SetNormalized(0.0));
    EXPECT_EQ(channel.GetDisplayText(), YString("All"));
}

TEST(YParameterIntOffTest, RandomizeDrawsFromTheRangeOnlyWhenAllowed)
{
    YParameterIntOff steps(YValueReference<int32_t>(5), 1, 16);
    steps.Randomize();
    EXPECT_EQ(steps.Value().Get(), 5) << "the random flag is clear";

    steps.Value().SetFlags(kRandomFlag);
    // Both states start from the same seed. Each Randomize has to take exactly one step of the
    // shared generator, or the local copy falls out of step.
    YGlobalRandom::SetState(0x1234);
    uint64_t state = 0x1234;
    bool seenLowest = false;
    bool seenHighest = false;
    for (int32_t i = 0; i < 400; ++i)
    {
        // Cleared before each draw. The mark has to come back even when the draw repeats the
        // current number.
        steps.Value().SetChanged(0);
        steps.Randomize();
        state = YGlobalRandom::Advance(state);
        // Drops the low 16 bits of the state, keeps the next 32, and takes them modulo the 16
        // values of 1..16. A remainder of 0 gives 1 and 15 gives 16.
        const int32_t expected = 1 + static_cast<int32_t>(static_cast<uint32_t>(state >> 16) % 16u);
        ASSERT_EQ(steps.Value().Get(), expected);
        EXPECT_EQ(steps.Value().GetChanged(), 1);
        seenLowest = seenLowest || expected == 1;
        seenHighest = seenHighest || expected == 16;
    }
    // Guards the test itself: both ends of the range must have been drawn for the comparison to
    // cover them.
    EXPECT_TRUE(seenLowest && seenHighest);
}
