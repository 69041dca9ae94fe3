/*
 * Checks a curve that takes the square root of the distance from the centre, so 0.75 maps to 0.5 +
 * 0.5*sqrt(0.5), and that squares it on the way back.
 */
#include "parameters/values/YValueBipolarSqrt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(YValueBipolarSqrtTest, CurveAroundTheCentre)
{
    YValueBipolarSqrt v(YValueReference<double>(0.0), -1.0, 1.0);
    struct Case
    {
        double fraction;
        double position;
    };
    const Case cases[] = {{0.5, 0.5}, {0.75, 0.5 + 0.5 * std::sqrt(0.5)}, {0.25, 0.5 - 0.5 * std::sqrt(0.5)}, {1.0, 1.0}, {0.0, 0.0}};
    for (const Case& c : cases)
    {
        EXPECT_DOUBLE_EQ(v.CurveToNormalized(c.fraction), c.position) << c.fraction;
        EXPECT_NEAR(v.CurveFromNormalized(c.position), c.fraction, 1e-15) << c.fraction;
    }
    // Position 0.75 lies halfway from the centre to the end; 0.5 squared is 0.25, which gives the
    // fraction 0.5 + 0.5*0.25 = 0.625.
    EXPECT_DOUBLE_EQ(v.FromNormalized(0.75), -1.0 + 2.0 * 0.625);
    std::vector<double> doubles = {0.0, 0.25, 0.5, 0.75, 1.0};
    std::vector<float> floats(doubles.begin(), doubles.end());
    v.FromNormalizedDoubles(doubles.data(), 5);
    v.FromNormalizedFloats(floats.data(), 5);
    const double expected[] = {-1.0, -0.25, 0.0, 0.25, 1.0};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_DOUBLE_EQ(doubles[i], expected[i]);
        EXPECT_FLOAT_EQ(floats[i], static_cast<float>(expected[i]));
    }
}

TEST(YValueBipolarSqrtTest, TypedPercentOfTheHalfRange)
{
    YValueBipolarSqrt v(YValueReference<double>(0.0), -1.0, 1.0);
    // A typed percentage bypasses the curve: 50 gives 0.5 + 0.5*0.5 = 0.75. Text reading as NaN
    // gives the centre.
    EXPECT_DOUBLE_EQ(v.ParseNormalized(YString("50")), 0.75);
    EXPECT_DOUBLE_EQ(v.ParseNormalized(YString("-100")), 0.0);
    EXPECT_DOUBLE_EQ(v.ParseNormalized(YString("nan")), 0.5);
}
