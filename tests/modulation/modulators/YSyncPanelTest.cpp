/*
 * Checks a panel that ties a modulator's speed and phase to the host's tempo and song position.
 * Length, type and count give a number of cycles per whole note; Apply combines it with tempo and
 * sample rate into a speed in cycles per sample, and while the host plays it also derives the
 * phase from the position. Init must come first, since a panel has no known cycle length before
 * it. Store both saves and loads the settings, depending on the flag in its context. Much of the
 * code feeds in zeros, NaN, infinities and numbers out of range, to pin down which values are then
 * kept, clamped or replaced.
 */
#include "modulation/modulators/YSyncPanel.h"

#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// NaN compares false with every number, so a plain test for "zero or less" does not catch it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

/// A panel switched on with the given note.
void SetNote(YSyncPanel& panel, int32_t length, int32_t type, int32_t count, double phase = 0.25)
{
    // Apply leaves speed and phase alone while the panel is off, so the helper switches it on as
    // well.
    panel.Enabled().SetNormalized(1.0);
    panel.Length().Value().Reference().Set(length);
    panel.Type().Value().Reference().Set(type);
    panel.Count().Value().Reference().Set(count);
    panel.Phase().SetBoth(phase);
    // Comes last so that the cycle length is worked out from the length, type and count just set.
    // A call that omits the phase puts the offset back to 0.25, the value Init gives.
    panel.UpdateCycleLength();
}

} // namespace

TEST(YSyncPanelTest, SwitchIsNamedWithThePrefixAndCarriesThePanelText)
{
    YSyncPanel panel;
    // The prefix brings its own trailing space; the panel joins it to "Sync" without adding one.
    panel.Init(nullptr, YString("LFO 1 "));
    EXPECT_EQ(panel.Enabled().GetName(false), YString("LFO 1 Sync"));
    EXPECT_EQ(panel.Enabled().GetHelpText(),
              YString("<name>Synchronization panel</name> contains parameters for the to-host synchronization."));
    EXPECT_EQ(YSyncPanel::GetGroup(), YString("sync"));
    EXPECT_FALSE(panel.IsOn());
}

TEST(YSyncPanelTest, ANewPanelFollowsAStraightQuarterNoteWithAQuarterCycleOffset)
{
    YSyncPanel panel;
    EXPECT_DOUBLE_EQ(panel.GetCyclesPerWholeNote(), YSyncPanel::kUnknownCycles);
    panel.Init(nullptr, YString());
    EXPECT_EQ(panel.Length().GetDisplayText(), YString("1 / 4"));
    EXPECT_EQ(panel.Type().GetDisplayText(), YString("Straight"));
    EXPECT_EQ(panel.Count().Value().Get(), 1);
    EXPECT_DOUBLE_EQ(panel.GetPhaseOffset(), 0.25);
    EXPECT_DOUBLE_EQ(panel.Modify().Value().Get(), 0.0);
    EXPECT_DOUBLE_EQ(panel.GetCyclesPerWholeNote(), 4.0);
    EXPECT_EQ(panel.Length().GetName(false), YString("Length"));
    EXPECT_EQ(panel.Type().GetName(false), YString("Type"));
    EXPECT_EQ(panel.Phase().GetName(false), YString("Phase"));
    EXPECT_EQ(panel.Count().GetName(false), YString("Count"));
    // These sizes are the limits that the later tests clamp to: length 0 to 14, type 0 to 3, count
    // 1 to 64.
    EXPECT_EQ(panel.Length().GetStepCount(), 15);
    EXPECT_EQ(panel.Type().GetStepCount(), 4);
    EXPECT_EQ(panel.Count().GetStepCount(), 64);
}

TEST(YSyncPanelTest, CyclesPerWholeNoteOfEveryLengthTypeAndCount)
{
    const char* const lengths[] = {"128",   "64",    "32",     "16",     "8",      "4",      "2",      "1",
                                   "1 / 2", "1 / 4", "1 / 8",  "1 / 16", "1 / 32", "1 / 64", "1 / 128"};
    // Indexed by type, these multiply the cycles, while the count divides them. A quarter note of
    // type 1 with count 3 gives 4 x 1.5 / 3 = 2 cycles per whole note.
    const double factors[] = {1.0, 1.5, 4.0 / 3.0, 1.25};
    YSyncPanel panel;
    panel.Init(nullptr, YString());
    for (int32_t length = 0; length < 15; ++length)
    {
        // A label "n" is n whole notes, "1 / n" a note of 1/n of a whole note.
        const double cycles = length < 7 ? 1.0 / std::pow(2.0, 7 - length) : std::pow(2.0, length - 7);
        // Index 7 is the whole note with one cycle, and each step up doubles it: index 9 gives 2^2
        // = 4, index 0 gives 1/128.
        for (int32_t type = 0; type < 4; ++type)
            for (const int32_t count : {1, 3, 64})
            {
                SetNote(panel, length, type, count);
                EXPECT_EQ(panel.Length().GetDisplayText(), YString(lengths[length]));
                EXPECT_DOUBLE_EQ(panel.GetCyclesPerWholeNote(), cycles * factors[type] / count)
                    << length << " " << type << " " << count;
            }
    }
    // The quarter note's types: triplets 6, dotted 16/3, tuplets 5 cycles per whole note.
    EXPECT_DOUBLE_EQ(YSyncPanel::CyclesPerWholeNote(9, 1, 1), 6.0);
    EXPECT_DOUBLE_EQ(YSyncPanel::CyclesPerWholeNote(9, 2, 1), 5.333333333333333);
    EXPECT_DOUBLE_EQ(YSyncPanel::CyclesPerWholeNote(9, 3, 1), 5.0);
    // Numbers beyond the lists are held to them; a count of 0 never divides.
    EXPECT_DOUBLE_EQ(YSyncPanel::CyclesPerWholeNote(99, 9, 0), 128.0 * 1.25);
    // Length and type are raised to 0 and the count is lowered to 64, which leaves 1/8192 of a
    // cycle per whole note.
    EXPECT_DOUBLE_EQ(YSyncPanel::CyclesPerWholeNote(-5, -1, 1000), 1.0 / 128.0 / 64.0);
}

TEST(YSyncPanelTest, OffOrUnknownLengthLeavesSpeedAndPhase)
{
    YSyncPanel panel;
    double phase = 0.3;
    double speed = 0.01;
    // Before its definitions the panel knows no cycle length.
    panel.Enabled().SetNormalized(1.0);
    EXPECT_FALSE(panel.Apply(phase, speed, 120.0, 8.0, true, 48000.0));
    // Init supplies a cycle length but also puts the switch back to off, so the next refusal comes
    // from the switch and no longer from the unknown length.
    panel.Init(nullptr, YString());
    EXPECT_FALSE(panel.Apply(phase, speed, 120.0, 8.0, true, 48000.0));
    EXPECT_DOUBLE_EQ(phase, 0.3);
    EXPECT_DOUBLE_EQ(speed, 0.01);
}

TEST(YSyncPanelTest, ASampleRateThatIsNoPositiveNumberKeepsSpeedAndPhase)
{
    YSyncPanel panel;
    panel.Init(nullptr, YString());
    panel.Enabled().SetNormalized(1.0);
    SetNote(panel, 9, 0, 1);
    // The sample rate is a divisor of the speed: zero would give infinity, a negative rate a cycle
    // running backwards, and NaN a speed that is NaN too.
    for (const double rate : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN()})
    {
        double phase = 0.3;
        double speed = 0.01;
        EXPECT_FALSE(panel.Apply(phase, speed, 120.0, 8.0, true, rate)) << rate;
        EXPECT_DOUBLE_EQ(phase, 0.3) << rate;
        EXPECT_DOUBLE_EQ(speed, 0.01) << rate;
    }
}

TEST(YSyncPanelTest, TempoSetsSpeedAndPlayingPositionSetsPhase)
{
    YSyncPanel panel;
    panel.Init(nullptr, YString());
    SetNote(panel, 9, 0, 1, 0.125); // one cycle per quarter note
    double phase = 0.0;
    double speed = 0.0;
    // The speed is tempo x cycles per whole note / (sample rate x 240), where 240 is 60 seconds
    // times 4 quarter notes per whole note. Here that is 120 x 4 / (48000 x 240) = 1/24000. The
    // host is not playing, so the position of 3 is ignored.
    EXPECT_TRUE(panel.Apply(phase, speed, 120.0, 3.0, false, 48000.0));
    // 120 bpm: 2 quarter notes per second, so 2 cycles per second.
    EXPECT_DOUBLE_EQ(speed, 2.0 / 48000.0);
    EXPECT_DOUBLE_EQ(phase, 0.0);
    EXPECT_TRUE(panel.Apply(phase, speed, 120.0, 3.0, true, 48000.0));
    // The position counts quarter notes, so 3 x 0.25 x 4 cycles plus the offset gives 3.125. The
    // result is not wrapped into 0 to 1.
    EXPECT_DOUBLE_EQ(phase, 3.0 + 0.125);
    // Six quarter notes in at the default offset: 6 x 0.25 x 4 + 0.25.
    SetNote(panel, 9, 0, 1);
    EXPECT_TRUE(panel.Apply(phase, speed, 120.0, 6.0, true, 48000.0));
    EXPECT_DOUBLE_EQ(phase, 6.25);
    // An unknown position leaves the phase.
    phase = 0.5;
    // Apply still returns true, because the speed follows the tempo even when the position gives
    // no phase.
    EXPECT_TRUE(panel.Apply(phase, speed, 120.0, -1.0, true, 48000.0));
    EXPECT_DOUBLE_EQ(phase, 0.5);
    EXPECT_TRUE(panel.Apply(phase, speed, 120.0, kNaN, true, 48000.0));
    EXPECT_DOUBLE_EQ(phase, 0.5);
    // Three straight quarter notes per cycle at 90 bpm.
    SetNote(panel, 9, 0, 3);
    EXPECT_TRUE(panel.Apply(phase, speed, 90.0, -1.0, false, 44100.0));
    // One cycle lasts three quarter notes, which is 2 seconds at 90 bpm, so the speed is 0.5
    // cycles per second, or 1/88200 per sample.
    EXPECT_DOUBLE_EQ(speed, 90.0 * (4.0 / 3.0) / (44100.0 * 240.0));
}

TEST(YSyncPanelTest, ATempoThatIsNoPositiveNumberKeepsTheLastTempo)
{
    // Positive infinity is in the list because it passes a check for "greater than zero" and must
    // still be refused as a tempo.
    const double tempos[] = {0.0, -1.0, -120.0, kNaN, kInfinity, -kInfinity};
    YSyncPanel panel;
    panel.Init(nullptr, YString());
    SetNote(panel, 9, 0, 1);
    // Before the host gave a tempo the free rate and phase stay.
    for (const double tempo : tempos)
    {
        double phase = 0.375;
        double speed = 1.0 / 48000.0;
        EXPECT_FALSE(panel.Apply(phase, speed, tempo, 4.0, true, 48000.0)) << tempo;
        EXPECT_DOUBLE_EQ(speed, 1.0 / 48000.0) << tempo;
        EXPECT_DOUBLE_EQ(phase, 0.375) << tempo;
    }
    // After one, the cycle keeps the length it had at that tempo.
    double phase = 0.0;
    double speed = 0.0;
    // This valid tempo is the one remembered for the loop below; the position of -1 leaves the
    // phase out of it.
    EXPECT_TRUE(panel.Apply(phase, speed, 150.0, -1.0, false, 48000.0));
    for (const double tempo : tempos)
    {
        // Reset on each pass, so that the expected speed can only come from this Apply and not
        // from the pass before.
        speed = 1.0 / 48000.0;
        EXPECT_TRUE(panel.Apply(phase, speed, tempo, 2.0, true, 48000.0)) << tempo;
        // 150 bpm with 4 cycles per whole note is 2.5 cycles per second, whatever unusable tempo
        // was passed.
        EXPECT_DOUBLE_EQ(speed, 150.0 * 4.0 / (48000.0 * 240.0)) << tempo;
        EXPECT_DOUBLE_EQ(phase, 2.25) << tempo;
    }
    // The definitions forget it.
    panel.Init(nullptr, YString());
    SetNote(panel, 9, 0, 1);
    speed = 1.0 / 48000.0;
    EXPECT_FALSE(panel.Apply(phase, speed, 0.0, -1.0, false, 48000.0));
    EXPECT_DOUBLE_EQ(speed, 1.0 / 48000.0);

    // A position too far for a number of cycles keeps the phase, not the tempo.
    phase = 0.375;
    SetNote(panel, 14, 1, 1);
    // The panel now has 128 x 1.5 = 192 cycles per whole note, so 1e308 x 0.25 x 192 exceeds the
    // largest double and becomes infinite. The phase is then left alone while the speed is still
    // set.
    EXPECT_TRUE(panel.Apply(phase, speed, 120.0, 1e308, true, 48000.0));
    EXPECT_DOUBLE_EQ(phase, 0.375);
    EXPECT_DOUBLE_EQ(speed, 120.0 * 192.0 / (48000.0 * 240.0));
}

TEST(YSyncPanelTest, StoreWritesWhatDiffersAndLoadsOlderAndDamagedElements)
{
    // A panel at the store's defaults writes nothing; a new one writes its quarter note as 2.
    YSyncPanel panel;
    panel.Init(nullptr, YString());
    YXMLNode fresh(nullptr, YString("Sync"));
    panel.Store(YStoreContext{YStoreContext::kSave, &fresh});
    EXPECT_EQ(fresh.GetAttributeCount(), 1);
    // Stops the test if the attribute is missing, as the next line would have no length to read.
    ASSERT_TRUE(fresh.HasAttribute(Key("Length")));
    // The length is saved as its distance from the whole note, 9 - 7 = 2, so a whole note is 0.
    EXPECT_EQ(fresh.GetAttribute().GetInt(), 2);
    // With this the panel matches the store's defaults in every setting. They differ from a new
    // panel's only in the length, whole note against quarter note.
    panel.Length().Value().Reference().Set(YSyncPanel::kWholeNote);
    YXMLNode none(nullptr, YString("Sync"));
    panel.Store(YStoreContext{YStoreContext::kSave, &none});
    EXPECT_EQ(none.GetAttributeCount(), 0);

    // Every setting comes back.
    SetNote(panel, 12, 2, 5, 0.6);
    panel.Modify().SetBoth(0.4);
    YXMLNode node(nullptr, YString("Sync"));
    panel.Store(YStoreContext{YStoreContext::kSave, &node});
    YSyncPanel loaded;
    loaded.Init(nullptr, YString());
    // No save flag, so the same method reads the element into the panel.
    loaded.Store(YStoreContext{0, &node});
    EXPECT_TRUE(loaded.IsOn());
    EXPECT_EQ(loaded.Length().Value().Get(), 12);
    EXPECT_EQ(loaded.Type().Value().Get(), 2);
    EXPECT_EQ(loaded.Count().Value().Get(), 5);
    EXPECT_DOUBLE_EQ(loaded.GetPhaseOffset(), 0.6);
    EXPECT_DOUBLE_EQ(loaded.Modify().Value().Get(), 0.4);
    // Loading also refreshes the cycle length; nothing here calls UpdateCycleLength. The note is
    // 32 x 4/3 / 5, about 8.53 cycles.
    EXPECT_DOUBLE_EQ(loaded.GetCyclesPerWholeNote(), 32.0 * (4.0 / 3.0) / 5.0);

    // An older element holds the switch only: a straight whole note, one per cycle.
    YXMLNode older(nullptr, YString("Sync"));
    older.SetAttribute(Key("Enabled"), YVariant(static_cast<int8_t>(1)));
    // The panel still holds the settings loaded above, so this shows that an absent attribute
    // resets its setting to the store's default instead of leaving the old value.
    loaded.Store(YStoreContext{0, &older});
    EXPECT_TRUE(loaded.IsOn());
    EXPECT_EQ(loaded.Length().Value().Get(), YSyncPanel::kWholeNote);
    EXPECT_EQ(loaded.Type().Value().Get(), 0);
    EXPECT_EQ(loaded.Count().Value().Get(), 1);
    EXPECT_DOUBLE_EQ(loaded.GetPhaseOffset(), 0.25);
    EXPECT_DOUBLE_EQ(loaded.GetCyclesPerWholeNote(), 1.0);

    // Numbers beyond the ranges are held to them.
    YXMLNode damaged(nullptr, YString("Sync"));
    // Loading adds the whole note's index 7 back to the stored length. In 32 bits that sum would
    // wrap to a negative number and end at index 0, not at 14 as expected below.
    damaged.SetAttribute(Key("Length"), YVariant(std::numeric_limits<int32_t>::max()));
    damaged.SetAttribute(Key("Type"), YVariant(static_cast<int32_t>(-3)));
    damaged.SetAttribute(Key("Count"), YVariant(static_cast<int32_t>(0)));
    // NaN has no nearest end of the range to be held to; the offset must come out as 0.25.
    damaged.SetAttribute(Key("Phase"), YVariant(kNaN));
    damaged.SetAttribute(Key("Modify"), YVariant(7.0));
    loaded.Store(YStoreContext{0, &damaged});
    EXPECT_EQ(loaded.Length().Value().Get(), 14);
    EXPECT_EQ(loaded.Type().Value().Get(), 0);
    EXPECT_EQ(loaded.Count().Value().Get(), 1);
    EXPECT_DOUBLE_EQ(loaded.GetPhaseOffset(), 0.25);
    EXPECT_DOUBLE_EQ(loaded.Modify().Value().Get(), 1.0);
    EXPECT_DOUBLE_EQ(loaded.GetCyclesPerWholeNote(), 128.0);
    // The opposite extreme goes to the lowest index, and a count above the range to 64.
    damaged.SetAttribute(Key("Length"), YVariant(std::numeric_limits<int32_t>::min()));
    damaged.SetAttribute(Key("Count"), YVariant(static_cast<int32_t>(1000)));
    loaded.Store(YStoreContext{0, &damaged});
    EXPECT_EQ(loaded.Length().Value().Get(), 0);
    EXPECT_EQ(loaded.Count().Value().Get(), 64);
}
