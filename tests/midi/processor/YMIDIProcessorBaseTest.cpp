/*
 * Exercises the note bookkeeping of a MIDI node: how many instances of each note are held, how the
 * pedals defer note-offs, and what is passed on to child nodes. Play sends an event through
 * ProcessNotePerform, which updates the counts and then hands the event to ProcessNote, where
 * RecordingNode copies it. The recorded noteCount and channelCount therefore show the state after
 * the event. Controllers go in through ProcessMIDIController and may produce note-offs of their
 * own, which land in the same list.
 */
#include "midi/processor/YMIDIProcessorBase.h"

#include "foundation/core/YCriticalSection.h"
#include "midi/processor/YMIDIFilter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

/// A node that records every note it is asked to perform.
class RecordingNode : public YMIDIProcessorBase
{
public:
    // The event is copied, so later changes to the caller's object don't alter the record.
    void ProcessNote(YMIDINoteEvent& event) override { notes.push_back(event); }
    void ProcessAllNotesOff(int32_t offset, double position) override
    {
        ++allNotesOff;
        // The base must still run, since it is what ends the held notes; the override just adds a
        // count.
        YMIDIProcessorBase::ProcessAllNotesOff(offset, position);
    }
    std::vector<YMIDINoteEvent> notes;
    int32_t allNotesOff = 0;
};

// Builds an event with the remaining fields at their defaults, so offset and position play no part
// unless a controller supplies them.
YMIDINoteEvent Note(int8_t channel, int8_t note, bool on, double value = 0.5)
{
    YMIDINoteEvent e;
    e.channel = channel;
    e.note = note;
    e.kind = on ? YMIDINoteEvent::kNoteOn : YMIDINoteEvent::kNoteOff;
    e.value = value;
    return e;
}

void Play(YMIDIProcessorBase& node, int8_t channel, int8_t note, bool on)
{
    YMIDINoteEvent e = Note(channel, note, on);
    node.ProcessNotePerform(e, true);
}

} // namespace

// The count includes the event itself: 1 after the note-on, 0 after the note-off.
TEST(YMIDIProcessorBaseTest, NoteOnThenOffCarriesCounts)
{
    RecordingNode node;
    Play(node, 0, 60, true);
    Play(node, 0, 60, false);
    ASSERT_EQ(node.notes.size(), 2u);
    EXPECT_EQ(node.notes[0].noteCount, 1);
    EXPECT_EQ(node.notes[0].channelCount, 1);
    EXPECT_FALSE(node.notes[0].pedal);
    EXPECT_EQ(node.notes[1].noteCount, 0);
    EXPECT_EQ(node.notes[1].channelCount, 0);
    EXPECT_FALSE(node.notes[1].pedal);
}

// Two note-ons of one key are two instances, so a single note-off leaves one held.
TEST(YMIDIProcessorBaseTest, RepeatedNoteCountsInstances)
{
    RecordingNode node;
    Play(node, 0, 60, true);
    Play(node, 0, 60, true);
    Play(node, 0, 60, false);
    ASSERT_EQ(node.notes.size(), 3u);
    EXPECT_EQ(node.notes[2].noteCount, 1);
    EXPECT_EQ(node.notes[2].channelCount, 1);
}

// A note-off with nothing to end still reaches ProcessNote, but the count stays at 0 instead of
// going negative. Its pedal flag is set although no pedal was pressed.
TEST(YMIDIProcessorBaseTest, OffForUnheldNoteChangesNothing)
{
    RecordingNode node;
    Play(node, 3, 50, false);
    ASSERT_EQ(node.notes.size(), 1u);
    EXPECT_EQ(node.notes[0].noteCount, 0);
    EXPECT_TRUE(node.notes[0].pedal);
    EXPECT_EQ(node.GetChannelHeldCount(3), 0);
}

// Controller 64 is the sustain pedal. The note-off is passed on at once with its pedal flag set
// and the count still at 1; lifting the pedal then sends a second note-off that brings the count
// to 0.
TEST(YMIDIProcessorBaseTest, SustainDefersNoteOffUntilRelease)
{
    RecordingNode node;
    node.ProcessMIDIController(0, 0.0, 0, 64, 1.0);
    Play(node, 0, 60, true);
    Play(node, 0, 60, false);
    ASSERT_EQ(node.notes.size(), 2u);
    EXPECT_TRUE(node.notes[0].pedal);
    EXPECT_TRUE(node.notes[1].pedal);
    EXPECT_EQ(node.notes[1].noteCount, 1);
    node.ProcessMIDIController(7, 2.0, 0, 64, 0.0);
    ASSERT_EQ(node.notes.size(), 3u);
    EXPECT_EQ(node.notes[2].kind, YMIDINoteEvent::kNoteOff);
    EXPECT_EQ(node.notes[2].value, 0.0);
    EXPECT_EQ(node.notes[2].noteCount, 0);
    // The deferred note-off takes the offset and position of the pedal release, not those of the
    // key release.
    EXPECT_EQ(node.notes[2].offset, 7);
    EXPECT_EQ(node.notes[2].position, 2.0);
}

// The pedal goes down on channel 2 and up on channel 5, yet notes on channels 1 and 9 are held and
// released: the node has one sustain state for all channels. Release runs by ascending channel and
// then note, whatever the playing order.
TEST(YMIDIProcessorBaseTest, SustainReleaseCoversEveryChannelInOrder)
{
    RecordingNode node;
    node.ProcessMIDIController(0, 0.0, 2, 64, 1.0);
    Play(node, 9, 40, true);
    Play(node, 1, 70, true);
    Play(node, 1, 65, true);
    Play(node, 9, 40, false);
    Play(node, 1, 70, false);
    Play(node, 1, 65, false);
    // Drops the three note-ons and three deferred note-offs, so that index 0 is the first event
    // caused by the release.
    node.notes.clear();
    node.ProcessMIDIController(0, 0.0, 5, 64, 0.0);
    ASSERT_EQ(node.notes.size(), 3u);
    EXPECT_EQ(node.notes[0].channel, 1);
    EXPECT_EQ(node.notes[0].note, 65);
    EXPECT_EQ(node.notes[1].channel, 1);
    EXPECT_EQ(node.notes[1].note, 70);
    EXPECT_EQ(node.notes[2].channel, 9);
    EXPECT_EQ(node.notes[2].note, 40);
}

// Controller 66 is the sostenuto pedal. It holds notes that are down at the moment of the press,
// here 60; note 62 comes later and ends with its own note-off.
TEST(YMIDIProcessorBaseTest, SostenutoCapturesHeldNotesOnly)
{
    RecordingNode node;
    Play(node, 0, 60, true);
    node.ProcessMIDIController(0, 0.0, 0, 66, 1.0);
    Play(node, 0, 62, true);
    Play(node, 0, 60, false);
    Play(node, 0, 62, false);
    ASSERT_EQ(node.notes.size(), 4u);
    EXPECT_TRUE(node.notes[2].pedal);
    EXPECT_EQ(node.notes[2].noteCount, 1);
    EXPECT_FALSE(node.notes[3].pedal); // played after the press: not captured
    EXPECT_EQ(node.notes[3].noteCount, 0);
    node.ProcessMIDIController(0, 0.0, 0, 66, 0.0);
    ASSERT_EQ(node.notes.size(), 5u);
    EXPECT_EQ(node.notes[4].note, 60);
    EXPECT_EQ(node.notes[4].value, 0.0);
    EXPECT_EQ(node.notes[4].noteCount, 0);
}

// Lifting the pedal ends a captured note even though its key never went up, leaving a held count
// of 0.
TEST(YMIDIProcessorBaseTest, SostenutoReleasesKeyStillDown)
{
    RecordingNode node;
    Play(node, 0, 60, true);
    node.ProcessMIDIController(0, 0.0, 0, 66, 1.0);
    node.ProcessMIDIController(0, 0.0, 0, 66, 0.0);
    ASSERT_EQ(node.notes.size(), 2u);
    EXPECT_EQ(node.notes[1].kind, YMIDINoteEvent::kNoteOff);
    EXPECT_EQ(node.GetHeldCount(0, 60), 0);
}

TEST(YMIDIProcessorBaseTest, PedalThresholdAndDisabledSustain)
{
    RecordingNode node;
    // The threshold is inclusive: 0.5 counts as down, 0.4999 as up.
    node.ProcessMIDIController(0, 0.0, 0, 64, 0.5);
    EXPECT_TRUE(node.IsSustainDown());
    node.ProcessMIDIController(0, 0.0, 0, 64, 0.4999);
    EXPECT_FALSE(node.IsSustainDown());
    // With sustain disabled, a full press leaves the pedal state up.
    node.SetSustainEnabled(false);
    node.ProcessMIDIController(0, 0.0, 0, 64, 1.0);
    EXPECT_FALSE(node.IsSustainDown());
}

// Controller 123 arrives on channel 0 but also ends the note on channel 4, and it lifts the
// sustain pedal.
TEST(YMIDIProcessorBaseTest, AllNotesOffEndsEveryInstanceAndPedals)
{
    RecordingNode node;
    node.ProcessMIDIController(0, 0.0, 0, 64, 1.0);
    Play(node, 0, 60, true);
    Play(node, 0, 60, true);
    Play(node, 0, 60, false); // deferred
    Play(node, 4, 10, true);
    node.notes.clear();
    EXPECT_TRUE(node.ProcessMIDIController(0, 0.0, 0, 123, 0.0));
    // Note 60 is still held twice, because its one note-off was deferred. It gets a note-off for
    // each instance, with counts 1 and 0, followed by one for channel 4.
    ASSERT_EQ(node.notes.size(), 3u);
    EXPECT_EQ(node.notes[0].note, 60);
    EXPECT_EQ(node.notes[0].noteCount, 1);
    EXPECT_EQ(node.notes[1].noteCount, 0);
    EXPECT_EQ(node.notes[2].channel, 4);
    EXPECT_FALSE(node.IsSustainDown());
    EXPECT_FALSE(node.IsChannelInUse(0));
    EXPECT_FALSE(node.IsChannelInUse(4));
}

TEST(YMIDIProcessorBaseTest, VolumePanAndOtherControllers)
{
    struct Case
    {
        int8_t controller;
        double value;
        double pan;
        bool result;
    };
    // Controller 10 maps 0..1 to a pan of -1..1 as 2 * value - 1, so 0.5 is the centre. Controller
    // 20 isn't handled: the call returns false and the pan stays at 0.
    const Case cases[] = {{10, 0.0, -1.0, true}, {10, 1.0, 1.0, true}, {10, 0.5, 0.0, true}, {20, 1.0, 0.0, false}};
    for (const Case& c : cases)
    {
        // A new node for each row keeps the pan of one case out of the next.
        YMIDIProcessorBase node;
        EXPECT_EQ(node.ProcessMIDIController(0, 0.0, 0, c.controller, c.value), c.result) << int(c.controller);
        EXPECT_DOUBLE_EQ(node.GetPan(), c.pan);
    }
    YMIDIProcessorBase node;
    node.ProcessMIDIController(0, 0.0, 0, 7, 0.25);
    EXPECT_EQ(node.GetChannelVolume(), 0.25);
}

TEST(YMIDIProcessorBaseTest, ChildMaskLimitsForwardingExceptAllNotesOff)
{
    RecordingNode parent;
    RecordingNode child;
    // Clears bit 3 of the mask, so the child takes notes from every channel but 3.
    child.SetChannelMask(~(1u << 3));
    parent.AddChild(&child);
    Play(parent, 3, 60, true);
    Play(parent, 2, 60, true);
    ASSERT_EQ(child.notes.size(), 1u);
    EXPECT_EQ(child.notes[0].channel, 2);
    // All notes off passes the mask: a child that skipped it could keep notes sounding from before
    // its mask changed.
    parent.ProcessMIDIController(0, 0.0, 3, 123, 0.0);
    EXPECT_EQ(child.allNotesOff, 1);
    EXPECT_TRUE(parent.RemoveChild(&child));
    // The second removal finds nothing and reports it by returning false.
    EXPECT_FALSE(parent.RemoveChild(&child));
}

// Controller 126 is mono mode. It must also silence the nodes below, and a repeated run has to be
// harmless: notes already ended must not get another note-off.
TEST(YMIDIProcessorBaseTest, MonoModeRunsChildAllNotesOffTwice)
{
    RecordingNode parent;
    RecordingNode child;
    parent.AddChild(&child);
    Play(parent, 0, 60, true);
    child.notes.clear();
    EXPECT_TRUE(parent.ProcessMIDIController(0, 0.0, 0, 126, 0.0));
    EXPECT_GE(child.allNotesOff, 2);
    ASSERT_EQ(child.notes.size(), 1u); // only the first run finds the note
    EXPECT_EQ(child.notes[0].kind, YMIDINoteEvent::kNoteOff);
}

TEST(YMIDIProcessorBaseTest, NoteRangeFilterAndDisabledChild)
{
    // Refuses notes and accepts everything else, so a missing note can be put down to AcceptNote
    // alone.
    struct NoNotes : YMIDIFilter
    {
        bool AcceptNote(const YMIDINoteEvent&) override { return false; }
        bool AcceptController(int32_t, double, int8_t, int8_t, double) override { return true; }
        bool AcceptSustain(int32_t, double, int8_t, bool, double) override { return true; }
        bool AcceptSostenuto(int32_t, double, int8_t, bool, double) override { return true; }
        bool AcceptMonoMode(int32_t, double, int8_t) override { return true; }
        bool AcceptAftertouch(const YMIDINoteEvent&) override { return true; }
        bool AcceptProgramChange(int32_t, double, int8_t, uint8_t) override { return true; }
        bool AcceptVolume(int32_t, double, int8_t, double) override { return true; }
        bool AcceptPan(int32_t, double, int8_t, double) override { return true; }
        bool AcceptPitchBend(int32_t, double, int8_t, double) override { return true; }
    } filter;
    RecordingNode parent;
    RecordingNode ranged;
    RecordingNode filtered;
    RecordingNode disabled;
    // Notes 39 and 51 lie one step outside the range on either side, and 45 lies within.
    ranged.SetNoteRange(40, 50);
    filtered.SetFilter(&filter);
    disabled.SetEnabled(false);
    parent.AddChild(&ranged);
    parent.AddChild(&filtered);
    parent.AddChild(&disabled);
    Play(parent, 0, 39, true);
    Play(parent, 0, 45, true);
    Play(parent, 0, 51, true);
    ASSERT_EQ(ranged.notes.size(), 1u);
    EXPECT_EQ(ranged.notes[0].note, 45);
    EXPECT_TRUE(filtered.notes.empty());
    EXPECT_TRUE(disabled.notes.empty());
    bool external = false;
    // The node reads the flag through the pointer, so changing the variable takes effect without
    // another call. The variable must outlive its use by the node.
    disabled.BindEnabledFlag(&external);
    EXPECT_FALSE(disabled.IsEnabled());
    external = true;
    EXPECT_TRUE(disabled.IsEnabled());
}

// Playing and ending notes must work the same with a lock set. Controller 123 produces its
// note-off from inside the controller call, which is why the lock has to allow nested entry by one
// thread.
TEST(YMIDIProcessorBaseTest, LockedNodeTakesItsRecursiveLock)
{
    YCriticalSection lock;
    RecordingNode node;
    node.SetLock(&lock);
    Play(node, 0, 60, true);
    node.ProcessMIDIController(0, 0.0, 0, 123, 0.0);
    ASSERT_EQ(node.notes.size(), 2u);
    EXPECT_TRUE(lock.Lock(false));
    // A successful Lock needs its own Unlock, or the lock would still be held when it is
    // destroyed.
    lock.Unlock();
}

// Reset drops what is being played but keeps the channel volume, which is a setting and not part
// of the note state.
TEST(YMIDIProcessorBaseTest, ResetKeepsVolumeAndClearsNotes)
{
    RecordingNode node;
    node.ProcessMIDIController(0, 0.0, 0, 7, 0.8);
    Play(node, 0, 60, true);
    node.Reset();
    EXPECT_EQ(node.GetChannelVolume(), 0.8);
    EXPECT_EQ(node.GetChannelHeldCount(0), 0);
    EXPECT_FALSE(node.IsChannelInUse(0));
}
