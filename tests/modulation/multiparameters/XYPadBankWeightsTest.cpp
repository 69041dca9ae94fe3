/*
 * Checks the weights written to a caller's array for a pad point: bilinear products for four
 * banks, distance-based shares that sum to one for the other counts tested.
 */
#include "modulation/multiparameters/XYPadBankWeights.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(XYPadBankWeightsTest, FourBanksAreWeightedBilinearly)
{
    double w[4];
    // The first factor is 1 - x or x, the second 1 - y or y: w[0] = 0.75 * 0.5 = 0.375 and w[1] =
    // 0.25 * 0.5 = 0.125.
    XYPadBankWeights(4, 0.25, 0.5, 3.0, w);
    EXPECT_DOUBLE_EQ(w[0], 0.375);
    EXPECT_DOUBLE_EQ(w[1], 0.125);
    EXPECT_DOUBLE_EQ(w[2], 0.375);
    EXPECT_DOUBLE_EQ(w[3], 0.125);
}

TEST(XYPadBankWeightsTest, OtherCountsSitOnTheCircleAndSumToOne)
{
    struct Case
    {
        int32_t n;
        double p;
    };
    for (const Case& c : {Case{3, 3.0}, Case{5, 1.0}, Case{6, 2.0}, Case{8, 0.5}, Case{7, 1.7}})
    {
        double w[8];
        // At the centre every bank is equally far.
        XYPadBankWeights(c.n, 0.5, 0.5, c.p, w);
        double sum = 0.0;
        for (int32_t i = 0; i < c.n; ++i)
        {
            EXPECT_NEAR(w[i], 1.0 / c.n, 1e-12) << c.n;
            sum += w[i];
        }
        EXPECT_NEAR(sum, 1.0, 1e-12);
    }
    // Three banks: the first at the top centre (0.5, 0), the next clockwise on the pad.
    double w[3];
    XYPadBankWeights(3, 0.5, 0.0, 3.0, w);
    EXPECT_NEAR(w[0], 1.0, 1e-9);
    // The angle is -90 - 120 = -210 degrees, so the point is about (0.067, 0.75).
    XYPadBankWeights(3, 0.5 + 0.5 * std::cos(-3.14159265358979323846 / 2.0 - 2.0 * 3.14159265358979323846 / 3.0),
                     0.5 + 0.5 * std::sin(-3.14159265358979323846 / 2.0 - 2.0 * 3.14159265358979323846 / 3.0), 3.0,
                     w);
    EXPECT_NEAR(w[1], 1.0, 1e-9);
}
