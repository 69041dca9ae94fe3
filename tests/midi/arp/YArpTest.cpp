/*
 * Drives an arpeggiator block by block against a test host and compares the notes it plays, the
 * keys it holds and the settings it stores. The playing tests press keys through ProcessNote, then
 * Run alternates Process with moving the host's transport; notes come back as texts such as "on 60
 * @4", where the number after @ is the offset within the block. The storage tests need no
 * transport: they save to or load from an XML element through the one Store method, whose context
 * decides the direction.
 */
#include "midi/arp/YArp.h"

#include "runtime/xml/YStoreContext.h"
#include "tests/midi/detail/YMIDISectionTestHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

/// An arpeggiator on a host playing at 120 bpm and 48 kHz: a quarter note is 24000 samples.
struct Rig
{
    Rig() : arp(&host)
    {
        host.m_midiTransport.sampleRate = 48000.0;
        host.m_midiTransport.tempo = 120.0;
        host.m_midiTransport.position = 0.0;
        host.m_midiTransport.flags = YMIDIProcessor::kPlaying;
        arp.m_enabledParameter.Reference().Set(1);
    }
    void Press(int8_t note, double velocity = 1.0)
    {
        YMIDINoteEvent event;
        event.note = note;
        event.kind = YMIDINoteEvent::kNoteOn;
        event.value = velocity;
        arp.ProcessNote(event);
    }
    /// Runs blocks of n samples for the given number of samples, moving the host position along.
    void Run(int32_t samples, int32_t n = 512)
    {
        // Only whole blocks run, so the length is rounded up: 12512 samples become 25 blocks of
        // 512, or 12800. Tests that count notes stop well short of the next step to leave room for
        // this.
        for (int32_t done = 0; done < samples; done += n)
        {
            // Process comes before the move, so the first block sees position 0, where the first
            // step starts.
            arp.Process(n);
            // The position counts quarter notes: a block of 512 samples moves it by 512 / 24000,
            // about 0.0213.
            host.m_midiTransport.position += n / 24000.0;
        }
    }
    std::vector<int32_t> NoteOns() const
    {
        std::vector<int32_t> out;
        // In "on 60 @4" the text after the prefix is "60 @4"; stoi stops at the space and gives
        // 60.
        for (const std::string& text : host.notes)
            if (text.rfind("on ", 0) == 0)
                out.push_back(std::stoi(text.substr(3)));
        return out;
    }
    // The host is declared before the arpeggiator that points to it, so it is constructed first
    // and destroyed last.
    YMIDISectionTestHost host;
    YArp arp;
};

std::unique_ptr<YXMLNode> Saved(YArp& arp)
{
    // A fresh element for each save, so attribute and child counts reflect that save alone. The
    // caller owns it.
    auto node = std::make_unique<YXMLNode>();
    node->SetName(YString("Arp"));
    arp.Store(YStoreContext{YStoreContext::kSave, node.get()}, true);
    return node;
}

} // namespace

TEST(YArpTest, DefaultsPlayTheHeldNotesUpOnePerEighth)
{
    Rig rig;
    rig.Press(60);
    rig.Press(64);
    rig.Press(67);
    // Steps start at 0, 12000, ... 72000, which makes seven notes: the three keys twice, then the
    // first again.
    rig.Run(6 * 12000 + 100);
    EXPECT_EQ(rig.NoteOns(), (std::vector<int32_t>{60, 64, 67, 60, 64, 67, 60}));
    // The first step starts exactly at the block start and sounds four samples into it.
    ASSERT_FALSE(rig.host.notes.empty());
    EXPECT_EQ(rig.host.notes[0], "on 60 @4");
    // Every note went out to the host too, at full velocity on the first channel.
    ASSERT_FALSE(rig.host.output.empty());
    // The text is the sample offset, then the MIDI bytes: 144 is note-on for channel 1, 60 the
    // key, 127 the full velocity.
    EXPECT_EQ(rig.host.output[0], "4:144,60,127");
    EXPECT_GE(rig.host.sequenceStarts, 1);
}

TEST(YArpTest, AFullLengthNoteEndsTwoSamplesBeforeTheNextStep)
{
    Rig rig;
    rig.Press(60);
    rig.Run(12000 + 512);
    // On at 4; its off 11998 samples later lies in a later block, delivered at its own offset.
    std::vector<std::string> offs;
    for (const std::string& text : rig.host.notes)
        if (text.rfind("off ", 0) == 0)
            offs.push_back(text);
    ASSERT_EQ(offs.size(), 1u);
    // The off falls at sample 12002; 23 blocks end at 11776, which leaves offset 226. The next
    // note starts at 12004, so the two never overlap.
    EXPECT_EQ(offs[0], "off 60 @" + std::to_string((4 + 11998) % 512));
}

TEST(YArpTest, UpDownAcrossTwoOctavesAndUpAlternate)
{
    {
        Rig rig;
        YArpMatrices& bank = rig.arp.EnsureBank(1);
        for (int32_t c = 0; c < YArpMatrices::kColumns; ++c)
        {
            // Cells are stored by row, 32 columns each. The up row has to be cleared as well as
            // the new row set, or both would be on in the column.
            bank.matrix[YArpMatrices::kUpRow * 32 + c] = 0;
            bank.matrix[22 * 32 + c] = 1; // up/down
        }
        rig.arp.m_octaves.Value().Reference().Set(2);
        // With 32 steps the twelve played here fit into one pass of the pattern.
        rig.arp.m_steps.Value().Reference().Set(32);
        rig.Press(60);
        rig.Press(64);
        rig.Press(67);
        rig.Run(12 * 12000 - 6000);
        // Two octaves turn three keys into six notes. The turning points 79 and 60 sound once
        // each, not twice, so the cycle is ten steps long.
        EXPECT_EQ(rig.NoteOns(), (std::vector<int32_t>{60, 64, 67, 72, 76, 79, 76, 72, 67, 64, 60, 64}));
    }
    {
        Rig rig;
        YArpMatrices& bank = rig.arp.EnsureBank(1);
        for (int32_t c = 0; c < YArpMatrices::kColumns; ++c)
        {
            bank.matrix[YArpMatrices::kUpRow * 32 + c] = 0;
            bank.matrix[19 * 32 + c] = 1; // up-alternate
        }
        rig.arp.m_steps.Value().Reference().Set(32);
        for (int8_t note : {60, 62, 64, 65, 67})
            rig.Press(note);
        rig.Run(8 * 12000 - 6000);
        // Indices 0, 2, 4, 1, 3, 0, 2, 4.
        EXPECT_EQ(rig.NoteOns(), (std::vector<int32_t>{60, 64, 67, 62, 65, 60, 64, 67}));
    }
}

TEST(YArpTest, SequenceLengthLimitsTheGenerator)
{
    Rig rig;
    // Four keys are held but the sequence restarts after two, so 64 and 65 are never reached.
    rig.arp.m_sequenceLength.Value().Reference().Set(2);
    for (int8_t note : {60, 62, 64, 65})
        rig.Press(note);
    rig.Run(4 * 12000 - 6000);
    EXPECT_EQ(rig.NoteOns(), (std::vector<int32_t>{60, 62, 60, 62}));
}

TEST(YArpTest, OctavesAboveTheTopNoteAreSkipped)
{
    Rig rig;
    YArpMatrices& bank = rig.arp.EnsureBank(1);
    // This adds to the octave 0 cell, which is on by default. 120 + 24 = 144 lies above the top
    // MIDI note 127 and is dropped, while 120 itself still sounds.
    bank.octaveMatrix[0 * 32 + 0] = 1; // +2 octaves as well in the first column
    rig.Press(120);
    rig.Run(6000);
    EXPECT_EQ(rig.NoteOns(), (std::vector<int32_t>{120}));
}

TEST(YArpTest, DisabledItEndsItsNotesAndDoesNotAdvance)
{
    Rig rig;
    rig.Press(60);
    // Two blocks are enough to start the note but not to end it: its off is due at sample 12002,
    // so it stays pending.
    rig.Run(1024);
    EXPECT_EQ(rig.arp.GetPendingCount(), 1);
    ASSERT_EQ(rig.host.notes.size(), 1u);
    const int32_t step = rig.arp.GetStepIndex();
    rig.arp.m_enabledParameter.Reference().Set(0);
    // Two steps' worth of time, so a step index that still advanced while disabled would show.
    rig.Run(24000);
    // The pending note-off is delivered in the first block after the switch, nothing else.
    EXPECT_EQ(rig.arp.GetPendingCount(), 0);
    ASSERT_EQ(rig.host.notes.size(), 2u);
    EXPECT_EQ(rig.host.notes[1].rfind("off ", 0), 0u) << rig.host.notes[1];
    EXPECT_EQ(rig.arp.GetStepIndex(), step);
}

TEST(YArpTest, APedalDeferredReleaseKeepsTheKeyInThePattern)
{
    Rig rig;
    rig.Press(60);
    YMIDINoteEvent off;
    off.note = 60;
    off.kind = YMIDINoteEvent::kNoteOff;
    off.pedal = true; // deferred by the sustain pedal
    rig.arp.ProcessNote(off);
    EXPECT_EQ(rig.arp.GetHeldCount(60), 1);
    off.pedal = false; // the pedal's own release
    rig.arp.ProcessNote(off);
    EXPECT_EQ(rig.arp.GetHeldCount(60), 0);
}

TEST(YArpTest, HoldLatchesKeys)
{
    Rig rig;
    rig.arp.m_hold.Reference().Set(1);
    rig.Press(60);
    EXPECT_EQ(rig.arp.GetHeldCount(60), 1);
    YMIDINoteEvent off;
    off.note = 60;
    off.kind = YMIDINoteEvent::kNoteOff;
    rig.arp.ProcessNote(off);
    EXPECT_EQ(rig.arp.GetHeldCount(60), 1);
    // While hold is on, releases are ignored and a second press of the same key takes it out
    // again.
    rig.Press(60);
    EXPECT_EQ(rig.arp.GetHeldCount(60), 0);
    rig.arp.m_hold.Reference().Set(0);
    rig.arp.ProcessNote(off); // a release of a key not held stays at 0
    EXPECT_EQ(rig.arp.GetHeldCount(60), 0);
}

TEST(YArpTest, ResetForgetsTheRunningState)
{
    Rig rig;
    rig.Press(60);
    rig.Run(1024);
    rig.arp.Reset();
    EXPECT_EQ(rig.arp.GetHeldCount(60), 0);
    EXPECT_EQ(rig.arp.GetPendingCount(), 0);
    EXPECT_EQ(rig.arp.GetStepIndex(), 0);
}

TEST(YArpTest, ANewInstanceStoresOnlyItsRate)
{
    YMIDISectionTestHost host;
    YArp arp(&host);
    auto node = Saved(arp);
    EXPECT_EQ(node->GetAttributeCount(), 1);
    EXPECT_EQ(node->GetRequiredAttribute(YXMLAttributeKey::FromLiteral("Rate")).GetInt(), 2);
    EXPECT_EQ(node->GetChildCount(), 0);
    // Rate is written because a new instance has 2 while the default for storing is 4. At 4
    // nothing differs and the element stays bare.
    arp.m_rate.Value().Reference().Set(4);
    EXPECT_EQ(Saved(arp)->GetAttributeCount(), 0);
}

TEST(YArpTest, LoadingAnEmptyElementGivesTheStoredDefaults)
{
    YMIDISectionTestHost host;
    YArp arp(&host);
    // These settings are moved off their defaults first, so the values checked below can only come
    // from the load. A missing attribute means its default, not "leave as is".
    arp.m_steps.Value().Reference().Set(5);
    arp.m_ignoreVelocity = 0;
    arp.EnsureBank(7).matrix[0] = 1;
    arp.EnsureBank(1).matrix[0] = 1;
    auto node = std::make_unique<YXMLNode>();
    arp.Store(YStoreContext{0, node.get()}, true);
    EXPECT_EQ(arp.m_rate.Value().Get(), 4);
    EXPECT_EQ(arp.m_steps.Value().Get(), 8);
    EXPECT_EQ(arp.m_ignoreVelocity, 1);
    EXPECT_EQ(arp.m_autoReset, 1);
    // Bank 7 has no element, so loading removes it; bank 1 stays and has its matrix put back to
    // the default.
    EXPECT_EQ(arp.GetBank(7), nullptr);
    ASSERT_NE(arp.GetBank(1), nullptr);
    EXPECT_TRUE(YArpMatrices::IsDefaultMatrix(arp.GetBank(1)->matrix));
}

TEST(YArpTest, MatricesAndBanksRoundTrip)
{
    YMIDISectionTestHost host;
    YArp arp(&host);
    arp.EnsureBank(1).velocityMatrix[0] = 0; // column 0 without velocity
    arp.EnsureBank(1).octaveMatrix[YArpMatrices::kOctaveZeroRow * 32 + 3] = 0; // column 3 without octave
    // Creating the bank is the whole change: its empty Bank17 element is what makes loading create
    // it again.
    arp.EnsureBank(17);
    arp.m_steps.Value().Reference().Set(99); // out of range; loads back within 1..32
    auto node = Saved(arp);
    // The saved octave column has octave 0 again (the default matrix, not written); the save,
    // which runs while blocks read the matrices, leaves the bank itself as it was.
    EXPECT_FALSE(YArpMatrices::IsDefaultOctaveMatrix(arp.GetBank(1)->octaveMatrix));
    EXPECT_EQ(node->FindSubItem(YString::FromLiteral("OctaveMatrix").Ref()), nullptr);
    ASSERT_NE(node->FindSubItem(YString::FromLiteral("VelocityMatrix").Ref()), nullptr);
    YXMLNode* const bank17 = node->FindSubItem(YString::FromLiteral("Bank17").Ref());
    ASSERT_NE(bank17, nullptr);
    EXPECT_EQ(bank17->GetChildCount(), 0); // all default, still saved

    YArp loaded(&host);
    loaded.Store(YStoreContext{0, node.get()}, true);
    // A velocity column may stay empty through save and load, unlike an octave column.
    EXPECT_EQ(loaded.GetBank(1)->velocityMatrix[0], 0);
    EXPECT_NE(loaded.GetBank(17), nullptr);
    EXPECT_EQ(loaded.GetBank(2), nullptr);
    EXPECT_EQ(loaded.m_steps.Value().Get(), 32);
}

TEST(YArpTest, ShortMatrixValues)
{
    YMIDISectionTestHost host;
    YArp arp(&host);
    auto node = std::make_unique<YXMLNode>();
    const uint8_t ten[10] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    // Ten bytes fill only the first ten cells. The rest is zeroed, so the up row loses its default
    // instead of mixing with the loaded data.
    node->GetOrAddSubItem(YString("Matrix"))->SetValueData(ten, 10, false);
    // One byte less than 5 * 32, and all zero: the bank still ends up with the default octave
    // matrix, not with columns that have no octave.
    uint8_t octaves[159] = {};
    node->GetOrAddSubItem(YString("OctaveMatrix"))->SetValueData(octaves, 159, false);
    arp.Store(YStoreContext{0, node.get()}, true);
    const YArpMatrices& bank = *arp.GetBank(1);
    EXPECT_EQ(bank.matrix[0], 1);
    EXPECT_EQ(bank.matrix[9], 0);
    EXPECT_EQ(bank.matrix[YArpMatrices::kUpRow * 32], 0); // the rest is cleared
    EXPECT_TRUE(YArpMatrices::IsDefaultOctaveMatrix(bank.octaveMatrix));
}

TEST(YArpTest, RegistersElevenParametersUnderItsGroup)
{
    YMIDISectionTestHost host;
    YArp arp(&host);
    arp.AddParameters(91100);
    ASSERT_EQ(host.registered.size(), 11u);
    EXPECT_EQ(host.registered[0], "Arpeggiator - Enabled");
    EXPECT_EQ(host.registered[4], "Arpeggiator - Note length");
    EXPECT_EQ(host.registered[10], "Arpeggiator - Hold");
    // Steps takes the base number passed in, while channel and bank have numbers outside that
    // range.
    EXPECT_EQ(arp.m_steps.GetNumber(), 91100);
    EXPECT_EQ(arp.m_channel.GetNumber(), 140000);
    EXPECT_EQ(arp.m_bank.GetNumber(), 140300);
    EXPECT_TRUE(arp.m_steps.HasFlag(YParameterBase::kHostVisible));
    EXPECT_FALSE(arp.m_tempo.HasFlag(YParameterBase::kHostVisible));
    EXPECT_EQ(arp.m_channel.GetDisplayText(), YString("Off"));
    EXPECT_EQ(arp.m_rate.GetDisplayText(), YString("1/8x"));
    // Its own tempo reads "Off" at the minimum (the host's tempo then drives it), else in bpm.
    EXPECT_EQ(arp.m_tempo.GetDisplayText(), YString("Off"));
    EXPECT_EQ(arp.m_tempo.FormatNormalized(0.0), YString("Off"));
    EXPECT_EQ(arp.m_tempo.FormatNormalized(1.0), YString("3200.0000 bpm"));
    EXPECT_EQ(arp.m_tempo.Value().GetMin(), 10.0);
    EXPECT_EQ(arp.m_tempo.Value().GetDefault(), 10.0);
}
