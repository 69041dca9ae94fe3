#include "analyzers/spectrum/YFrequencyBinMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

TEST(YFrequencyBinMapTest, PositionsSplitTheAxisIntoInterpolatedAndSummarisedBins)
{
    YFrequencyBinMap map;
    const int32_t needed = map.Configure(4096, 1024, 48000.0, 20.0, 20000.0);
    ASSERT_EQ(map.DisplayBinCount(), 1024);
    EXPECT_NEAR(map.Frequencies()[0], 20.0f, 1e-4f);
    EXPECT_NEAR(map.Frequencies()[1023], 20000.0f, 0.01f);
    EXPECT_NEAR(map.Frequencies()[512], 20.0 * std::pow(1000.0, 512.0 / 1023.0), 0.01);
    EXPECT_NEAR(map.Positions()[0], 20.0 * 4096 / 48000.0, 1e-5);
    const int32_t dense = map.DenseCount();
    ASSERT_GT(dense, 1);
    ASSERT_LT(dense, 1024);
    for (int i = 1; i < dense; ++i)
        ASSERT_LE(map.Positions()[i] - 1.0f, map.Positions()[i - 1]) << i;
    EXPECT_GT(map.Positions()[dense] - 1.0f, map.Positions()[dense - 1]);
    EXPECT_EQ(needed, static_cast<int32_t>(map.Positions()[dense]) + 2);

    // The same set-up again leaves everything as it was.
    const float* positions = map.Positions();
    EXPECT_EQ(map.Configure(4096, 1024, 48000.0, 20.0, 20000.0), needed);
    EXPECT_EQ(map.Positions(), positions);
}

TEST(YFrequencyBinMapTest, MappingZerosAndRangesAboveNyquist)
{
    YFrequencyBinMap map;
    map.Configure(2048, 1024, 22050.0, 20.0, 20000.0);
    std::vector<float> zeros(1025, 0.0f);
    std::vector<float> out(1024, -1.0f);
    map.Map(zeros.data(), out.data(), false, false);
    for (int v = 0; v < map.DenseCount(); ++v)
        ASSERT_NEAR(out[v], 1e-15f, 1e-17f) << v;
    for (int v = map.DenseCount(); v < 1024; ++v)
        ASSERT_EQ(out[v], 0.0f) << v;

    // Above 11025 Hz the positions stop rising: every display bin from the first that repeats
    // its predecessor's position shows 0 even for a loud spectrum.
    std::vector<float> loud(1025, 1.0f);
    map.Map(loud.data(), out.data(), true, false);
    int firstRepeat = -1;
    for (int v = 1; v < 1024 && firstRepeat < 0; ++v)
        if (static_cast<int>(map.Positions()[v]) == static_cast<int>(map.Positions()[v - 1]) && v >= map.DenseCount())
            firstRepeat = v;
    ASSERT_GT(firstRepeat, 0);
    EXPECT_GT(map.Frequencies()[firstRepeat], 11025.0f - 20.0f);
    EXPECT_EQ(out[firstRepeat - 1], 1.0f);
    for (int v = firstRepeat; v < 1024; ++v)
        ASSERT_EQ(out[v], 0.0f) << v;
}

TEST(YFrequencyBinMapTest, PeaksAreRebuiltByTheCubicAndFlanksLinearly)
{
    // A short axis whose display bins all lie within one FFT bin of each other.
    YFrequencyBinMap map;
    map.Configure(1024, 64, 1024.0, 8.0, 16.0);
    ASSERT_EQ(map.DenseCount(), 64);
    std::vector<float> b(520, 0.01f);
    b[11] = 0.5f;
    b[12] = 1.0f;
    b[13] = 0.25f;
    std::vector<float> out(64);
    map.Map(b.data(), out.data(), true, false);
    for (int v = 0; v < 64; ++v)
    {
        const float p = map.Positions()[v];
        const int d = static_cast<int>(p);
        const double t = p - d;
        const double h = std::log(b[d - 1] + 1e-15f), e = std::log(b[d] + 1e-15f), f = std::log(b[d + 1] + 1e-15f),
                     i = std::log(b[d + 2] + 1e-15f);
        double expected = e + t * (f - e);
        if ((e > h && e > f) || (e < f && f > i))
            expected = e + t * (0.5 * (f - h) + t * (h + 2 * f - 2.5 * e - 0.5 * i + 0.5 * t * (3 * (e - f) + i - h)));
        EXPECT_NEAR(out[v], std::exp(expected), 1e-5 * std::exp(expected)) << v;
    }
    // Between bins 12 and 13 the cubic rises above the straight line through them.
    for (int v = 0; v < 64; ++v)
    {
        const float p = map.Positions()[v];
        if (p > 12.2f && p < 12.5f)
        {
            EXPECT_GT(out[v], std::exp(std::log(1.0f) + (p - 12.0f) * (std::log(0.25f) - std::log(1.0f)))) << v;
        }
    }
}

} // namespace
