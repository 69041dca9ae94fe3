/*
 * Drives the multi-level spectrum engine with sample blocks and checks how its channels fill,
 * average and read out. A channel collects samples into level 0, and each further level works at
 * half the rate of the one before, with its own accumulators. ComputeSpectrum merges the levels
 * into one row of display bins. The engine is configured first and then sets up channels, either
 * explicitly or on the first feed; the analyzer does both through UpdateAnalyzer.
 */
#include "analyzers/spectrum/YMBAnalyzer.h"
#include "analyzers/spectrum/YSpectrumAnalyzer.h"
#include "analyzers/spectrum/YSpectrumMovingAverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int32_t kBins = YSpectrumAnalyzer::kDisplayBins;
} // namespace

TEST(YSpectrumAnalyzerTest, AChannelFedBeforeItsSetUpTakesTheDefaultRecord)
{
    YSpectrumAnalyzer engine;
    engine.Configure(48000.0, 2048, 20000, 0.0);
    YSpectrumChannel channel;
    std::vector<float> x(100, 0.5f);
    // The channel was never passed to SetUpChannel, so the feed itself has to set it up before it
    // stores the 100 samples.
    engine.FeedChannel(channel, x.data(), 100);
    ASSERT_TRUE(channel.IsSetUp());
    EXPECT_TRUE(channel.multiLevel);
    EXPECT_TRUE(channel.logAveraging);
    EXPECT_EQ(channel.keptSamples, 0) << "no overlap";
    for (int32_t level = 0; level < 5; ++level)
        for (int32_t kind = 0; kind < 4; ++kind)
            EXPECT_NE(channel.Accumulator(level, kind), nullptr) << level << " " << kind;
    EXPECT_EQ(static_cast<YSpectrumMovingAverage*>(channel.Accumulator(0, 0))->RingLength(), 1)
        << "no averaging: the moving average is the latest frame";
    EXPECT_EQ(channel.Level(0).fill, 100);

    // Without overlap every level-0 frame hands 1024 samples to level 1.
    std::vector<float> y(2048 - 100, 0.5f);
    // 100 + 1948 samples complete the first frame of 2048. Level 1 runs at half the rate, hence
    // the 1024 samples it receives.
    engine.FeedChannel(channel, y.data(), static_cast<int32_t>(y.size()));
    EXPECT_EQ(channel.FrameCount(), 1);
    EXPECT_EQ(channel.Level(1).fill, 1024);
}

TEST(YSpectrumAnalyzerTest, AveragingFramesPerLevelFollowTheAverageLength)
{
    // "SuperResolution" at 48 kHz with overlap 0.75: 93.75 frames per second at level 0, so 0.3 s
    // are 28 frames there and one at level 4 (5.86 frames per second).
    YMBAnalyzer analyzer;
    analyzer.SetVisible(true);
    analyzer.SetFixedSize(true);
    analyzer.UpdateAnalyzer(48000.0, true);
    YSpectrumChannel& c = analyzer.Channel(0);
    ASSERT_TRUE(c.multiLevel);
    // 0.75 x 2048 = 1536 samples are kept, so a new frame is due after 512: 48000 / 512 = 93.75
    // per second.
    EXPECT_EQ(c.keptSamples, 1536);
    // Frame counts are rounded down: 0.3 x 93.75 = 28.1 gives 28, and 0.3 x 5.86 = 1.76 gives 1.
    // The count doesn't drop below 1, as the zero length further down shows.
    EXPECT_EQ(static_cast<YSpectrumMovingAverage*>(c.Accumulator(0, 0))->RingLength(), 28);
    EXPECT_EQ(static_cast<YSpectrumMovingAverage*>(c.Accumulator(4, 0))->RingLength(), 1);

    analyzer.Settings().averageLength = 0.0;
    analyzer.UpdateAnalyzer(48000.0, true);
    for (int32_t level = 0; level < 5; ++level)
        EXPECT_EQ(static_cast<YSpectrumMovingAverage*>(c.Accumulator(level, 0))->RingLength(), 1) << level;

    // Single level: only level 0 exists.
    analyzer.SetFixedSize(false);
    analyzer.UpdateAnalyzer(48000.0, true);
    EXPECT_FALSE(c.multiLevel);
    EXPECT_NE(c.Accumulator(0, 0), nullptr);
    EXPECT_EQ(c.Accumulator(1, 0), nullptr);
    EXPECT_EQ(c.Level(1).frame.Count(), 0);
}

TEST(YSpectrumAnalyzerTest, MultiLevelReadOutIsAWeightedGeometricMeanOfTheLevels)
{
    YSpectrumAnalyzer engine;
    engine.Configure(48000.0, 2048, 20000, 0.0);
    YSpectrumChannel channel;
    YSpectrumSetup setup;
    engine.SetUpChannel(channel, setup);
    std::vector<float> out(kBins);
    // No frame yet: a single-level read-out of the log-domain average is 1e-10 where it
    // interpolates.
    YSpectrumChannel single;
    YSpectrumSetup singleSetup;
    singleSetup.multiLevel = false;
    engine.SetUpChannel(single, singleSetup);
    // The empty average of ln(1e-10) leaves the log domain on read-out and becomes 1e-10.
    engine.ComputeSpectrum(single, out.data(), 0, 0.0);
    for (int32_t v = 0; v < engine.WholeMap().DenseCount(); v += 50)
        EXPECT_NEAR(out[static_cast<size_t>(v)], 1e-10f, 1e-12f) << v;

    // Every level reads 1 in every bin: 1 where level 0 is alone, rising through the levels' gains
    // to e^(4 x 0.31622776) at bin 0.
    YFloatArray ones;
    ones.SetCount(1024);
    for (int32_t i = 0; i < 1024; ++i)
        ones[i] = 0.0f; // ln 1
    // A frame of 2048 samples has 1024 bins. Feeding identical zeros to all five levels leaves
    // their gains and blending weights as the sole cause of differences in the output.
    for (int32_t level = 0; level < 5; ++level)
        channel.Accumulator(level, 0)->Accumulate(ones);
    engine.ComputeSpectrum(channel, out.data(), 0, 0.0);
    for (int32_t v : {819, 900, 1023})
        EXPECT_NEAR(out[static_cast<size_t>(v)], 1.0f, 1e-4f) << v;
    EXPECT_NEAR(out[0], std::exp(4 * 0.31622776), 1e-3);
    // Inside the region of levels 3 and 4 the weights fade linearly.
    const double w = 100.0 / 204.0;
    EXPECT_NEAR(out[100], std::exp((w * 3 + (1 - w) * 4) * 0.31622776), 1e-3);
    // Below bin 819, where level 0 takes over alone, the curve may not rise from one bin to the
    // next; the slack covers rounding.
    for (int32_t v = 1; v < 819; ++v)
        ASSERT_LE(out[static_cast<size_t>(v)], out[static_cast<size_t>(v - 1)] + 1e-5f) << v;
}

TEST(YSpectrumAnalyzerTest, DecimationKeepsEveryDthSampleOfTheRunningStream)
{
    YSpectrumAnalyzer engine;
    engine.Configure(192000.0, 4096, 20000, 0.0);
    ASSERT_EQ(engine.DecimationFactor(), 2);
    YSpectrumChannel channel;
    engine.SetUpChannel(channel, YSpectrumSetup());
    std::vector<float> x(5, 0.25f);
    engine.FeedChannel(channel, x.data(), 5);
    EXPECT_EQ(channel.Level(0).fill, 3) << "samples 0, 2 and 4";
    // The second block holds stream samples 5 .. 9, so its own entries 1 and 3 are kept.
    // Restarting the count with each block would keep three again and give a fill of 6.
    engine.FeedChannel(channel, x.data(), 5);
    EXPECT_EQ(channel.Level(0).fill, 5) << "samples 6 and 8: blocks of odd length keep the pace";
}
