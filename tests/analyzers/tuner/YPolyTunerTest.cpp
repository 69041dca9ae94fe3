#include "analyzers/tuner/YPolyTuner.h"

#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;

/// A plucked-string-like tone: harmonics 1 .. 6 at falling levels.
struct Tone
{
    double frequency;
    double amplitude;
};

double NoteFrequency(int32_t note, double cents)
{
    return 440.0 * std::pow(2.0, (note - 69 + cents / 100.0) / 12.0);
}

/// Feeds the sum of the tones for the given number of samples in blocks of 512.
void Feed(YPolyTuner& tuner, const std::vector<Tone>& tones, int64_t& position, int64_t samples)
{
    std::vector<float> block(512);
    for (int64_t done = 0; done < samples; done += 512)
    {
        for (int32_t i = 0; i < 512; ++i)
        {
            double x = 0.0;
            for (const Tone& t : tones)
                for (int32_t h = 1; h <= 6; ++h)
                    x += t.amplitude / h * std::sin(2.0 * M_PI * h * t.frequency * static_cast<double>(position + i) / kRate);
            block[static_cast<size_t>(i)] = static_cast<float>(x);
        }
        tuner.Process(block.data(), 512);
        position += 512;
    }
}

} // namespace

TEST(YPolyTunerTest, FrameSizesFollowTheRate)
{
    struct Case
    {
        double rate;
        int32_t size;
    };
    for (const Case& c : {Case{48000.0, 16384}, Case{44100.0, 16384}, Case{96000.0, 32768}, Case{22050.0, 8192}})
    {
        YPolyTuner tuner;
        tuner.SetSampleRate(c.rate);
        EXPECT_EQ(tuner.BlockSize(), c.size) << c.rate;
        EXPECT_EQ(tuner.Hop(), c.size / 8) << c.rate;
    }
    YPolyTuner tuner;
    tuner.SetSampleRate(0.0);
    EXPECT_EQ(tuner.BlockSize(), 0);
}

TEST(YPolyTunerTest, StringFrequenciesComeFromTheNotes)
{
    YPolyTuner tuner;
    const double expected[8] = {-1.0, 82.407, 110.0, 146.832, 195.998, 246.942, 329.628, -1.0};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_NEAR(tuner.StringFrequency(i), expected[i], 1e-3) << i;
    tuner.Settings().notes[0] = 69;
    tuner.Settings().baseFrequency = 442.0;
    tuner.UpdateStringFrequencies();
    EXPECT_DOUBLE_EQ(tuner.StringFrequency(0), 442.0);
}

TEST(YPolyTunerTest, PeaksAreLocalMaximaOverFiveBins)
{
    const float m[] = {0, 5, 1, 2, 3, 9, 3, 2, 8, 1, 0, 4, 4, 0};
    int32_t peaks[8];
    EXPECT_EQ(FindSpectralPeaks(m, 4, peaks, 8), 0) << "fewer than five bins";
    ASSERT_EQ(FindSpectralPeaks(m, 14, peaks, 8), 2);
    EXPECT_EQ(peaks[0], 5);
    EXPECT_EQ(peaks[1], 8);
    EXPECT_EQ(FindSpectralPeaks(m, 14, peaks, 1), 1) << "up to the capacity";
}

TEST(YPolyTunerTest, FindsTheStringsOfAChordWithTheirDeviations)
{
    YPolyTuner tuner;
    tuner.SetSampleRate(kRate);
    // An open chord on the low E, D and high E strings, each detuned by its own cents.
    struct String
    {
        int32_t slot;
        int32_t note;
        double cents;
    };
    const String strings[] = {{1, 40, 12.0}, {3, 50, -8.0}, {6, 64, 5.0}};
    std::vector<Tone> tones;
    for (const String& s : strings)
        tones.push_back({NoteFrequency(s.note, s.cents), 0.2});
    int64_t position = 0;
    Feed(tuner, tones, position, 16384 + 8 * 2048);
    for (const String& s : strings)
    {
        EXPECT_TRUE(tuner.GetReading().detected[s.slot]) << s.slot;
        EXPECT_NEAR(100.0 * tuner.GetReading().shown[s.slot], s.cents, 1.0) << s.slot;
    }
    EXPECT_FALSE(tuner.GetReading().detected[0]) << "slots without a note are never evaluated";

    // Silence clears every string.
    Feed(tuner, {}, position, 16384 + 2048);
    for (int32_t slot = 0; slot < 8; ++slot)
        EXPECT_FALSE(tuner.GetReading().detected[slot]) << slot;
}

TEST(YPolyTunerTest, ShownDeviationMovesOnlyWithinATenthOfASemitoneOfTheLastDetection)
{
    YPolyTuner tuner;
    tuner.SetSampleRate(kRate);
    const std::vector<Tone> sharp = {{NoteFrequency(45, 30.0), 0.3}};
    int64_t position = 0;
    // The first frames after the start carry no phase history; once the string is found the
    // latest deviation is +0.3 and the shown one follows only from the next agreeing frame.
    int32_t frames = 0;
    while (!tuner.GetReading().detected[2] && frames < 8)
    {
        Feed(tuner, sharp, position, frames == 0 ? 16384 : 2048);
        ++frames;
    }
    ASSERT_TRUE(tuner.GetReading().detected[2]);
    Feed(tuner, sharp, position, 2048);
    EXPECT_NEAR(tuner.GetReading().latest[2], 0.3, 0.01);
    Feed(tuner, sharp, position, 2048);
    EXPECT_NEAR(tuner.GetReading().shown[2], 0.3, 0.01);
}

TEST(YPolyTunerTest, TooFewPeaksOrQuietFramesDetectNothingAndNeverAllocate)
{
    YPolyTuner tuner;
    tuner.SetSampleRate(kRate);
    int64_t position = 0;
    // A lone sine has fewer peaks than the four harmonics a string needs.
    std::vector<float> block(512);
    YAllocationCounter counter;
    for (int64_t done = 0; done < 16384 + 4 * 2048; done += 512)
    {
        for (int32_t i = 0; i < 512; ++i)
            block[static_cast<size_t>(i)] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 110.0 * static_cast<double>(position + i) / kRate));
        tuner.Process(block.data(), 512);
        position += 512;
    }
    EXPECT_EQ(counter.HeapCalls(), 0);
    for (int32_t slot = 0; slot < 8; ++slot)
        EXPECT_FALSE(tuner.GetReading().detected[slot]) << slot;
    // A chord far below the level the detection needs.
    Feed(tuner, {{NoteFrequency(40, 0.0), 1e-6}}, position, 16384 + 2048);
    EXPECT_FALSE(tuner.GetReading().detected[1]);
}
