/*
 * Sines of known frequency are fed to a tuner, and the note, frequency and deviation it reports
 * are compared with values worked out by hand or by formula. A test gives the tuner its sample
 * rate, feeds about a second of signal through FeedSine and then asks GetNote, which returns false
 * while there is no pitch to report. Other tests cover a feed that meets a held lock, a disabled
 * tuner, and detection settings changed after setup. The last one saves a settings record to an
 * XML node and loads it back.
 */
#include "analyzers/tuner/YTuner.h"
#include "foundation/core/YScopedLock.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <thread>
#include <vector>

namespace
{

/// Feeds seconds of a sine of the given frequency in blocks of 512.
void FeedSine(YTuner& tuner, double frequency, double rate, double seconds)
{
    const int32_t total = static_cast<int32_t>(seconds * rate);
    std::vector<float> block(512);
    // The signal is fed in whole blocks, so it may run past the requested time: one second at
    // 48000 Hz is 93.75 blocks, and 94 blocks (48128 samples) are fed.
    for (int32_t start = 0; start < total; start += 512)
    {
        // The phase comes from the absolute index start + i, so the sine runs on without a jump
        // from one block to the next.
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
    // With high accuracy the lengths fit 4096 * rate / 48000 taken to a power of two: 44100 Hz
    // gives about 3763, which goes to 4096. Without it they are four times as long.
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
    // GetNote must leave the deviation and the note alone when it returns false, so both start
    // with values that a reset would change.
    double frequency = 1.0;
    double deviation = 0.25;
    YString note("unchanged");
    EXPECT_FALSE(tuner.GetNote(frequency, deviation, note));
    EXPECT_EQ(deviation, 0.25);
    EXPECT_EQ(note, YString("unchanged"));
}

TEST(YTunerTest, NamesTheNoteOfAFedSine)
{
    // The note names follow the base frequency of A4.
    struct Case
    {
        double frequency;
        const char* note;
        double base;
    };
    // The base frequency decides both name and deviation. Against a base of 440 Hz, 442 Hz would
    // be almost 8 cents sharp and miss the tolerance below; against 442 it is A4 exactly. With a
    // base of 432, 864 Hz is one octave up, A5.
    const Case cases[] = {{440.0, "A4", 440.0}, {220.0, "A3", 440.0}, {261.6255653, "C4", 440.0},
                          {442.0, "A4", 442.0}, {864.0, "A5", 432.0}};
    for (const Case& c : cases)
    {
        YTuner tuner;
        tuner.SetBaseFrequency(c.base);
        tuner.SetSampleRate(48000.0);
        FeedSine(tuner, c.frequency, 48000.0, 1.0);
        double frequency = 0.0;
        double deviation = 1.0;
        YString note;
        ASSERT_TRUE(tuner.GetNote(frequency, deviation, note)) << c.frequency;
        EXPECT_EQ(note, YString(c.note)) << c.frequency;
        EXPECT_NEAR(frequency, c.frequency, c.frequency * 0.005) << c.frequency;
        // The deviation is counted in semitones, so 0.01 is one cent.
        EXPECT_NEAR(deviation, 0.0, 0.01) << c.frequency;
    }
}

TEST(YTunerTest, AFeedThatMeetsTheDisplaysLockLeavesItsBlockOutInsteadOfWaiting)
{
    YTuner tuner;
    tuner.SetSampleRate(48000.0);
    // The first promise reports that the display thread has the lock, the second tells it to let
    // go.
    std::promise<void> held, release;
    std::thread display([&] {
        YScopedLock lock(tuner.GetLock());
        held.set_value();
        release.get_future().wait();
    });
    // The feed may start only once the lock is held; otherwise its first blocks could get through.
    held.get_future().wait();
    auto feed = std::async(std::launch::async, [&] { FeedSine(tuner, 440.0, 48000.0, 1.0); });
    // The wait has a time limit so that a feed blocked by the lock ends in a failed check and not
    // in a hanging test.
    const bool returned = feed.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // The lock is released and both threads are finished before the first ASSERT, because ASSERT
    // returns from the test, and destroying a thread that is still joinable ends the program.
    release.set_value();
    display.join();
    feed.wait();
    ASSERT_TRUE(returned) << "the feed waited for the display";
    double frequency = 0.0, deviation = 0.0;
    YString note;
    EXPECT_FALSE(tuner.GetNote(frequency, deviation, note)) << "the blocks of a busy tuner are left out";
    FeedSine(tuner, 440.0, 48000.0, 1.0);
    ASSERT_TRUE(tuner.GetNote(frequency, deviation, note));
    EXPECT_EQ(note, YString("A4"));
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

TEST(YTunerTest, FindsNoteAndCentsOfSines)
{
    // Expected note and cents from 12 log2(f / 440) + 69, rounded to the nearest note.
    const char* const names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    for (double f : {440.0, 445.0, 430.0, 82.4068892, 110.0 * std::pow(2.0, 0.3 / 12.0), 261.6255653 * std::pow(2.0, -0.42 / 12.0),
                     659.2551138 * std::pow(2.0, 0.17 / 12.0), 146.0, 987.0})
    {
        const double b = 12.0 * std::log2(f / 440.0) + 69.0;
        // For 445 Hz, b is about 69.196 and c is 69: names[69 % 12] is A, the octave is 69 / 12 -
        // 1 = 4, and the expected deviation is 19.6 cents.
        const auto c = static_cast<int32_t>(std::lround(b));
        YString expectedNote(names[c % 12]);
        YString octave;
        octave.FromInteger(c / 12 - 1, 10, 1, u' ');
        expectedNote.Append(octave);

        YTuner tuner;
        tuner.SetSampleRate(48000.0);
        FeedSine(tuner, f, 48000.0, 1.5);
        double frequency = 0.0;
        double deviation = 0.0;
        YString note;
        ASSERT_TRUE(tuner.GetNote(frequency, deviation, note)) << f;
        EXPECT_EQ(note, expectedNote) << f;
        EXPECT_NEAR(100.0 * deviation, 100.0 * (b - c), 1.0) << f;
    }
}

TEST(YTunerTest, DetectionSettingsReachTheDetector)
{
    YTuner tuner;
    tuner.SetSampleRate(48000.0);
    // The record is edited in place after the rate was set, so the apply call has to carry both
    // changes into an analysis that already exists.
    tuner.Settings().maxFrequency = 300.0;
    tuner.Settings().highAccuracy = false;
    tuner.ApplyDetectionSettings();
    EXPECT_EQ(tuner.GetLength(), 16384) << "a changed accuracy sets the analysis up again";
    FeedSine(tuner, 440.0, 48000.0, 1.0);
    double frequency = 0.0;
    double deviation = 0.0;
    YString note;
    EXPECT_FALSE(tuner.GetNote(frequency, deviation, note)) << "440 Hz lies above the range";

    // A tuner that reads the control's record.
    YTunerSettings shared;
    shared.tunerEnabled = false;
    tuner.SetSettings(&shared);
    EXPECT_FALSE(tuner.IsEnabled());
    // Null takes the tuner off the shared record: it reports enabled again although that record
    // still has the flag off. The record is also destroyed before the tuner, so it must not stay
    // attached.
    tuner.SetSettings(nullptr);
    EXPECT_TRUE(tuner.IsEnabled());
}

TEST(YTunerTest, SettingsStoreTheirDifferencesAndLoadTheirDefaults)
{
    // An absent attribute reads as (none), which sets a value that was not written apart from one
    // that was.
    const auto attribute = [](const YXMLNode& node, const char* key) {
        return node.GetAttributeString(YXMLAttributeKey::FromLiteral(key), YString("(none)"));
    };
    YTunerSettings fresh;
    YXMLNode node(nullptr, YString("Tuner"));
    // Store works in both directions: with kSave it writes the record to the node, with 0 it reads
    // the node into the record.
    fresh.Store(YStoreContext{YStoreContext::kSave, &node});
    EXPECT_EQ(node.GetAttributeCount(), 2);
    EXPECT_EQ(attribute(node, "HighAccuracy"), YString("1"));
    EXPECT_EQ(attribute(node, "PitchDetectionMode"), YString("Robust"));

    YTunerSettings loaded;
    YXMLNode empty(nullptr, YString("Tuner"));
    loaded.Store(YStoreContext{0, &empty});
    EXPECT_FALSE(loaded.highAccuracy) << "absent loads as off, though a new record has it on";
    EXPECT_EQ(loaded.notes[1], 40);
    EXPECT_EQ(loaded.notes[7], -1);

    YTunerSettings changed;
    changed.baseFrequency = 442.0;
    changed.pitchDetectionMode = YTunerSettings::kLoudestFrequency;
    changed.notes[0] = 28;
    changed.notes[6] = -1;
    changed.harmonicCount = 6;
    changed.polyTunerEnabled = false;
    YXMLNode saved(nullptr, YString("Tuner"));
    changed.Store(YStoreContext{YStoreContext::kSave, &saved});
    EXPECT_EQ(attribute(saved, "PitchDetectionMode"), YString("Loudest frequency"));
    EXPECT_EQ(attribute(saved, "Note0"), YString("28"));
    EXPECT_EQ(attribute(saved, "Note1"), YString("(none)"));
    EXPECT_EQ(attribute(saved, "PolyTunerEnabled"), YString("0"));
    EXPECT_EQ(attribute(saved, "TunerEnabled"), YString("(none)"));
    YTunerSettings back;
    back.Store(YStoreContext{0, &saved});
    EXPECT_DOUBLE_EQ(back.baseFrequency, 442.0);
    EXPECT_EQ(back.pitchDetectionMode, YTunerSettings::kLoudestFrequency);
    EXPECT_EQ(back.notes[0], 28);
    EXPECT_EQ(back.notes[6], -1);
    EXPECT_EQ(back.harmonicCount, 6);
    EXPECT_FALSE(back.polyTunerEnabled);
    EXPECT_TRUE(back.highAccuracy);

    saved.SetAttribute(YXMLAttributeKey::FromLiteral("PitchDetectionMode"), YVariant(YString("spectrum")));
    back.Store(YStoreContext{0, &saved});
    EXPECT_EQ(back.pitchDetectionMode, YTunerSettings::kSpectrum) << "names are found without regard to case";
    // The record holds kSpectrum from the load before, so kRobust shows that an unknown name loads
    // the default and does not keep the old mode.
    saved.SetAttribute(YXMLAttributeKey::FromLiteral("PitchDetectionMode"), YVariant(YString("Fastest")));
    back.Store(YStoreContext{0, &saved});
    EXPECT_EQ(back.pitchDetectionMode, YTunerSettings::kRobust);
}
