/*
 * Checks which notes fire a trigger and how the trigger's settings are stored. Play feeds events
 * through ProcessNotePerform, so the held counts that the first-note and last-note settings depend
 * on are kept up to date, and it reads the counter after each event. The storage test saves a
 * trigger into an XML node and loads it into a second one.
 */
#include "midi/processor/YMIDITrigger.h"

#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

/// A trigger that counts its triggers.
class CountingTrigger : public YMIDITrigger
{
public:
    void Trigger() override { ++triggers; }
    int32_t triggers = 0;
};

/// One played event: channel, note, on or off, velocity.
struct Played
{
    int8_t channel;
    int8_t note;
    bool on;
    double velocity;
};

/// Plays the events through the node and returns the trigger count after each.
std::vector<int32_t> Play(CountingTrigger& node, const std::vector<Played>& events)
{
    std::vector<int32_t> counts;
    for (const Played& p : events)
    {
        YMIDINoteEvent e;
        e.channel = p.channel;
        e.note = p.note;
        e.kind = p.on ? YMIDINoteEvent::kNoteOn : YMIDINoteEvent::kNoteOff;
        e.value = p.velocity;
        node.ProcessNotePerform(e, true);
        // The running total is stored, so an event that fires nothing repeats the previous number.
        counts.push_back(node.triggers);
    }
    return counts;
}

} // namespace

TEST(YMIDITriggerTest, NotesTriggerAsTheSettingsSay)
{
    const std::vector<Played> chord = {{0, 60, true, 0.8}, {0, 64, true, 0.8}, {0, 60, false, 0.0},
                                       {0, 64, false, 0.0}};
    struct Case
    {
        const char* what;
        // A plain function pointer, so the lambdas below can't capture anything.
        void (*set)(YMIDITrigger&);
        std::vector<Played> events;
        // One entry for each event; a different length also fails the comparison.
        std::vector<int32_t> counts;
    };
    // With only the first note-on firing, 64 adds nothing because 60 is still held. The velocity
    // limit of 0.5 lets 64 / 127 (about 0.504) through and stops 63 / 127 (about 0.496). The
    // channel setting counts from 1, so 2 matches event channel 1.
    const Case cases[] = {
        {"switched off", [](YMIDITrigger& t) { t.m_triggerEnabled = false; }, chord, {0, 0, 0, 0}},
        {"every note-on", [](YMIDITrigger&) {}, chord, {1, 2, 2, 2}},
        {"only the first", [](YMIDITrigger& t) { t.m_noteOnOnlyFirst = true; }, chord, {1, 1, 1, 1}},
        {"note-offs too", [](YMIDITrigger& t) { t.m_noteOff = true; }, chord, {1, 2, 3, 4}},
        {"only the last note-off",
         [](YMIDITrigger& t) {
             // Note-ons are turned off to isolate the last release: letting go of 60 leaves 64
             // held and fires nothing, while letting go of 64 fires once.
             t.m_noteOn = false;
             t.m_noteOff = true;
             t.m_noteOffOnlyLast = true;
         },
         chord, {0, 0, 0, 1}},
        {"velocity from 0.5",
         [](YMIDITrigger& t) { t.m_minVelocity = 0.5; },
         {{0, 60, true, 64.0 / 127.0}, {0, 62, true, 63.0 / 127.0}}, {1, 1}},
        {"channel 2", [](YMIDITrigger& t) { t.m_channel = 2; }, {{0, 60, true, 0.5}, {1, 61, true, 0.5}}, {0, 1}},
        {"notes 60 to 62",
         [](YMIDITrigger& t) {
             // Both limits belong to the range: 62 fires, 59 and 63 don't.
             t.m_minNote = 60;
             t.m_maxNote = 62;
         },
         {{0, 59, true, 0.5}, {0, 62, true, 0.5}, {0, 63, true, 0.5}}, {0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        CountingTrigger node;
        // Set before the case's own function, so that the first case can switch it off again.
        node.m_triggerEnabled = true;
        c.set(node);
        EXPECT_EQ(Play(node, c.events), c.counts) << c.what;
    }
}

TEST(YMIDITriggerTest, SettingsAreStoredWhenTheyDifferFromTheirDefaults)
{
    CountingTrigger node;
    YXMLNode element(nullptr, YString("MIDIReset"));
    node.StoreTrigger(YStoreContext{YStoreContext::kSave, &element});
    // With all settings at their defaults, nothing is written.
    EXPECT_EQ(element.GetAttributeCount(), 0);
    EXPECT_EQ(node.GetName(), YString("MIDI reset - (Re)Trigger"));

    node.m_noteOn = false;
    node.m_triggerEnabled = true;
    node.m_triggerPhase = 0.25;
    node.m_maxNote = 90;
    node.m_singleShotReset = false;
    node.StoreTrigger(YStoreContext{YStoreContext::kSave, &element});
    // One attribute for each of the five changed settings.
    EXPECT_EQ(element.GetAttributeCount(), 5);
    EXPECT_EQ(element.GetAttributeString(YHashedName::FromLiteral("NoteOn"), YString()), YString("0"));

    CountingTrigger loaded;
    loaded.StoreTrigger(YStoreContext{0, &element});
    EXPECT_FALSE(loaded.m_noteOn);
    EXPECT_TRUE(loaded.m_triggerEnabled);
    EXPECT_DOUBLE_EQ(loaded.m_triggerPhase, 0.25);
    EXPECT_EQ(loaded.m_maxNote, 90);
    // With the single-shot reset off, the end phase lies just below 1.
    EXPECT_DOUBLE_EQ(loaded.GetSingleShotEndPhase(), 8191.0 / 8192.0);
    // It was never written, so loading leaves the default of 0.
    EXPECT_EQ(loaded.m_minNote, 0);
}
