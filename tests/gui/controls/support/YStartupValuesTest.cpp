#include "gui/controls/support/YStartupValues.h"

#include "foundation/core/YGlobalRandom.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(YStartupValuesTest, TheFrequencyBoundsAreTheLogarithmsOf20And20000)
{
    EXPECT_EQ(YStartupValues::kLowFrequencyLog, std::log10(20.0));
    EXPECT_EQ(YStartupValues::kHighFrequencyLog, std::log10(20000.0));
}

TEST(YStartupValuesTest, BandColoursPairAStrongAndADimColourStepDownInHue)
{
    for (int32_t i = 0; i < YStartupValues::kBandColorCount; ++i)
    {
        SCOPED_TRACE(i);
        // The first six from the pair rule, the last four continuing it from hue 255.
        const int32_t pair = i / 2;
        int32_t hue = i % 2 == 0 ? 256 - 64 * (pair + 1) : 256 - 64 * pair - 96;
        if (i >= 6)
            hue = i % 2 == 0 ? (i == 6 ? 255 : 192) : (i == 7 ? 224 : 160);
        YColor expected = YColor::FromRGBA(0, 0, 0, 255);
        expected.FromHSV(uint8_t(hue & 255), 255, i % 2 == 0 ? 120 : 60);
        EXPECT_EQ(YStartupValues::GetBandColor(i).Value(), expected.Value());
        EXPECT_EQ(YStartupValues::GetBandColor(i).Alpha(), 255);
        EXPECT_EQ(YStartupValues::GetBandColor(i + 10).Value(), expected.Value());
    }
}

TEST(YStartupValuesTest, TheRandomStateIsSharedSoASecondUserContinuesTheSequence)
{
    YGlobalRandom::SetState(12345);
    const uint32_t first = YGlobalRandom::Next();
    // Another user of the module (a second plug-in instance) draws next: it gets the following
    // value of the same sequence, not a fresh start.
    const uint32_t second = YGlobalRandom::Next();
    const uint64_t s1 = YGlobalRandom::Advance(12345);
    EXPECT_EQ(first, uint32_t(s1 >> 16));
    EXPECT_EQ(second, uint32_t(YGlobalRandom::Advance(s1) >> 16));
}
