#include "modulation/modulators/YLFO.h"

#include "foundation/core/YGlobalRandom.h"
#include "modulation/links/YParameterLink.h"
#include "modulation/modulators/YModulatorPhaseSync.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/modulation/detail/YTestSectionHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{

// Every case gets its own fixture, so target indices start at 0 again. The host is a member and
// thus outlives the modulators, which are locals of the case and keep a pointer to it.
class YLFOTest : public ::testing::Test
{
protected:
    /// A rising ramp from -1 to 1 over one cycle: the LFO value at position p is 2p - 1.
    static void Ramp(YLFO& lfo)
    {
        float* t = lfo.Generator().EditTable();
        for (int32_t i = 0; i < YSignalGenerator::kTableSize; ++i)
            t[i] = static_cast<float>(-1.0 + 2.0 * i / YSignalGenerator::kTableSize);
        lfo.Generator().SetGuardPoints(false);
    }
    // Adds a link with both its index and its name, then binds again so that the new link gets the
    // plug-in too. The reference points into the modulator's list and ends with the link.
    YParameterLink& Link(YLFO& lfo, int32_t target)
    {
        auto link = std::make_unique<YParameterLink>(&host);
        link->SetTarget(target);
        link->SetParameterName(host.GetLinkTargetName(target));
        YParameterLink* added = lfo.AddLink(std::move(link));
        lfo.BindLinks();
        return *added;
    }
    // Acts like a host edit: the value is set first, and the change is announced only when
    // SetNormalized answers true.
    static void Switch(YParameterSwitch& parameter, bool on)
    {
        if (parameter.SetNormalized(on ? 1.0 : 0.0))
            parameter.OnChanged(on ? 1.0 : 0.0);
    }

    YTestSectionHost host;
};

TEST_F(YLFOTest, FreshModulatorHasItsDefinitions)
{
    YLFO lfo(&host);
    EXPECT_EQ(lfo.GetMode(), YLFO::kNormal);
    EXPECT_DOUBLE_EQ(lfo.Frequency().Value().Get(), 1.0);
    EXPECT_FALSE(lfo.IsEnabled());
    EXPECT_FALSE(lfo.IsActive());
    EXPECT_EQ(lfo.GetLinkCount(), 0);
    // The phase starts at 1, not 0. Both are the same point of the cycle, the start of the curve.
    EXPECT_DOUBLE_EQ(lfo.GetPhase(), 1.0);
    EXPECT_EQ(lfo.Enabled().GetName(false), YString("Enabled"));
    EXPECT_EQ(lfo.Frequency().GetName(false), YString("Frequency"));
}

TEST_F(YLFOTest, DrivesItsTargetsWithTheBipolarCurve)
{
    const int32_t a = host.AddTarget("A");
    const int32_t b = host.AddTarget("B");
    YLFO lfo(&host);
    Ramp(lfo);
    Link(lfo, a);
    Link(lfo, b).SetInvert(true);
    lfo.Setup(48000.0);

    // After set-up the first block reads the start of the curve: -1.
    lfo.ProcessBlock(nullptr, 0, 2);
    // An output of -1 gives (-1 + 1) / 2 = 0 on the plain link and (1 + 1) / 2 = 1 on the inverted
    // one. A block of 0 samples still writes the targets but leaves the phase alone.
    EXPECT_NEAR(host.Normalized(a), 0.0, 1e-6);
    EXPECT_NEAR(host.Normalized(b), 1.0, 1e-6);
    EXPECT_DOUBLE_EQ(lfo.GetPhase(), 1.0);

    // 1 Hz at 48000 Hz: a block of 480 samples moves the LFO by 0.01 cycles.
    lfo.ProcessBlock(nullptr, 480, 2);
    EXPECT_NEAR(lfo.GetSpeed(), 1.0 / 48000.0, 1e-15);
    // The advance comes after the curve is read, so this block still gave the value at phase 1. It
    // takes one more block for the targets to show phase 1.01.
    EXPECT_NEAR(lfo.GetPhase(), 1.01, 1e-12);
    lfo.ProcessBlock(nullptr, 480, 2);
    // The curve at 0.01 is -0.98: (O + 1) / 2 = 0.01 and (1 - O) / 2 = 0.99.
    EXPECT_NEAR(lfo.GetOutput(), -0.98, 1e-5);
    EXPECT_NEAR(host.Normalized(a), 0.01, 1e-5);
    EXPECT_NEAR(host.Normalized(b), 0.99, 1e-5);
}

TEST_F(YLFOTest, DisabledLinksAndTargetsOutsideTheListAreSkipped)
{
    const int32_t a = host.AddTarget("A", 0.4);
    YLFO lfo(&host);
    Ramp(lfo);
    // The one existing target has a disabled link, and the other link points to index 17, which
    // the host does not have. The start value 0.4 must survive the block.
    Link(lfo, a).SetParameterEnabled(false);
    Link(lfo, 17);
    lfo.Setup(44100.0);
    lfo.ProcessBlock(nullptr, 64, 2);
    EXPECT_DOUBLE_EQ(host.Normalized(a), 0.4);
}

TEST_F(YLFOTest, AudioModesWithoutAnalysisBecomeNormal)
{
    YLFO lfo(&host);
    // The blocks here carry no audio buffers, so neither audio mode has anything to follow. The
    // mode itself is changed to kNormal, not just treated as such.
    lfo.SetMode(YLFO::kEnvelope);
    lfo.Setup(48000.0);
    lfo.ProcessBlock(nullptr, 0, 2);
    EXPECT_EQ(lfo.GetMode(), YLFO::kNormal);
    lfo.SetMode(YLFO::kPitch);
    lfo.ProcessBlock(nullptr, 32, 2);
    EXPECT_EQ(lfo.GetMode(), YLFO::kNormal);
}

TEST_F(YLFOTest, MIDIEnvelopeModeRestsAtTheEnvelopesFloorUntilANoteStartsIt)
{
    // The start values differ from both ends of the range, which shows that the resting envelope
    // writes its targets and does not leave them as they were.
    const int32_t a = host.AddTarget("A", 0.4);
    const int32_t b = host.AddTarget("B", 0.7);
    YLFO lfo(&host);
    Ramp(lfo);
    Link(lfo, a);
    Link(lfo, b).SetInvert(true);
    lfo.SetMode(YLFO::kMIDIEnvelope);
    lfo.Setup(48000.0);
    // Without projection the envelope's 0 is the bipolar -1: the bottom of a link's range.
    for (const int32_t frames : {0, 480, 480})
    {
        lfo.ProcessBlock(nullptr, frames, 2);
        EXPECT_DOUBLE_EQ(lfo.GetEnvelopeValue(), 0.0) << frames;
        // Had the ramp been read instead of the envelope, the third block would show 0.01 here, as
        // in the bipolar case above.
        EXPECT_NEAR(host.Normalized(a), 0.0, 1e-12) << frames;
        EXPECT_NEAR(host.Normalized(b), 1.0, 1e-12) << frames;
    }
    EXPECT_EQ(lfo.GetMode(), YLFO::kMIDIEnvelope);
}

TEST_F(YLFOTest, RestoreWhenDisabledGivesTheTargetsBackTheirValues)
{
    const int32_t a = host.AddTarget("A", 0.3);
    YLFO lfo(&host);
    Ramp(lfo);
    Link(lfo, a);
    lfo.m_restoreWhenDisabled = true;
    lfo.Setup(48000.0);
    Switch(lfo.Enabled(), true);
    // Switching on copies the target's current value into the link, before any block has
    // overwritten it.
    EXPECT_DOUBLE_EQ(lfo.GetLink(0)->GetValueBackup(), 0.3);
    lfo.ProcessBlock(nullptr, 0, 2);
    EXPECT_NEAR(host.Normalized(a), 0.0, 1e-6);
    // Setting Enabled to the value it has does nothing.
    lfo.Enabled().OnChanged(1.0);
    // By now the target stands at 0. A second backup would store that 0 and the 0.3 to be restored
    // would be lost.
    EXPECT_DOUBLE_EQ(lfo.GetLink(0)->GetValueBackup(), 0.3);
    // The value returns with the switch itself; no further block is needed.
    Switch(lfo.Enabled(), false);
    EXPECT_DOUBLE_EQ(host.Normalized(a), 0.3);

    // Without the flag the targets stay where the modulator left them.
    lfo.m_restoreWhenDisabled = false;
    Switch(lfo.Enabled(), true);
    lfo.ProcessBlock(nullptr, 0, 2);
    Switch(lfo.Enabled(), false);
    EXPECT_NEAR(host.Normalized(a), 0.0, 1e-6);
}

TEST_F(YLFOTest, TempoSyncAndPhaseSyncGroups)
{
    YLFO lfo(&host);
    lfo.Setup(48000.0);
    Switch(lfo.Sync().Enabled(), true);
    // A new panel follows straight quarter notes: 4 cycles per whole note.
    lfo.SetTransport(120.0, 6.0, true);
    lfo.ProcessBlock(nullptr, 100, 2);
    // 120 beats a minute are 2 quarter notes a second, and with one cycle a quarter the rate is 2
    // Hz, whatever the Frequency parameter says.
    EXPECT_DOUBLE_EQ(lfo.GetSpeed(), 2.0 / 48000.0);
    // Six quarter notes at its offset of a quarter cycle, then the block.
    EXPECT_NEAR(lfo.GetPhase(), 6.25 + 100.0 * 2.0 / 48000.0, 1e-12);

    // Declared before the two modulators that keep a pointer to it, so it is destroyed after them.
    YModulatorPhaseSyncGroups groups;
    YLFO leader(&host);
    YLFO follower(&host);
    for (YLFO* member : {&leader, &follower})
    {
        member->Setup(48000.0);
        member->SetPhaseSyncGroups(&groups);
        member->m_phaseSyncGroup = 2;
    }
    // The follower now asks for 3 Hz while the leader stays at 1 Hz. The leader must be processed
    // first, since the group takes its rate from the first member to run.
    follower.Frequency().Value().Reference().Set(3.0);
    leader.ProcessBlock(nullptr, 480, 2);
    follower.ProcessBlock(nullptr, 480, 2);
    // The change is pending: the follower runs at the leader's rate.
    EXPECT_DOUBLE_EQ(follower.GetSpeed(), leader.GetSpeed());
    // The modulator's group number counts from 1 and the lookup from 0, so m_phaseSyncGroup 2 is
    // Group(1).
    EXPECT_TRUE(groups.Group(1).IsPending());
}

TEST_F(YLFOTest, RandomHashAndSteps)
{
    // The 16-bit mix of the random mode.
    const uint64_t h = 5ull * 0x7f902c850237d73dull;
    // The product wraps modulo 2^64, and the shifts fold its high bits into the low 16. Dividing
    // by 65535, the largest 16-bit value, lets the result reach both 0 and 1.
    EXPECT_DOUBLE_EQ(YLFO::Hash(5), static_cast<double>((h ^ (h >> 19) ^ (h >> 37)) & 0xffff) / 65535.0);

    const int32_t a = host.AddTarget("A");
    YLFO lfo(&host);
    Link(lfo, a);
    lfo.Setup(48000.0);
    lfo.SetMode(YLFO::kRandom);
    lfo.Random().m_mode = YLFORandom::kSteps;
    lfo.Random().m_smoothness.Value().Reference().Set(0.05);
    // Values are rounded to six decimals before they go in, so small arithmetic errors add no
    // extra entries and the exact comparisons below hold.
    std::set<double> seen;
    // Forty positions half a beat apart, from 0 to 19.5. At this smoothness the steps are
    // quarters, which leaves five possible levels.
    for (int32_t position = 0; position < 40; ++position)
    {
        lfo.SetTransport(120.0, position * 0.5, true);
        lfo.ProcessBlock(nullptr, 16, 2);
        // Without projection the target receives the unipolar value itself.
        seen.insert(std::nearbyint(host.Normalized(a) * 1e6) / 1e6);
    }
    for (double v : seen)
        EXPECT_TRUE(v == 0.0 || v == 0.25 || v == 0.5 || v == 0.75 || v == 1.0) << v;

    // Without true randomness a host position always gives the same value.
    lfo.Random().m_mode = YLFORandom::kSmooth;
    lfo.Random().m_smoothness.Value().Reference().Set(1.0);
    lfo.SetTransport(120.0, 3.25, true);
    lfo.ProcessBlock(nullptr, 16, 2);
    const double first = host.Normalized(a);
    // Moving away to 9 and back shows that the value depends on the position alone and not on the
    // blocks before it.
    lfo.SetTransport(120.0, 9.0, true);
    lfo.ProcessBlock(nullptr, 16, 2);
    lfo.SetTransport(120.0, 3.25, true);
    lfo.ProcessBlock(nullptr, 16, 2);
    EXPECT_DOUBLE_EQ(host.Normalized(a), first);
}

TEST_F(YLFOTest, NoteOnDrawsTheHeldRandomValue)
{
    const int32_t a = host.AddTarget("A");
    YLFO lfo(&host);
    Link(lfo, a);
    lfo.Setup(48000.0);
    lfo.SetMode(YLFO::kRandom);
    lfo.Random().m_mode = YLFORandom::kOnNote;
    YMIDINoteEvent note;
    note.kind = YMIDINoteEvent::kNoteOn;
    // Switched off: nothing is drawn.
    const double held = lfo.GetHeldRandom();
    lfo.ProcessNote(note);
    EXPECT_DOUBLE_EQ(lfo.GetHeldRandom(), held);

    Switch(lfo.Enabled(), true);
    YRandom48::SetState(777);
    // The state one draw after 777, worked out on the side. The note must draw exactly once to
    // match it.
    const uint64_t state = YRandom48::Advance(777);
    lfo.ProcessNote(note);
    // The top 32 bits of the 48-bit state, scaled by 1 / (2^32 - 1), give a value from 0 to 1 with
    // both ends included.
    EXPECT_DOUBLE_EQ(lfo.GetHeldRandom(), static_cast<double>(state >> 16) * 2.3283064370807974e-10);
    // A note-off changes nothing; the block gives the held value to its targets.
    note.kind = YMIDINoteEvent::kNoteOff;
    lfo.ProcessNote(note);
    // An unchanged generator state proves that the note-off drew nothing, which the held value
    // alone would not show.
    EXPECT_EQ(YRandom48::State(), state);
    lfo.ProcessBlock(nullptr, 16, 2);
    EXPECT_NEAR(host.Normalized(a), lfo.GetHeldRandom(), 1e-12);
}

TEST_F(YLFOTest, EachTargetDifferentRepeatsAfterSixtyFourLinks)
{
    YLFO lfo(&host);
    for (int32_t i = 0; i < 70; ++i)
        Link(lfo, host.AddTarget("T"));
    lfo.Setup(48000.0);
    lfo.SetMode(YLFO::kRandom);
    lfo.Random().m_eachTargetDifferent = true;
    lfo.SetTransport(120.0, 1.5, true);
    lfo.ProcessBlock(nullptr, 16, 2);
    // Link i takes the random value of i modulo 64: link 64 repeats link 0 and link 69 repeats
    // link 5.
    for (int32_t i = 64; i < 70; ++i)
        EXPECT_DOUBLE_EQ(host.Normalized(i), host.Normalized(i - 64)) << i;
    // Without this check the loop above would also pass if all links shared one value.
    EXPECT_NE(host.Normalized(0), host.Normalized(1));
}

TEST_F(YLFOTest, StoresRoundTripWithValueBackups)
{
    const int32_t a = host.AddTarget("A");
    const int32_t b = host.AddTarget("B");
    YLFO source(&host);
    // A fresh modulator has nothing worth storing; once it is enabled and has links it reports
    // that it has.
    EXPECT_FALSE(source.IsStored());
    Switch(source.Enabled(), true);
    Link(source, a).SetValueBackup(0.25);
    Link(source, b);
    EXPECT_TRUE(source.IsStored());
    source.Frequency().Value().Reference().Set(2.5);
    source.m_restoreWhenDisabled = true;
    source.m_phaseSyncGroup = 3;
    source.m_parameterRangesEnabled = true;
    source.SetMode(YLFO::kRandom);
    source.Random().m_speed.Value().Reference().Set(2.0);
    Switch(source.Sync().Enabled(), true);

    YXMLNode node(nullptr, YString("LFO0"));
    const YStoreContext saving{YStoreContext::kSave, &node};
    source.StoreSettings(saving);
    source.StoreParameters(saving);
    EXPECT_EQ(node.GetAttributeString(YXMLAttributeKey::FromLiteral("Mode"), YString()), YString("Random"));
    EXPECT_FALSE(node.HasSubItem(YString::FromLiteral("ParameterListPreset").Ref()));
    ASSERT_TRUE(node.HasSubItem(YString::FromLiteral("Random").Ref()));
    // Project is on by the store's default, off by definition: written as 0.
    EXPECT_TRUE(node.FindSubItem(YString::FromLiteral("Random").Ref())
                    ->HasAttribute(YXMLAttributeKey::FromLiteral("Project")));
    YXMLNode* second = node.GetLastChild();
    // The second link never got a backup. Its marker -1 is not written, and a missing attribute
    // loads as -1 again.
    EXPECT_FALSE(second->HasAttribute(YXMLAttributeKey::FromLiteral("ValueBackup")));

    YLFO loaded(&host);
    // The flag 0 makes the same two functions read instead of write.
    const YStoreContext loading{0, &node};
    loaded.StoreSettings(loading);
    loaded.StoreParameters(loading);
    EXPECT_DOUBLE_EQ(loaded.Frequency().Value().Get(), 2.5);
    EXPECT_TRUE(loaded.m_restoreWhenDisabled);
    EXPECT_EQ(loaded.m_phaseSyncGroup, 3);
    EXPECT_EQ(loaded.GetMode(), YLFO::kRandom);
    EXPECT_DOUBLE_EQ(loaded.Random().Speed(), 2.0);
    EXPECT_TRUE(loaded.IsEnabled());
    EXPECT_TRUE(loaded.Sync().IsOn());
    EXPECT_TRUE(loaded.m_parameterRangesEnabled);
    ASSERT_EQ(loaded.GetLinkCount(), 2);
    EXPECT_DOUBLE_EQ(loaded.GetLink(0)->GetValueBackup(), 0.25);
    EXPECT_DOUBLE_EQ(loaded.GetLink(1)->GetValueBackup(), -1.0);

    // A document without the modulator's settings gives the store's defaults.
    YXMLNode empty(nullptr, YString("LFO0"));
    const YStoreContext loadEmpty{0, &empty};
    loaded.StoreSettings(loadEmpty);
    // The store's defaults differ from the definitions: an absent Frequency loads as 0.1, while a
    // fresh or cleared modulator has 1.0. Project differs as well, on by the store and off by
    // definition. Changing one set does not change the other.
    EXPECT_DOUBLE_EQ(loaded.Frequency().Value().Get(), 0.1);
    EXPECT_EQ(loaded.GetMode(), YLFO::kNormal);
    EXPECT_TRUE(loaded.Random().m_project);
    EXPECT_FALSE(loaded.m_parameterRangesEnabled);

    // Clear goes back to the definitions, not to the store's defaults, and takes the links and the
    // Enabled switch with it.
    loaded.Clear();
    EXPECT_EQ(loaded.GetLinkCount(), 0);
    EXPECT_FALSE(loaded.IsEnabled());
    EXPECT_DOUBLE_EQ(loaded.Frequency().Value().Get(), 1.0);
    EXPECT_FALSE(loaded.Random().m_project);
}

} // namespace

// Saves a modulator's links as a preset and loads them into another one whose link list is not
// empty. A backup has to travel with its link, and a link without one has to stay without.
TEST_F(YLFOTest, APresetOfTheModulatorKeepsItsLinksValueBackups)
{
    const int32_t a = host.AddTarget("A");
    const int32_t b = host.AddTarget("B");
    YLFO source(&host);
    Link(source, a).SetValueBackup(0.75);
    Link(source, b);
    YXMLNode preset(nullptr, YString("Preset"));
    ASSERT_TRUE(source.SavePreset(preset, YString("Wobble"), YString()));
    ASSERT_EQ(preset.GetChildCount(), 2);
    YXMLNode* first = preset.GetFirstChild();
    ASSERT_TRUE(first->HasAttribute(YXMLAttributeKey::FromLiteral("ValueBackup")));
    // GetAttribute takes no key: it reads the attribute that HasAttribute has just found, so the
    // check has to come directly before it.
    EXPECT_DOUBLE_EQ(first->GetAttribute().GetDouble(), 0.75);
    EXPECT_FALSE(preset.GetLastChild()->HasAttribute(YXMLAttributeKey::FromLiteral("ValueBackup")));

    YLFO loaded(&host);
    // An old link with a backup of its own. Loading replaces the list: two links, not three, and
    // the new link to the same target shows -1 and not the old 0.5.
    Link(loaded, b).SetValueBackup(0.5);
    ASSERT_TRUE(loaded.LoadPreset(preset));
    ASSERT_EQ(loaded.GetLinkCount(), 2);
    EXPECT_DOUBLE_EQ(loaded.GetLink(0)->GetValueBackup(), 0.75);
    EXPECT_DOUBLE_EQ(loaded.GetLink(1)->GetValueBackup(), -1.0);
    EXPECT_EQ(loaded.GetLink(0)->GetTarget(), a);
}
