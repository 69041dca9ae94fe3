/*
 * Feeds single MIDI messages straight into the plug-in's ProcessMIDIEvent and reads the normalized
 * "Drive" value right after, so the tests run no audio block of their own. The fixture attaches
 * one plug-in to a recording host adapter, then the helpers set up the first controller or
 * note-controller entry to drive that parameter. Both helpers hand back the same entry on each
 * call, so settings a test made earlier stay in force until it overwrites them. The tests cover
 * range mapping, toggles, momentary releases, channel filtering, note sources, pitch bend and how
 * an enabled arpeggiator takes notes away from the mappings.
 */
#include "plugin/YAudioPlugin.h"

#include "parameters/classes/YParameterDouble.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

/// A plug-in with one parameter of its own ("Drive") and an arpeggiator, its controller lists
/// switched on.
class MIDIPlugin : public YTestPlugin
{
public:
    MIDIPlugin()
    {
        // Or-ing the bit in keeps the sections the base class has already switched on.
        m_config.sectionSwitches |= YPluginConfiguration::kCreateArpeggiator;
        drive.Init(this, YString("Drive"), YString(), YString());
    }
    YParameterDouble drive;
};

class YAudioPluginMIDIHandlersTest : public ::testing::Test
{
protected:
    // The asserts guard the helpers, which dereference element 0 of both lists and store the index
    // as a target. A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs
    // against an empty list.
    void SetUp() override
    {
        plugin = new MIDIPlugin;
        adapter.AttachStereo(plugin);
        plugin->m_controllersEnabled = true;
        plugin->m_noteControllersEnabled = true;
        index = plugin->FindParameter(YString("Drive"));
        ASSERT_GE(index, 0);
        ASSERT_FALSE(plugin->m_midiControllers.empty());
        ASSERT_FALSE(plugin->m_noteControllers.empty());
    }

    /// The first controller entry, on the source and driving "Drive" through the range mode.
    YMIDIController& Controller(int32_t source, int32_t fullRange = YMIDIController::kRangeToMax)
    {
        // This is the one shared entry, not a fresh one. Value, MaxValue, range, invert, toggle,
        // trigger and channel keep what an earlier call left there, so a test that loops over
        // cases must set again whatever its cases change.
        YMIDIController& entry = *plugin->m_midiControllers[0];
        entry.m_enabled.Reference().Set(1);
        entry.m_controller.Value().Reference().Set(source);
        entry.m_targetIndex = index;
        entry.m_fullRange = fullRange;
        return entry;
    }
    /// The first note-controller entry in the mode, driving "Drive" between 0.2 and 0.8.
    YMIDINoteController& NoteController(int32_t mode, int32_t note = 60)
    {
        // Unlike Controller, this also resets the value window, but NoteMin, NoteMax and the
        // channel are left as they were.
        YMIDINoteController& entry = *plugin->m_noteControllers[0];
        entry.m_enabled.Reference().Set(1);
        entry.m_mode = mode;
        entry.m_note = note;
        entry.m_value.Value().Reference().Set(0.2);
        entry.m_maxValue.Value().Reference().Set(0.8);
        entry.m_targetIndex = index;
        return entry;
    }

    void Send(uint8_t status, uint8_t data1, uint8_t data2)
    {
        const uint8_t message[4] = {status, data1, data2, 0};
        // The call bypasses the schedule queue, so the mapping has acted by the time Send returns
        // and a test can check Drive() on its next line.
        plugin->ProcessMIDIEvent(0, message);
    }
    /// A control change whose decoded value is (value - 1) / 126.
    void ControlChange(uint8_t controller, uint8_t value, uint8_t channel = 0) { Send(0xB0 | channel, controller, value); }
    double Drive() const { return plugin->drive.GetNormalized(); }

    YRecordingAdapter adapter;
    MIDIPlugin* plugin = nullptr;
    int32_t index = -1;
};

} // namespace

// Traces for the table, with input 64 decoding to 63 / 126 = 0.5. Mode 4 gives 0.2 + 0.5 * 0.6 =
// 0.5. Mode 0 swings 0.25 to each side of 0.9, cut to 0.1 because only that much room is left
// above, hence 0.8 to 1.0. Mode 1 would span 0.7 to 1.1 and slides down to 0.6 to 1.0, keeping its
// width. Mode 2 adds the range, 0.3 + 0.5 = 0.8, and mode 3 subtracts it, where -0.2 is held at 0.
TEST_F(YAudioPluginMIDIHandlersTest, TheRangeModesMapAControllerOntoTheirWindow)
{
    struct Case
    {
        int32_t fullRange;
        double value;
        double maxValue;
        double range;
        bool invert;
        uint8_t input;
        double expected;
    };
    const Case cases[] = {
        {4, 0.2, 0.8, 1.0, false, 1, 0.2},  {4, 0.2, 0.8, 1.0, false, 64, 0.5}, {4, 0.2, 0.8, 1.0, false, 127, 0.8},
        {4, 0.2, 0.8, 1.0, true, 127, 0.2},  // inverted
        {0, 0.9, 1.0, 0.5, false, 1, 0.8},  {0, 0.9, 1.0, 0.5, false, 127, 1.0}, // the swing is held inside 0..1
        {1, 0.9, 1.0, 0.4, false, 1, 0.6},  {1, 0.9, 1.0, 0.4, false, 127, 1.0}, // the window moves inward
        {2, 0.3, 1.0, 0.5, false, 127, 0.8}, {3, 0.3, 1.0, 0.5, false, 127, 0.0},
        {7, 0.3, 1.0, 0.5, false, 127, 0.3}, // an unknown mode stays at Value
    };
    for (const Case& c : cases)
    {
        YMIDIController& entry = Controller(20, c.fullRange);
        entry.m_value.Value().Reference().Set(c.value);
        entry.m_maxValue.Value().Reference().Set(c.maxValue);
        entry.m_range.Value().Reference().Set(c.range);
        // Written for each case because the entry is shared; otherwise the inverted case would
        // leak into the ones after it.
        entry.m_invert.Reference().Set(c.invert ? 1 : 0);
        // Even modes run interpolated and odd ones direct, against the same kind of expectation:
        // interpolation must not delay the value that Drive() reports right after the message.
        entry.m_interpolated = c.fullRange % 2 == 0;
        ControlChange(20, c.input);
        EXPECT_NEAR(Drive(), c.expected, 1e-12) << "mode " << c.fullRange << " input " << int(c.input);
    }
}

TEST_F(YAudioPluginMIDIHandlersTest, AMovedControllerIsReportedToTheHost)
{
    Controller(20);
    // Empties the record of calls made during set-up, so what follows comes from the control
    // change alone.
    adapter.Take();
    ControlChange(20, 127);
    EXPECT_TRUE(adapter.Take().empty()) << "the report waits for the interface's timer";
    adapter.OnTimer();
    const std::vector<std::string> calls = adapter.Take();
    // A search instead of a comparison of the whole list, since the report may carry other calls
    // such as the start of a gesture. The text has six decimals because std::to_string prints
    // doubles that way.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "value " + std::to_string(index) + " 1.000000"), calls.end());
    // With the list switched off nothing moves.
    plugin->m_controllersEnabled = false;
    // Input 1 decodes to 0, so a mapping that still listened would pull "Drive" away from 1.
    ControlChange(20, 1);
    EXPECT_EQ(Drive(), 1.0);
}

TEST_F(YAudioPluginMIDIHandlersTest, ToggleEntriesFlipOnRisingCrossingsOrOnEveryValue)
{
    YMIDIController& entry = Controller(20);
    entry.m_toggle = true;
    plugin->drive.SetNormalized(0.0);
    ControlChange(20, 89); // 0.7
    ControlChange(20, 102); // 0.8: still above, no second toggle
    EXPECT_EQ(Drive(), 1.0);
    ControlChange(20, 26); // 0.2
    EXPECT_EQ(Drive(), 1.0);
    ControlChange(20, 77); // 0.6
    EXPECT_EQ(Drive(), 0.0);

    // With the trigger flag added the level no longer matters: 26 decodes to about 0.2, below the
    // crossing, yet both messages flip the value.
    entry.m_trigger = true;
    ControlChange(20, 26);
    EXPECT_EQ(Drive(), 1.0);
    ControlChange(20, 26);
    EXPECT_EQ(Drive(), 0.0);
}

TEST_F(YAudioPluginMIDIHandlersTest, AMomentaryPressSchedulesItsRelease)
{
    YMIDIController& entry = Controller(20);
    // The trigger flag without the toggle flag makes the entry momentary: a press jumps to
    // MaxValue and queues its own release, which returns to Value.
    entry.m_trigger = true;
    entry.m_value.Value().Reference().Set(0.2);
    entry.m_maxValue.Value().Reference().Set(0.8);
    // The count below must see only the release that the next press queues.
    plugin->GetMIDIEvents().Clear();
    ControlChange(20, 127, 3);
    EXPECT_NEAR(Drive(), 0.8, 1e-12);
    ASSERT_EQ(plugin->GetMIDIEvents().Count(), 1);
    const YMIDIScheduledEvent& release = plugin->GetMIDIEvents()[0];
    // The press came at offset 0, so the release is due 1024 samples later. It repeats the press's
    // channel in the status byte (0xB0 | 3) and its controller number, so the same entry picks it
    // up.
    EXPECT_EQ(release.offset, 1024);
    EXPECT_EQ(release.message[0], 0xB3);
    EXPECT_EQ(release.message[1], 20);
    EXPECT_EQ(release.message[2], 0);
    // A real release before it acts at once.
    ControlChange(20, 1, 3);
    EXPECT_NEAR(Drive(), 0.2, 1e-12);
    // Plays the queued release by hand after the real one: arriving late, it must leave the value
    // at rest.
    ControlChange(20, release.message[2], 3);
    EXPECT_NEAR(Drive(), 0.2, 1e-12);

    // A note source's release carries a data byte no controller entry listens to.
    Controller(132); // the gate of every note
    plugin->GetMIDIEvents().Clear();
    Send(0x90, 60, 100);
    ASSERT_EQ(plugin->GetMIDIEvents().Count(), 1);
    EXPECT_GE(plugin->GetMIDIEvents()[0].message[1], 128);
}

TEST_F(YAudioPluginMIDIHandlersTest, ChannelZeroFollowsTheLatestNoteOnWhileSingleChannelIsOn)
{
    Controller(21);
    ControlChange(21, 127, 5);
    EXPECT_EQ(Drive(), 1.0) << "before any note-on every channel counts";
    // Status 0x93 is a note-on on channel nibble 3. From here an entry on Channel 0 ignores nibble
    // 5 and hears nibble 3.
    Send(0x93, 60, 100);
    ControlChange(21, 1, 5);
    EXPECT_EQ(Drive(), 1.0) << "another channel than the note's";
    ControlChange(21, 1, 3);
    EXPECT_NEAR(Drive(), 0.0, 1e-12);
    plugin->m_singleChannel = false;
    ControlChange(21, 127, 5);
    EXPECT_EQ(Drive(), 1.0);
    // An entry on its own channel hears only that one.
    plugin->m_midiControllers[0]->m_channel = 2;
    ControlChange(21, 1, 5);
    EXPECT_EQ(Drive(), 1.0);
    // The entry's channel counts from 1 while the status byte counts from 0, so channel 2 answers
    // to nibble 1.
    ControlChange(21, 1, 1);
    EXPECT_NEAR(Drive(), 0.0, 1e-12);
}

// Note and velocity are both 127 so that the expected value after the note-on is 1 for each
// source. The note-off then tells them apart: 130 and 132 fall back to 0, the others hold.
TEST_F(YAudioPluginMIDIHandlersTest, NoteSourcesDriveControllerEntries)
{
    struct Case
    {
        int32_t source;
        double afterOn;
        double afterOff;
    };
    // Note 127 at velocity 127 on, then its note-off at release velocity 0.
    const Case cases[] = {{130, 1.0, 0.0}, {131, 1.0, 1.0}, {132, 1.0, 0.0}, {133, 1.0, 1.0}, {134, 1.0, 1.0}};
    for (const Case& c : cases)
    {
        YMIDIController& entry = Controller(c.source);
        entry.m_value.Value().Reference().Set(0.0);
        entry.m_maxValue.Value().Reference().Set(1.0);
        // Starting halfway makes both outcomes visible, since neither 0 nor 1 can be a leftover of
        // the previous case.
        plugin->drive.SetNormalized(0.5);
        Send(0x90, 127, 127);
        EXPECT_NEAR(Drive(), c.afterOn, 1e-12) << c.source;
        Send(0x80, 127, 0);
        EXPECT_NEAR(Drive(), c.afterOff, 1e-12) << c.source;
    }
    // The gate between Value and MaxValue.
    YMIDIController& gate = Controller(132);
    gate.m_value.Value().Reference().Set(0.25);
    gate.m_maxValue.Value().Reference().Set(0.75);
    // Velocity 90 still reaches the full 0.75: the gate is open or shut and does not scale with
    // velocity.
    Send(0x90, 40, 90);
    EXPECT_NEAR(Drive(), 0.75, 1e-12);
    Send(0x80, 40, 0);
    EXPECT_NEAR(Drive(), 0.25, 1e-12);
}

TEST_F(YAudioPluginMIDIHandlersTest, NoteControllerModes)
{
    YMIDINoteController& entry = NoteController(YMIDINoteController::kSwitch, 60);
    plugin->drive.SetNormalized(0.0);
    Send(0x90, 60, 100);
    EXPECT_NEAR(Drive(), 0.8, 1e-12);
    Send(0x80, 60, 0);
    EXPECT_NEAR(Drive(), 0.8, 1e-12) << "note-offs do nothing";
    Send(0x90, 60, 100);
    EXPECT_NEAR(Drive(), 0.2, 1e-12);
    Send(0x90, 61, 100);
    EXPECT_NEAR(Drive(), 0.2, 1e-12);

    entry.m_mode = YMIDINoteController::kOnOffAllOctaves;
    entry.m_note = 62;
    // 86 = 62 + 2 * 12, so the octaves differ and the pitch class matches.
    Send(0x90, 86, 100); // a D two octaves up
    EXPECT_NEAR(Drive(), 0.8, 1e-12);
    Send(0x80, 86, 0);
    EXPECT_NEAR(Drive(), 0.2, 1e-12);

    entry.m_mode = YMIDINoteController::kVelocityOn;
    Send(0x90, 50, 127);
    EXPECT_NEAR(Drive(), 0.8, 1e-12);
    Send(0x80, 50, 0);
    EXPECT_NEAR(Drive(), 0.8, 1e-12) << "only note-ons";
    entry.m_noteMax = 40;
    // Velocity 64 would land well below 0.8 if the note were heard, so an unchanged value proves
    // the range check.
    Send(0x90, 50, 0x40);
    EXPECT_NEAR(Drive(), 0.8, 1e-12) << "outside NoteMin..NoteMax";
}

// Bend data is 14 bits, low byte first: 0x7F 0x7F is fully up and 0x00 0x40 is the centre.
TEST_F(YAudioPluginMIDIHandlersTest, PitchBendReachesThePitchModesOnlyWhileANoteIsHeld)
{
    NoteController(YMIDINoteController::kLinear);
    plugin->drive.SetNormalized(0.5);
    Send(0xE0, 0x7F, 0x7F);
    EXPECT_EQ(Drive(), 0.5);
    Send(0xE0, 0x00, 0x40); // back to the centre
    Send(0x90, 60, 100);
    const double held = Drive();
    Send(0xE0, 0x7F, 0x7F);
    EXPECT_GT(Drive(), held) << "bent up from the held note";
    Send(0x80, 60, 0);
    // Read after the note-off, so the check isolates the later bend from anything the release
    // itself does.
    const double released = Drive();
    Send(0xE0, 0x00, 0x40);
    EXPECT_EQ(Drive(), released);
}

TEST_F(YAudioPluginMIDIHandlersTest, ASwitchedOnArpeggiatorTakesThePlayedNotes)
{
    YArp& arp = *plugin->m_arp;
    arp.m_enabledParameter.Reference().Set(1);
    NoteController(YMIDINoteController::kOnOff, 60);
    plugin->drive.SetNormalized(0.0);
    Send(0x90, 60, 100);
    EXPECT_EQ(arp.GetHeldCount(60), 1);
    EXPECT_EQ(Drive(), 0.0) << "at Channel 0 no mapping sees the played note";
    EXPECT_EQ(plugin->GetHeldCount(0, 60), 0);
    Send(0x80, 60, 0);
    EXPECT_EQ(arp.GetHeldCount(60), 0);

    // With a channel of its own the plug-in hears the note too.
    arp.m_channel.Value().Reference().Set(1);
    Send(0x90, 60, 100);
    EXPECT_EQ(arp.GetHeldCount(60), 1);
    EXPECT_NEAR(Drive(), 0.8, 1e-12);

    // Switched off, the arpeggiator hears nothing.
    arp.m_enabledParameter.Reference().Set(0);
    // Note 60 is still held from the step before, so a different note is used whose count starts
    // at zero.
    Send(0x90, 62, 100);
    EXPECT_EQ(arp.GetHeldCount(62), 0);
}

TEST_F(YAudioPluginMIDIHandlersTest, AtChannelZeroTheSustainPedalHoldsTheArpeggiatorsNotes)
{
    YArp& arp = *plugin->m_arp;
    arp.m_enabledParameter.Reference().Set(1);
    Send(0x90, 60, 100);
    ControlChange(64, 127);
    Send(0x80, 60, 0);
    EXPECT_TRUE(arp.IsSustainDown());
    EXPECT_TRUE(plugin->IsSustainDown());
    // Value 1 counts as pedal up although it is not 0. Lifting the pedal carries out the release
    // of note 60 that was held back while it was down.
    ControlChange(64, 1);
    EXPECT_FALSE(arp.IsSustainDown());
    EXPECT_EQ(arp.GetHeldCount(60), 0);
}
