#include "dsp/spectral/YSpectralCrossover.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace
{

YSpectralCrossoverSettings Settings(int mode, int frame, std::vector<double> levels, double slope)
{
    YSpectralCrossoverSettings s;
    s.mode = mode;
    s.channels = 1;
    s.stride = 1;
    s.frameSize = frame;
    s.bands = static_cast<int32_t>(levels.size()) + 1;
    s.sampleRate = 48000.0;
    s.overlap = 0.75;
    s.levels.SetCount(s.bands - 1);
    for (size_t l = 0; l < levels.size(); ++l)
        s.levels[static_cast<int32_t>(l)] = levels[l];
    s.slope = slope;
    return s;
}

float Noise(int i)
{
    uint32_t x = static_cast<uint32_t>(i) * 2654435761u + 12345u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return static_cast<float>(x & 0xffff) / 65536.0f - 0.5f;
}

// Runs every band of a block, band 0 first, as the multiband class does.
std::vector<std::vector<float>> RunBands(YSpectralCrossover& x, const std::vector<float>& in, int block)
{
    const int bands = x.Bands();
    std::vector<std::vector<float>> out(static_cast<size_t>(bands), std::vector<float>(in.size()));
    for (size_t done = 0; done < in.size(); done += static_cast<size_t>(block))
    {
        const int n = static_cast<int>(std::min(in.size() - done, static_cast<size_t>(block)));
        const float* inputs[1] = {in.data() + done};
        for (int b = 0; b < bands; ++b)
        {
            float* outputs[1] = {out[static_cast<size_t>(b)].data() + done};
            x.ProcessBand(b, inputs, outputs, n);
        }
    }
    return out;
}

struct BinCase
{
    double levelDb;
    double lowerBandDb;
    double upperBandDb;
};

void PrintTo(const BinCase& c, std::ostream* os)
{
    *os << c.levelDb << " dB";
}

class CrossoverBinGain : public ::testing::TestWithParam<BinCase>
{
};

// One bin of known level through the frame callback: two bands, slope 1, crossover at -20 dB.
TEST_P(CrossoverBinGain, BandsGetTheirGainsAndKeepThePhase)
{
    const BinCase& c = GetParam();
    const int n = 64;
    YSpectralCrossover x;
    x.Configure(Settings(0, n, {-20.0}, 1.0));
    std::vector<float> in(n, 0.0f), out0(n), out1(n);
    // g = M / sqrt(N), so M = 10^(dB/20) * 8 gives the bin the wanted level.
    const double m = std::pow(10.0, c.levelDb / 20.0) * 8.0;
    in[6] = static_cast<float>(m * 0.6);
    in[7] = static_cast<float>(m * -0.8);
    float* inputs[1] = {in.data()};
    float* outputs[2] = {out0.data(), out1.data()};
    x.ProcessFrame(inputs, outputs, n);
    const double lower = std::pow(10.0, c.lowerBandDb / 20.0) * m;
    const double upper = std::pow(10.0, c.upperBandDb / 20.0) * m;
    EXPECT_NEAR(out0[6], lower * 0.6, 1e-4 * m);
    EXPECT_NEAR(out0[7], lower * -0.8, 1e-4 * m);
    EXPECT_NEAR(out1[6], upper * 0.6, 1e-4 * m);
    EXPECT_NEAR(out1[7], upper * -0.8, 1e-4 * m);
    // An empty bin is all in the lowest band and stays empty.
    EXPECT_EQ(out0[10], 0.0f);
    EXPECT_EQ(out1[10], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(WorkedPoints, CrossoverBinGain,
                         ::testing::Values(BinCase{-20.0, -6.0, -6.0}, BinCase{-10.0, -16.0, 0.0},
                                           BinCase{-14.0, -12.0, 0.0}, BinCase{-26.0, 0.0, -12.0},
                                           BinCase{-40.0, 0.0, -26.0}));

TEST(YSpectralCrossover, LevelSplitThresholds)
{
    YLevelSplit split;
    const double levels[2] = {-30.0, -10.0};
    split.Set(3, levels, -2.0);
    EXPECT_EQ(split.BandCount(), 3);
    EXPECT_EQ(split.Slope(), 2.0);
    EXPECT_EQ(split.Upper(0), -27.0);
    EXPECT_EQ(split.Lower(1), -13.0);
    // No finite 6/B at slope 0: both thresholds on the level.
    split.Set(2, levels, 0.0);
    EXPECT_EQ(split.Upper(0), -30.0);
    EXPECT_EQ(split.Lower(0), -30.0);
}

struct SumCase
{
    std::vector<double> levels;
    double slope;
    int block;
};

void PrintTo(const SumCase& c, std::ostream* os)
{
    *os << c.levels.size() << " bands, slope " << c.slope << ", block " << c.block;
}

class CrossoverSum : public ::testing::TestWithParam<SumCase>
{
};

// With every bin well inside one band, the bands add back up to the input one frame later.
TEST_P(CrossoverSum, BandsAddUpToTheDelayedInput)
{
    const SumCase& c = GetParam();
    const int frame = 256;
    YSpectralCrossover x;
    x.Configure(Settings(0, frame, c.levels, c.slope));
    x.PrepareBlock(c.block);
    x.ResetAll();
    EXPECT_EQ(x.Latency(), frame);
    std::vector<float> in(static_cast<size_t>(8 * frame + 11));
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = Noise(static_cast<int>(i));
    const auto out = RunBands(x, in, c.block);
    for (size_t i = 0; i < in.size(); ++i)
    {
        float sum = 0.0f;
        for (const auto& band : out)
            sum += band[i];
        const float expected = i < static_cast<size_t>(frame) ? 0.0f : in[i - static_cast<size_t>(frame)];
        ASSERT_NEAR(sum, expected, 2e-5f) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, CrossoverSum,
                         ::testing::Values(SumCase{{}, 1.0, 64}, SumCase{{100.0}, 1.0, 100},
                                           SumCase{{-250.0, 100.0}, 1.0, 33}, SumCase{{-250.0, 100.0}, 10.1, 512}));

// A real split: the sum of the bands stays within the transition zones' excess of +1.95 dB.
TEST(YSpectralCrossover, SplitBandsSumWithinTheTransitionExcess)
{
    const int frame = 512;
    YSpectralCrossover x;
    x.Configure(Settings(0, frame, {-40.0}, 2.0));
    std::vector<float> in(static_cast<size_t>(16 * frame));
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float>(0.5 * std::sin(0.05 * static_cast<double>(i))) + 0.01f * Noise(static_cast<int>(i));
    const auto out = RunBands(x, in, 128);
    double inputEnergy = 0.0, sumEnergy = 0.0, upperEnergy = 0.0, lowerEnergy = 0.0;
    for (size_t i = 2 * frame; i < in.size(); ++i)
    {
        const double v = in[i - static_cast<size_t>(frame)];
        const double s = static_cast<double>(out[0][i]) + out[1][i];
        inputEnergy += v * v;
        sumEnergy += s * s;
        lowerEnergy += static_cast<double>(out[0][i]) * out[0][i];
        upperEnergy += static_cast<double>(out[1][i]) * out[1][i];
    }
    EXPECT_GT(sumEnergy, inputEnergy * 0.99);
    EXPECT_LT(sumEnergy, inputEnergy * std::pow(10.0, 1.95 / 10.0));
    // The loud sine goes to the upper band, the quiet noise floor to the lower.
    EXPECT_GT(upperEnergy, 100.0 * lowerEnergy);
}

// "Tonal/Transient": a steady sine settles into the lowest band, a click after silence goes high.
TEST(YSpectralCrossover, TonalTransientSeparatesSteadyToneAndClick)
{
    const int frame = 1024;
    YSpectralCrossoverSettings s = Settings(1, frame, {-20.0}, 1.0);
    YSpectralCrossover x;
    x.Configure(s);
    x.ResetAll();
    std::vector<float> tone(static_cast<size_t>(40 * frame));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float>(0.5 * std::sin(0.07 * static_cast<double>(i)));
    auto out = RunBands(x, tone, 256);
    double low = 0.0, high = 0.0;
    for (size_t i = 20 * frame; i < tone.size(); ++i)
    {
        low += static_cast<double>(out[0][i]) * out[0][i];
        high += static_cast<double>(out[1][i]) * out[1][i];
    }
    EXPECT_GT(low, 1000.0 * high);

    x.ResetAll();
    std::vector<float> click(static_cast<size_t>(8 * frame), 0.0f);
    click[static_cast<size_t>(3 * frame + 100)] = 1.0f;
    out = RunBands(x, click, 256);
    low = high = 0.0;
    for (size_t i = 0; i < click.size(); ++i)
    {
        low += static_cast<double>(out[0][i]) * out[0][i];
        high += static_cast<double>(out[1][i]) * out[1][i];
    }
    EXPECT_GT(high, 10.0 * low);
}

// The onset detectors' windows (the transient resolution in hops) have the room of the longest
// window configured: settings within it are taken in place without a heap call, as the audio
// thread takes them; a longer window, a shorter hop or another layout are not taken in place.
TEST(YSpectralCrossover, TonalTransientTakesInPlaceOnlyWithinItsDetectorsRoom)
{
    YSpectralCrossoverSettings s = Settings(1, 1024, {-20.0}, 1.0);
    s.transientResolution = 0.2; // 37 hops of 256 samples
    YSpectralCrossover x;
    x.Configure(s);
    x.PrepareBlock(256);
    for (const double resolution : {0.01, 0.05, 0.2})
    {
        s.transientResolution = resolution;
        EXPECT_TRUE(x.TakesInPlace(s)) << resolution;
        const YAllocationCounter heap;
        x.Configure(s);
        EXPECT_EQ(heap.HeapCalls(), 0) << resolution;
    }
    s.transientResolution = 0.25;
    EXPECT_FALSE(x.TakesInPlace(s)) << "a window of 46 hops";
    s.transientResolution = 0.2;
    s.overlap = 0.9;
    EXPECT_FALSE(x.TakesInPlace(s)) << "hops of 103 samples";
    s.overlap = 0.75;
    s.frameSize = 2048;
    EXPECT_FALSE(x.TakesInPlace(s)) << "another frame size";
    s.frameSize = 1024;
    s.channels = 2;
    s.stride = 2;
    EXPECT_FALSE(x.TakesInPlace(s)) << "another layout";
}

TEST(YSpectralCrossover, BandsOutsideTheSplitAndBeforeBandZeroAreSilent)
{
    YSpectralCrossover x;
    x.Configure(Settings(0, 64, {-20.0}, 1.0));
    std::vector<float> in(32, 0.5f), out(32, 7.0f);
    const float* inputs[1] = {in.data()};
    float* outputs[1] = {out.data()};
    x.ProcessBand(1, inputs, outputs, 32);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
    x.ProcessBand(0, inputs, outputs, 32);
    out.assign(32, 7.0f);
    x.ProcessBand(5, inputs, outputs, 32);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
}

TEST(YSpectralCrossover, FrameSizesTakeTheNearestPowerOfTwo)
{
    YSpectralCrossover x;
    x.Configure(Settings(0, 1500, {-20.0}, 1.0));
    EXPECT_EQ(x.FrameSize(), 1024);
    x.Configure(Settings(0, 1600, {-20.0}, 1.0));
    EXPECT_EQ(x.FrameSize(), 2048);
    YSpectralCrossoverSettings s = Settings(0, 64, {-20.0}, 1.0);
    s.bands = 4;
    x.Configure(s);
    EXPECT_EQ(x.Bands(), 2);
}

} // namespace
