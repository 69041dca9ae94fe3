#include "dsp/dynamiceq/YBandDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr double kPi = 3.141592653589793;

double Omega(double frequency)
{
    return 2.0 * kPi * frequency / kRate;
}

TEST(YBandDesignTest, SteepnessPicksSingleSectionsOrButterworthGroups)
{
    struct Case
    {
        double steepness;
        std::vector<double> q;
        std::vector<double> gain;
        std::vector<double> weight;
    };
    const double g = 12.0;
    const Case cases[] = {
        {0.0, {0.38}, {g}, {1.0}},
        {0.999999, {0.38 + 0.32710678118654757 * 0.999999}, {g}, {1.0}},
        // Rows 1 and 2: gains G/4 and G/6 per section, first weights 1/4 and 1/6.
        {2.5, {1.3065629649, 0.5411961001, 1.9318516526, 0.7071067812, 0.5176380902},
         {g / 4, g / 4, g / 6, g / 6, g / 6}, {0.25, 0.0, 1.0 / 6.0, 0.0, 0.0}},
        // Within 1e-5 of a whole number: one group.
        {2.000001, {1.3065629649, 0.5411961001}, {g / 2, g / 2}, {0.5, 0.0}},
    };
    for (const Case& c : cases)
    {
        YBandDesign d;
        d.Clear(4);
        d.AddSteepSections(YBiquadFilter::kLowShelf, g, 500.0, kRate, c.steepness, 1.0);
        ASSERT_EQ(d.SectionCount(), static_cast<int32_t>(c.q.size())) << c.steepness;
        for (int32_t i = 0; i < d.SectionCount(); ++i)
        {
            EXPECT_NEAR(d.Section(i).m_q, c.q[static_cast<size_t>(i)], 1e-9) << c.steepness;
            EXPECT_NEAR(d.Section(i).m_gain, c.gain[static_cast<size_t>(i)], 1e-9) << c.steepness;
            EXPECT_NEAR(d.Weight(i), c.weight[static_cast<size_t>(i)], 1e-12) << c.steepness;
        }
    }
}

TEST(YBandDesignTest, OrdersAreBroughtIntoTheButterworthTable)
{
    struct Case
    {
        double order;
        int32_t sections;
    };
    for (const Case& c : {Case{0, 1}, Case{5, 6}, Case{9, 10}, Case{100, 10}, Case{-3, 1}, Case{NAN, 1}})
    {
        YBandDesign d;
        d.Design(13, 0.0, 1000.0, kRate, 0.7071067811865476, 0.5, c.order);
        EXPECT_EQ(d.SectionCount(), c.sections) << c.order;
        d.Design(3, 6.0, 1000.0, kRate, 0.7, 0.5, c.order * 3.0);
        EXPECT_LE(d.SectionCount(), 20) << c.order;
    }
    YBandDesign d;
    d.Design(13, 0.0, 1000.0, kRate, 0.5, 0.5, 0.0);
    EXPECT_NEAR(d.Section(0).m_q, 0.5 * 1.41421356234619 * 0.7071067812, 1e-12);
}

TEST(YBandDesignTest, SlopesSpreadOctaveShelves)
{
    YBandDesign low;
    low.Design(6, 6.0, 100.0, kRate, 0.7, 0.5, 5.0);
    ASSERT_EQ(low.SectionCount(), 5);
    const double l = std::log2(100.0) - 3.8219280948873626;
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(low.Section(i).m_frequency, 6.25 * std::pow(2.0, i), 1e-9);
        EXPECT_NEAR(low.Section(i).m_gain, 6.0 / l, 1e-9);
    }
    // Below 40 Hz the slope is scaled to reach about the gain at 20 Hz.
    YBandDesign near;
    near.Design(6, 6.0, 30.0, kRate, 0.7, 0.5, 5.0);
    EXPECT_NEAR(near.ResponseDb(Omega(20.0)), 6.0, 0.5);

    YBandDesign high;
    high.Design(7, -6.0, 12000.0, kRate, 0.7, 0.5, 5.0);
    ASSERT_EQ(high.SectionCount(), 1);
    EXPECT_EQ(high.Section(0).m_type, YBiquadFilter::kHighShelf);
    EXPECT_NEAR(high.Section(0).m_q, 0.7071067811865476, 1e-15);
}

TEST(YBandDesignTest, BandShelfHalvesMoveInOppositeDirections)
{
    YBandDesign d;
    d.Design(2, 6.0, 1000.0, kRate, 0.7, 1.0, 5.0);
    ASSERT_EQ(d.SectionCount(), 2);
    EXPECT_EQ(d.Weight(0), 1.0);
    EXPECT_EQ(d.Weight(1), -1.0);
    EXPECT_NEAR(d.Section(0).m_gain, 6.0, 1e-12);
    EXPECT_NEAR(d.Section(1).m_gain, -6.0, 1e-12);
    // Raised by the gain between its two halves.
    EXPECT_NEAR(d.ResponseDb(Omega(1000.0)), 6.0, 0.3);
}

TEST(YBandDesignTest, IsolatingPeakIsTheBandsDifferenceFromFlat)
{
    for (double gain : {0.0, 6.0, -6.0})
    {
        YBandDesign d;
        d.DesignIsolating(0, gain, 1000.0, kRate, 2.0, 0.5, 5.0, false);
        ASSERT_EQ(d.SectionCount(), 1);
        if (gain == 0.0)
        {
            EXPECT_NEAR(d.Section(0).m_gain, 6.02059991327, 1e-12);
        }
        EXPECT_NEAR(d.Magnitude(Omega(1000.0)), std::pow(10.0, gain / 20.0), 1e-9);
        EXPECT_LT(d.Magnitude(Omega(20.0)), 0.02);
    }
    YBandDesign lowPass;
    lowPass.DesignIsolating(13, 0.0, 1000.0, kRate, 0.7071067811865476, 0.5, 1.0, true);
    EXPECT_EQ(lowPass.Section(0).m_type, YBiquadFilter::kHighPass);
}

TEST(YBandDesignTest, ModulatedSectionsFollowTheGainBlock)
{
    const int32_t n = 2000;
    std::vector<float> input(n);
    for (int32_t i = 0; i < n; ++i)
        input[static_cast<size_t>(i)] = static_cast<float>(std::sin(0.37 * i) + 0.3 * std::sin(0.05 * i));
    auto run = [&](YBandDesign& d, bool modulated, float gainDb) {
        YBandSectionStates states;
        states.Prepare(d.SectionCount());
        std::vector<float> x = input;
        if (modulated)
        {
            std::vector<float> gain(n, gainDb);
            std::vector<float> factor(n);
            YBandSectionStates* s = &states;
            float* channel = x.data();
            d.ProcessModulated(&s, &channel, 1, n, gain.data(), factor.data());
        }
        else
        {
            d.Process(states, x.data(), x.data(), n);
        }
        return x;
    };
    // A peak at -6 dB, modulated by a constant -6 dB, runs as the static design.
    YBandDesign moving;
    moving.Design(0, 0.0, 1000.0, kRate, 1.0, 0.5, 5.0);
    YBandDesign fixed;
    fixed.Design(0, -6.0, 1000.0, kRate, 1.0, 0.5, 5.0);
    const std::vector<float> a = run(moving, true, -6.0f);
    const std::vector<float> b = run(fixed, false, 0.0f);
    for (int32_t i = 1; i < n; ++i)
        ASSERT_NEAR(a[static_cast<size_t>(i)], b[static_cast<size_t>(i)], 1e-5) << i;
    // 0 dB makes the peak a pass-through; a weight-0 section keeps its static design.
    const std::vector<float> flat = run(moving, true, 0.0f);
    for (int32_t i = 0; i < n; ++i)
        ASSERT_NEAR(flat[static_cast<size_t>(i)], input[static_cast<size_t>(i)], 1e-5);
    YBandDesign steep;
    steep.Design(4, 6.0, 500.0, kRate, 0.7, 0.6, 5.0);
    ASSERT_GT(steep.SectionCount(), 1);
    const std::vector<float> kept = run(steep, true, 6.0f);
    const std::vector<float> reference = run(steep, false, 0.0f);
    for (int32_t i = 1; i < n; ++i)
        ASSERT_NEAR(kept[static_cast<size_t>(i)], reference[static_cast<size_t>(i)], 1e-4) << i;
}

TEST(YBandDesignTest, EmptyAndUnknownDesignsAreFlat)
{
    YBandDesign d;
    d.Design(9, 6.0, 1000.0, kRate, 0.7, 0.5, 5.0);
    EXPECT_EQ(d.SectionCount(), 0);
    EXPECT_EQ(d.ResponseDb(Omega(1000.0)), 0.0);
}

} // namespace
