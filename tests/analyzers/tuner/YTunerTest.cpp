#include "analyzers/tuner/YTuner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

/// Feeds seconds of a sine of the given frequency in blocks of 512.
void FeedSine(YTuner& tuner, double frequency, double rate, double seconds)
{
    const int32_t total = static_cast<int32_t>(seconds * rate);
    std::vector<float> block(512);
    for (int32_t start = 0; start < total; start += 512)
    {
        for (int32_t i = 0; i < 512; ++i)
            block[static_cast<std::size_t>(i)] =
                0.5f * static_cast<float>(std::sin(2.0 * M_PI * frequency * (start + i) / rate));
        tuner.Feed(block.data(), 512);
    }
}

} // namespace

TEST(YTunerTest, AnalysisLengthFollowsTheRateAndAccuracy)
{
    struct Case
    {
        double rate;
        bool highAccuracy;
        int32_t length;
    };
    const Case cases[] = {{48000.0, true, 4096},  {48000.0, false, 16384}, {44100.0, true, 4096},
                          {44100.0, false, 16384}, {96000.0, true, 8192},  {24000.0, true, 2048},
                          {36000.0, true, 2048}}; // 3072 is as near to 2048 as to 4096: the half
    for (const Case& c : cases)
    {
        YTuner tuner;
        tuner.SetHighAccuracy(c.highAccuracy);
        tuner.SetSampleRate(c.rate);
        EXPECT_EQ(tuner.GetLength(), c.length) << c.rate << " " << c.highAccuracy;
    }
    YTuner tuner;
    tuner.SetSampleRate(0.0);
    EXPECT_EQ(tuner.GetLength(), 0) << "no rate leaves the analysis as it was";
    EXPECT_EQ(tuner.GetSampleRate(), 0.0);
}

TEST(YTunerTest, NoPitchBeforeAnySignal)
{
    YTuner tuner;
    tuner.SetSampleRate(48000.0);
    double frequency = 1.0;
    double deviation = 0.25;
    YString note("unchanged");
    EXPECT_FALSE(tuner.GetNote(frequency, deviation, note));
    EXPECT_EQ(deviation, 0.25);
    EXPECT_EQ(note, YString("unchanged"));
}

TEST(YTunerTest, NamesTheNoteOfAFedSine)
{
    struct Case
    {
        double frequency;
        const char* note;
    };
    const Case cases[] = {{440.0, "A4"}, {220.0, "A3"}, {261.6255653, "C4"}};
    for (const Case& c : cases)
    {
        YTuner tuner;
        tuner.SetSampleRate(48000.0);
        FeedSine(tuner, c.frequency, 48000.0, 1.0);
        double frequency = 0.0;
        double deviation = 1.0;
        YString note;
        ASSERT_TRUE(tuner.GetNote(frequency, deviation, note)) << c.frequency;
        EXPECT_EQ(note, YString(c.note)) << c.frequency;
        EXPECT_NEAR(frequency, c.frequency, c.frequency * 0.005) << c.frequency;
        EXPECT_NEAR(deviation, 0.0, 0.1) << c.frequency;
    }
}

TEST(YTunerTest, SwitchedOffTunerIgnoresTheSignal)
{
    YTuner tuner;
    tuner.SetSampleRate(48000.0);
    tuner.SetEnabled(false);
    FeedSine(tuner, 440.0, 48000.0, 1.0);
    double frequency = 0.0;
    double deviation = 0.0;
    YString note;
    EXPECT_FALSE(tuner.GetNote(frequency, deviation, note));
}
