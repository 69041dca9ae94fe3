/*
 * Checks the ramp helpers that fill a buffer, map it to a range, shift a normalised frequency and
 * bring a value back into 0 to 1.
 */
#include "plugin/automation/YAutomationRamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(YAutomationRampTest, RampOrConstant)
{
    std::vector<float> out(4);
    YAutomationRamp::FillNormalized(out.data(), 4, 0.0, 1.0, true);
    // The end value 1.0 is not written: the step is 1 / 4, so the last sample is 0.75.
    EXPECT_EQ(out, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
    YAutomationRamp::FillNormalized(out.data(), 4, 0.5, 1.0, false);
    EXPECT_EQ(out, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    YAutomationRamp::FillNormalized(out.data(), 4, 0.5, 0.5 + 1e-10, true);
    EXPECT_EQ(out, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    YAutomationRamp::MapToRange(out.data(), 4, -10.0, 10.0);
    // -10 + 0.5 * 20 = 0.
    EXPECT_EQ(out[3], 0.0f);
}

TEST(YAutomationRampTest, FrequencyModulationStaysOnTheAxis)
{
    const double c = 0.5; // about 632 Hz
    const double f = 20.0 * std::pow(1000.0, c);
    const double moved = YAutomationRamp::ModulateFrequency(c, 0.1);
    // The shift is made in Hz, not along the logarithmic axis: 0.1 adds 1000 Hz to about 632 Hz.
    EXPECT_NEAR(20.0 * std::pow(1000.0, moved), f + 1000.0, 1e-6);
    // The shift would pass the axis's top of 20000 Hz, so the result stops at 1.
    EXPECT_NEAR(YAutomationRamp::ModulateFrequency(0.9, 5.0), 1.0, 1e-12);
    EXPECT_NEAR(YAutomationRamp::ModulateFrequency(0.1, -5.0), 0.0, 1e-12);
}

TEST(YAutomationRampTest, FoldWrapsOrClamps)
{
    EXPECT_NEAR(YAutomationRamp::Fold(1.25, true), 0.25, 1e-12);
    EXPECT_NEAR(YAutomationRamp::Fold(-0.25, true), 0.75, 1e-12);
    EXPECT_EQ(YAutomationRamp::Fold(1.25, false), 1.0);
    EXPECT_EQ(YAutomationRamp::Fold(-0.25, false), 0.0);
}
