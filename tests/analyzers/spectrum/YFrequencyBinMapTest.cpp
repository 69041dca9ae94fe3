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

TEST(YFrequencyBinMapTest, PeaksAreRebuiltByTheParabolaAndFlanksLinearly)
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
    // In the log domain: the parabola through bins 11, 12 and 13 next to the peak bin 12, straight
    // lines elsewhere.
    const auto ln = [&](int k) { return std::log(static_cast<double>(b[static_cast<size_t>(k)]) + 1e-15); };
    const auto parabola = [&](double x) {
        const double u = x - 12.0;
        return ln(12) + u * 0.5 * (ln(13) - ln(11)) + 0.5 * u * u * (ln(13) + ln(11) - 2.0 * ln(12));
    };
    for (int v = 0; v < 64; ++v)
    {
        const float p = map.Positions()[v];
        const int d = static_cast<int>(p);
        const double t = p - d;
        const double expected = d == 11 || d == 12 ? parabola(p) : ln(d) + t * (ln(d + 1) - ln(d));
        EXPECT_NEAR(out[v], std::exp(expected), 1e-5 * std::exp(expected)) << v;
    }
    // The rebuilt peak lies above bin 12 towards the louder neighbour and never shows two humps.
    int top = 0;
    for (int v = 1; v < 64; ++v)
        if (out[v] > out[top])
            top = v;
    EXPECT_LT(map.Positions()[top], 12.0f);
    EXPECT_GT(out[top], 1.0f);
    for (int v = 1; v < top; ++v)
        EXPECT_GE(out[v], out[v - 1]) << v;
    for (int v = top + 1; v < 64; ++v)
        EXPECT_LE(out[v], out[v - 1]) << v;
}

} // namespace
