#include "analyzers/spectrum/YMBAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr int32_t kSize = 2048;

/// A sine of the given amplitude that lies exactly on FFT bin `bin` of 2048 points at 48 kHz.
std::vector<float> Sine(int32_t bin, float amplitude, int32_t frames)
{
    std::vector<float> x(static_cast<std::size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
        x[static_cast<std::size_t>(i)] =
            amplitude * static_cast<float>(std::sin(2.0 * M_PI * bin * i / static_cast<double>(kSize)));
    return x;
}

/// The bin of the largest magnitude of a channel's newest frame.
int32_t PeakBin(YSpectrumChannel& channel)
{
    int32_t best = 0;
    for (int32_t k = 1; k < channel.BinCount(); ++k)
        if (channel.Magnitudes()[k] > channel.Magnitudes()[best])
            best = k;
    return best;
}

struct Fixture
{
    Fixture()
    {
        analyzer.UpdateAnalyzer(kRate, true);
        a = Sine(32, 1.0f, kSize);
        b = Sine(100, 0.5f, kSize);
        signals[0] = a.data();
        signals[1] = b.data();
    }

    YMBAnalyzer analyzer;
    std::vector<float> a;
    std::vector<float> b;
    float* signals[2];
};

} // namespace

TEST(YMBAnalyzerTest, SetUpForTheRateWithFramesOfTheResolution)
{
    YMBAnalyzer analyzer;
    analyzer.UpdateAnalyzer(0.5, true);
    EXPECT_FALSE(analyzer.Channel(0).IsSetUp()) << "no rate yet";
    analyzer.SetResolution(12);
    analyzer.UpdateAnalyzer(kRate, true);
    EXPECT_EQ(analyzer.Channel(0).BlockSize(), 4096);
    EXPECT_EQ(analyzer.Channel(1).BlockSize(), 4096);
    analyzer.SetFixedSize(true);
    analyzer.UpdateAnalyzer(kRate, true);
    EXPECT_EQ(analyzer.Channel(0).BlockSize(), 2048);
    EXPECT_DOUBLE_EQ(analyzer.GetSampleRate(), kRate);
}

TEST(YMBAnalyzerTest, AFullFrameGivesTheSpectrumOfTheSignal)
{
    Fixture f;
    f.analyzer.SetChannelMode(YMBAnalyzer::kLeft);
    f.analyzer.Feed(f.signals, kSize - 1, 2, -1);
    EXPECT_EQ(f.analyzer.Channel(0).FrameCount(), 0) << "one sample short of a frame";
    f.analyzer.Feed(f.signals, kSize, 2, -1);
    YSpectrumChannel& c = f.analyzer.Channel(0);
    EXPECT_EQ(c.FrameCount(), 1);
    EXPECT_EQ(PeakBin(c), 32);
    EXPECT_NEAR(c.Magnitudes()[32], 0.5f, 0.01f) << "a full-scale sine reads half its amplitude";
    EXPECT_EQ(f.analyzer.Channel(1).FrameCount(), 0);
}

TEST(YMBAnalyzerTest, ChannelModePicksOrMixesTheSignals)
{
    struct Case
    {
        int32_t mode;
        int32_t target;
        int32_t channel;    // that receives a frame
        int32_t peak;       // its strongest bin
        int32_t otherFrames; // frames of the other channel
    };
    const Case cases[] = {
        {YMBAnalyzer::kLeft, -1, 0, 32, 0},
        {YMBAnalyzer::kRight, -1, 0, 100, 0},
        {YMBAnalyzer::kRight, 1, 1, 100, 0},
        {YMBAnalyzer::kLeftAndRight, -1, 0, 32, 1},
        {YMBAnalyzer::kMix, -1, 0, 32, 0},
    };
    for (const Case& c : cases)
    {
        Fixture f;
        f.analyzer.SetChannelMode(c.mode);
        f.analyzer.Feed(f.signals, kSize, 2, c.target);
        YSpectrumChannel& channel = f.analyzer.Channel(c.channel);
        EXPECT_EQ(channel.FrameCount(), 1) << c.mode << " " << c.target;
        EXPECT_EQ(PeakBin(channel), c.peak) << c.mode << " " << c.target;
        EXPECT_EQ(f.analyzer.Channel(1 - c.channel).FrameCount(), c.otherFrames) << c.mode << " " << c.target;
    }

    // "Left and right": each signal in its own channel; the mix is half of each.
    Fixture f;
    f.analyzer.SetChannelMode(YMBAnalyzer::kLeftAndRight);
    f.analyzer.Feed(f.signals, kSize, 2, -1);
    EXPECT_EQ(PeakBin(f.analyzer.Channel(1)), 100);
    EXPECT_NEAR(f.analyzer.Channel(1).Magnitudes()[100], 0.25f, 0.01f);
    Fixture g;
    g.analyzer.SetChannelMode(YMBAnalyzer::kMix);
    g.analyzer.Feed(g.signals, kSize, 2, -1);
    EXPECT_NEAR(g.analyzer.Channel(0).Magnitudes()[32], 0.25f, 0.01f);
    EXPECT_NEAR(g.analyzer.Channel(0).Magnitudes()[100], 0.125f, 0.01f);
}

TEST(YMBAnalyzerTest, MixOfThreeSignalsIsTheirMean)
{
    Fixture f;
    std::vector<float> opposite = Sine(32, -1.0f, kSize);
    float* three[3] = {f.a.data(), opposite.data(), f.b.data()};
    f.analyzer.Feed(three, kSize, 3, -1);
    YSpectrumChannel& c = f.analyzer.Channel(0);
    EXPECT_EQ(PeakBin(c), 100) << "the two opposite sines cancel";
    EXPECT_NEAR(c.Magnitudes()[100], 0.25f / 3.0f, 0.005f);
    EXPECT_NEAR(c.Magnitudes()[32], 0.0f, 1e-4f);
}

TEST(YMBAnalyzerTest, OneSignalGoesToTheTargetChannel)
{
    Fixture f;
    f.analyzer.Feed(f.signals + 1, kSize, 1, 1);
    EXPECT_EQ(f.analyzer.Channel(1).FrameCount(), 1);
    EXPECT_EQ(PeakBin(f.analyzer.Channel(1)), 100);
    EXPECT_EQ(f.analyzer.Channel(0).FrameCount(), 0);
}

TEST(YMBAnalyzerTest, FeedChannelsOnlyWhileEnabledOrVisible)
{
    Fixture f;
    f.analyzer.SetEnabled(false);
    f.analyzer.SetVisible(false);
    f.analyzer.FeedChannels(f.signals, kSize, 2);
    EXPECT_EQ(f.analyzer.Channel(0).FrameCount(), 0);
    f.analyzer.SetVisible(true);
    f.analyzer.FeedChannels(f.signals, kSize, 2);
    EXPECT_EQ(f.analyzer.Channel(0).FrameCount(), 1);
    f.analyzer.SetVisible(false);
    f.analyzer.SetEnabled(true);
    f.analyzer.FeedChannels(f.signals, kSize, 2);
    EXPECT_EQ(f.analyzer.Channel(0).FrameCount(), 2);
}

TEST(YMBAnalyzerTest, OverlapAnalysesAFrameEveryHop)
{
    YMBAnalyzer analyzer;
    analyzer.SetOverlap(0.75);
    analyzer.UpdateAnalyzer(kRate, true);
    std::vector<float> x = Sine(32, 1.0f, 4 * kSize);
    float* one[1] = {x.data()};
    analyzer.Feed(one, 4 * kSize, 1, -1);
    // The first frame after 2048 samples, then one every 512.
    EXPECT_EQ(analyzer.Channel(0).FrameCount(), 1 + (4 * kSize - kSize) / 512);
}
