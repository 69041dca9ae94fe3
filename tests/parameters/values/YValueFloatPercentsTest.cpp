/*
 * Checks a float shown in percent: the number stays a fraction, such as 0.25, while display and
 * typing use hundredths of it.
 */
#include "parameters/values/YValueFloatPercents.h"

#include <gtest/gtest.h>

// A float value in percent: its texts and what typing a percentage stores.

TEST(YValueFloatPercentsTest, TextsShowPercentWithTwoDecimalsBelowOnePercent)
{
    // Below 0.01 two decimals are shown, from there on one, so 0.005 keeps its half percent. Zero
    // falls in the first group.
    const struct
    {
        float number;
        const char* text;
    } cases[] = {{0.005f, "0.50%"}, {0.25f, "25.0%"}, {0.02f, "2.0%"}, {1.0f, "100.0%"}, {0.0f, "0.00%"}};
    for (const auto& c : cases)
    {
        float variable = c.number;
        YValueFloatPercents value(YValueReference<float>(&variable), 0.0f, 1.0f);
        EXPECT_EQ(value.GetDisplayText(), YString(c.text)) << c.number;
        EXPECT_EQ(value.FormatNormalized(double(c.number)), YString(c.text)) << c.number;
    }
}

TEST(YValueFloatPercentsTest, TypingAPercentageStoresItsHundredthAndTellsWhetherItChanged)
{
    float variable = 0.5f;
    YValueFloatPercents value(YValueReference<float>(&variable), 0.0f, 1.0f);
    EXPECT_TRUE(value.ParseDisplayText(YString("12,5")));
    EXPECT_EQ(variable, 0.125f) << "a comma counts as decimal point";
    // 0.125 shows as 12.5%, which parses back to the very same float, so nothing changes and the
    // result is false.
    EXPECT_FALSE(value.ParseDisplayText(value.GetDisplayText())) << "the text of the current value";
    EXPECT_TRUE(value.ParseDisplayText(YString("40 %")));
    EXPECT_EQ(variable, 0.4f);
}
