/*
 * Checks the filter sections that a band design produces and the sound they make. Each test
 * designs a band from a shape number, gain, frequency, rate, Q, width and order. It then either
 * inspects the resulting sections and their weights, asks for the response at a frequency, or runs
 * samples through the cascade. The weights link the two ways of running a design: a static run
 * uses the gains set at design time, while a modulated run gives each weighted section its share
 * of a per-sample gain in dB. Before a run, the section states must be prepared for the design's
 * section count.
 */
#include "dsp/dynamiceq/YBandDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr double kPi = 3.141592653589793;

// Converts Hz to radians per sample at kRate, the unit that Magnitude and ResponseDb take; 1000 Hz
// becomes about 0.131. It is wrong for a design made at another rate.
double Omega(double frequency)
{
    return 2.0 * kPi * frequency / kRate;
}

// Below a steepness of 1 there is one section, whose Q rises in a straight line from 0.38 to about
// 0.7071. From 1 on, the sections form Butterworth groups. At 2.5 two neighbouring groups share
// the gain half and half: 12 dB gives 6 dB to the group of two (3 dB each) and 6 dB to the group
// of three (2 dB each).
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
        // Rows 1 and 2: gains G/4 and G/6 per section, and the same shares as weights, so that the
        // weights add up to the band's whole gain.
        {2.5, {1.3065629649, 0.5411961001, 1.9318516526, 0.7071067812, 0.5176380902},
         {g / 4, g / 4, g / 6, g / 6, g / 6}, {0.25, 0.25, 1.0 / 6.0, 1.0 / 6.0, 1.0 / 6.0}},
        // Within 1e-5 of a whole number: one group.
        {2.000001, {1.3065629649, 0.5411961001}, {g / 2, g / 2}, {0.5, 0.5}},
    };
    for (const Case& c : cases)
    {
        YBandDesign d;
        d.Clear(4);
        d.AddSteepSections(YBiquadFilter::kLowShelf, g, 500.0, kRate, c.steepness, 1.0);
        // Stops the test on a wrong count, because the loop below indexes the expected lists by
        // section number.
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
    // The count is the order held to 0..9, plus one: 5 gives 6 sections and 100 gives 10. A
    // negative or NaN order counts as 0, so a bad value still yields a usable design.
    for (const Case& c : {Case{0, 1}, Case{5, 6}, Case{9, 10}, Case{100, 10}, Case{-3, 1}, Case{NAN, 1}})
    {
        YBandDesign d;
        d.Design(13, 0.0, 1000.0, kRate, 0.7071067811865476, 0.5, c.order);
        EXPECT_EQ(d.SectionCount(), c.sections) << c.order;
        // This shape has no expected count here, only a ceiling of 20 sections, even for an order
        // of 300 or NaN.
        d.Design(3, 6.0, 1000.0, kRate, 0.7, 0.5, c.order * 3.0);
        EXPECT_LE(d.SectionCount(), 20) << c.order;
    }
    YBandDesign d;
    d.Design(13, 0.0, 1000.0, kRate, 0.5, 0.5, 0.0);
    // The second factor is the reciprocal of the third to within the tolerance, so a one-section
    // design ends up with the Q it was given, here 0.5.
    EXPECT_NEAR(d.Section(0).m_q, 0.5 * 1.41421356234619 * 0.7071067812, 1e-12);
}

TEST(YBandDesignTest, SlopesSpreadOctaveShelves)
{
    YBandDesign low;
    low.Design(6, 6.0, 100.0, kRate, 0.7, 0.5, 5.0);
    ASSERT_EQ(low.SectionCount(), 5);
    // For 100 Hz this is about 2.82, which equals the 2.32 octaves from 20 Hz up to 100 Hz plus a
    // half. Dividing 6 dB by it gives each section about 2.13 dB.
    const double l = std::log2(100.0) - 3.8219280948873626;
    for (int32_t i = 0; i < 5; ++i)
    {
        // The shelves sit an octave apart and end at the band's own frequency: 6.25, 12.5, 25, 50
        // and 100 Hz.
        EXPECT_NEAR(low.Section(i).m_frequency, 6.25 * std::pow(2.0, i), 1e-9);
        EXPECT_NEAR(low.Section(i).m_gain, 6.0 / l, 1e-9);
    }
    // Below 40 Hz the slope is scaled to reach about the gain at 20 Hz.
    YBandDesign near;
    near.Design(6, 6.0, 30.0, kRate, 0.7, 0.5, 5.0);
    EXPECT_NEAR(near.ResponseDb(Omega(20.0)), 6.0, 0.5);

    // So near the top of the spectrum a single high shelf remains. Its Q is the Butterworth
    // 0.7071, not the 0.7 passed in.
    YBandDesign high;
    high.Design(7, -6.0, 12000.0, kRate, 0.7, 0.5, 5.0);
    ASSERT_EQ(high.SectionCount(), 1);
    EXPECT_EQ(high.Section(0).m_type, YBiquadFilter::kHighShelf);
    EXPECT_NEAR(high.Section(0).m_q, 0.7071067811865476, 1e-15);
}

// The first section shifts the level by the full gain and the second, with weight -1, takes the
// same amount back, so only the range between the two corners stays raised. Under modulation the
// signs keep the halves opposed for any gain.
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
        // The isolated band must be audible even when the band itself is flat. At 0 dB the section
        // is therefore given 6.02 dB, a factor of 2, and the response at the centre is still 1. At
        // 6 and -6 dB the centre reads about 1.995 and 0.501.
        d.DesignIsolating(0, gain, 1000.0, kRate, 2.0, 0.5, 5.0, false);
        ASSERT_EQ(d.SectionCount(), 1);
        if (gain == 0.0)
        {
            EXPECT_NEAR(d.Section(0).m_gain, 6.02059991327, 1e-12);
        }
        EXPECT_NEAR(d.Magnitude(Omega(1000.0)), std::pow(10.0, gain / 20.0), 1e-9);
        // A plain peak would pass 20 Hz at a factor of about 1; the isolating design must all but
        // remove it.
        EXPECT_LT(d.Magnitude(Omega(20.0)), 0.02);
    }
    YBandDesign lowPass;
    // With the last argument true, a low-pass yields a high-pass, which lets through the range the
    // low-pass takes away.
    lowPass.DesignIsolating(13, 0.0, 1000.0, kRate, 0.7071067811865476, 0.5, 1.0, true);
    EXPECT_EQ(lowPass.Section(0).m_type, YBiquadFilter::kHighPass);
}

TEST(YBandDesignTest, ModulatedSectionsFollowTheGainBlock)
{
    const int32_t n = 2000;
    std::vector<float> input(n);
    for (int32_t i = 0; i < n; ++i)
        input[static_cast<size_t>(i)] = static_cast<float>(std::sin(0.37 * i) + 0.3 * std::sin(0.05 * i));
    // Runs a copy of the input through a design with newly made states, so that no run inherits
    // the memory of an earlier one. The modulated path needs a gain in dB for each sample and a
    // work buffer of the same length; the static path works in place.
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
    // With a single section the comparison would say nothing about how a gain is shared out over a
    // cascade.
    ASSERT_GT(steep.SectionCount(), 1);
    // The gain block asks for the 6 dB the band was designed at, so the output must match the
    // static run whether a section is moved or left as designed.
    const std::vector<float> kept = run(steep, true, 6.0f);
    const std::vector<float> reference = run(steep, false, 0.0f);
    for (int32_t i = 1; i < n; ++i)
        ASSERT_NEAR(kept[static_cast<size_t>(i)], reference[static_cast<size_t>(i)], 1e-4) << i;
}

TEST(YBandDesignTest, AModulatedDesignAtAGainIsTheStaticDesignAtThatGain)
{
    // Whatever its steepness, a band designed at 0 dB and moved to g dB by the gain block sounds as
    // the band designed at g dB: every gain section follows its share of the gain.
    struct Case
    {
        int32_t shape;
        double frequency;
        double width;
        double order;
    };
    const Case cases[] = {{4, 500.0, 0.8, 5.0},  {4, 500.0, 0.5, 5.0},  {4, 500.0, 0.19, 5.0},
                          {5, 3000.0, 0.3, 5.0}, {2, 1000.0, 0.4, 5.0}, {3, 1000.0, 0.5, 4.5},
                          {6, 100.0, 0.5, 5.0},  {7, 2000.0, 0.5, 5.0}, {0, 1000.0, 0.5, 5.0},
                          {11, 200.0, 0.5, 5.0}};
    const int32_t n = 4800;
    for (const Case& c : cases)
        for (const double g : {-12.0, 9.0})
        {
            YBandDesign moving;
            moving.Design(c.shape, 0.0, c.frequency, kRate, 0.9, c.width, c.order);
            YBandDesign fixed;
            fixed.Design(c.shape, g, c.frequency, kRate, 0.9, c.width, c.order);
            // The section count may not depend on the gain. A design made at 0 dB that dropped its
            // idle sections would leave the gain block nothing to move.
            ASSERT_EQ(moving.SectionCount(), fixed.SectionCount());
            std::vector<float> a(n);
            for (int32_t i = 0; i < n; ++i)
                a[static_cast<size_t>(i)] = static_cast<float>(0.2 * std::sin(0.013 * i) + 0.1 * std::sin(0.31 * i));
            std::vector<float> b = a;
            std::vector<float> gain(n, static_cast<float>(g));
            std::vector<float> factor(n);
            YBandSectionStates sa;
            YBandSectionStates sb;
            sa.Prepare(moving.SectionCount());
            sb.Prepare(fixed.SectionCount());
            // ProcessModulated takes one state pointer and one buffer pointer per channel; for one
            // channel the addresses of these two variables serve as the arrays.
            YBandSectionStates* states = &sa;
            float* channel = a.data();
            moving.ProcessModulated(&states, &channel, 1, n, gain.data(), factor.data());
            fixed.Process(sb, b.data(), b.data(), n);
            for (int32_t i = 0; i < n; ++i)
                ASSERT_NEAR(a[static_cast<size_t>(i)], b[static_cast<size_t>(i)], 2e-4)
                    << "shape " << c.shape << ", width " << c.width << ", gain " << g << ", sample " << i;
        }
}

TEST(YBandDesignTest, FlatSlopesNearTheEndsCarryTheirCorrectionInTheirWeights)
{
    // Below 40 Hz and above 10 kHz a slope is scaled to reach its gain at 20 Hz or 20 kHz; a slope
    // designed flat takes the same scale as its weights, so that moving it by g dB reaches about g.
    for (const double f : {30.0, 12000.0})
    {
        // Shape 6 is the slope towards the low end, checked at 20 Hz, and shape 7 the one towards
        // the high end, checked at 20 kHz.
        const int32_t shape = f < 1000.0 ? 6 : 7;
        const double edge = f < 1000.0 ? 20.0 : 20000.0;
        YBandDesign flat;
        flat.Design(shape, 0.0, f, 96000.0, 0.7, 0.5, 5.0);
        YBandDesign moved = flat;
        for (int32_t i = 0; i < moved.SectionCount(); ++i)
        {
            YBiquadFilter& section = moved.Section(i);
            // Does by hand what a modulated run does with a constant -9 dB: each section gets its
            // weight's share of the gain and keeps its type, frequency, rate and Q.
            section.Set(section.m_type, -9.0 * flat.Weight(i), section.m_frequency, section.m_sampleRate, section.m_q);
        }
        // The angle is worked out here because Omega assumes 48 kHz and these designs run at 96
        // kHz.
        EXPECT_NEAR(moved.ResponseDb(2.0 * kPi * edge / 96000.0), -9.0, 0.5) << f;
        EXPECT_NEAR(flat.ResponseDb(2.0 * kPi * edge / 96000.0), 0.0, 1e-9) << f;
    }
}

TEST(YBandDesignTest, ANonFiniteSampleRestartsTheModulatedRunnerFromSilence)
{
    // Blocks of a constant through a steep shelf moved to -6 dB, once with a NaN in the first block:
    // from the next block on the output is finite, and once settled it is the clean run's output.
    YBandDesign d;
    d.Design(4, 0.0, 500.0, kRate, 0.7, 0.5, 5.0);
    const int32_t n = 1024;
    std::vector<float> gain(n, -6.0f);
    std::vector<float> factor(n);
    for (const int32_t channels : {1, 2, 3})
    {
        // The states are created outside the block loop, one per channel, so the same ones serve
        // all three blocks.
        std::vector<YBandSectionStates> spoilt(static_cast<size_t>(channels));
        std::vector<YBandSectionStates> clean(static_cast<size_t>(channels));
        for (int32_t block = 0; block < 3; ++block)
        {
            std::vector<std::vector<float>> x(static_cast<size_t>(channels), std::vector<float>(n, 0.5f));
            std::vector<std::vector<float>> y = x;
            if (block == 0)
                x[0][10] = std::numeric_limits<float>::quiet_NaN();
            std::vector<YBandSectionStates*> s;
            std::vector<YBandSectionStates*> r;
            std::vector<float*> p;
            std::vector<float*> q;
            for (size_t c = 0; c < static_cast<size_t>(channels); ++c)
            {
                spoilt[c].Prepare(d.SectionCount());
                clean[c].Prepare(d.SectionCount());
                s.push_back(&spoilt[c]);
                r.push_back(&clean[c]);
                p.push_back(x[c].data());
                q.push_back(y[c].data());
            }
            d.ProcessModulated(s.data(), p.data(), channels, n, gain.data(), factor.data());
            d.ProcessModulated(r.data(), q.data(), channels, n, gain.data(), factor.data());
            // Block 0 is exempt, since it holds the NaN itself. Channel 0 is the one checked
            // because the NaN went into it.
            for (int32_t i = 0; i < n && block > 0; ++i)
            {
                ASSERT_TRUE(std::isfinite(x[0][static_cast<size_t>(i)])) << channels << " channels, block " << block;
            }
            // The restarted filter needs time to settle to the constant input. Comparison starts
            // at sample 2972 of the whole run, long after the NaN at sample 10.
            for (int32_t i = n - 100; i < n && block == 2; ++i)
            {
                ASSERT_NEAR(x[0][static_cast<size_t>(i)], y[0][static_cast<size_t>(i)], 1e-4)
                    << channels << " channels, sample " << i;
            }
        }
    }
}

TEST(YBandDesignTest, NoShapeWidthOrOrderNeedsMoreThanTheReservedSections)
{
    // The equalizer reserves this many sections per design at set-up; the band shelves of steepness
    // just below 10 reach it.
    int32_t most = 0;
    int32_t mostIsolating = 0;
    // Widths go from 0 to 1 in steps of 0.001, because steepness, and with it the section count,
    // depends on the width; a coarse grid could step over the narrow range where the count peaks.
    // 23999 Hz lies just below half the rate.
    for (const int32_t shape : {0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17})
        for (int32_t w = 0; w <= 1000; ++w)
            for (const double order : {0.0, 4.5, 9.49, 9.99999, 10.0, 40.0})
                for (const double f : {20.0, 1000.0, 23999.0})
                {
                    YBandDesign d;
                    d.Design(shape, 6.0, f, kRate, 0.7, w / 1000.0, order);
                    most = std::max(most, d.SectionCount());
                    d.DesignIsolating(shape, 6.0, f, kRate, 0.7, w / 1000.0, order, false);
                    mostIsolating = std::max(mostIsolating, d.SectionCount());
                }
    // Tests for equality, not just a ceiling: a change that makes designs longer or shorter has to
    // change the constants too.
    EXPECT_EQ(most, YBandDesign::kMaxSections);
    EXPECT_EQ(mostIsolating, YBandDesign::kMaxIsolatingSections);
}

TEST(YBandDesignTest, EmptyAndUnknownDesignsAreFlat)
{
    YBandDesign d;
    // Shape 9 yields no sections. An empty cascade has a gain of 1, so its response is exactly 0
    // dB.
    d.Design(9, 6.0, 1000.0, kRate, 0.7, 0.5, 5.0);
    EXPECT_EQ(d.SectionCount(), 0);
    EXPECT_EQ(d.ResponseDb(Omega(1000.0)), 0.0);
}

} // namespace
