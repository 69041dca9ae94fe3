#include "plugin/YAudioPlugin.h"

#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{

/// A plug-in with an arpeggiator in its default pattern (up, one note per eighth at 120 bpm,
/// channel 0: it takes the played keys for itself).
class ArpeggiatorPlugin : public YTestPlugin
{
public:
    ArpeggiatorPlugin() { m_config.sectionSwitches |= YPluginConfiguration::kCreateArpeggiator; }
};

/// A host adapter that keeps every note it receives from the plug-in's MIDI output.
class NoteRecordingAdapter : public YRecordingAdapter
{
public:
    void GenerateMIDIEvent(int32_t offset, const uint8_t* message) override
    {
        const int32_t kind = message[0] & 0xF0;
        const bool on = kind == 0x90 && message[2] > 0;
        const bool off = kind == 0x80 || (kind == 0x90 && message[2] == 0);
        if (!on && !off)
            return;
        const std::pair<int32_t, int32_t> key{message[0] & 0x0F, message[1]};
        sounding[key] += on ? 1 : -1;
        if (sounding[key] < 0)
            ++unmatchedOffs;
        if (on)
        {
            ++noteOns;
            onSamples.push_back(blockStart + offset);
        }
    }
    /// Notes the host still hears (note-ons without their note-off).
    int32_t Sounding() const
    {
        int32_t count = 0;
        for (const auto& [key, n] : sounding)
            count += n > 0 ? n : 0;
        return count;
    }

    std::map<std::pair<int32_t, int32_t>, int32_t> sounding;
    int32_t unmatchedOffs = 0;
    int32_t noteOns = 0;
    /// The host sample of every note-on, counted from the first block.
    std::vector<int64_t> onSamples;
    int64_t blockStart = 0;
};

/// The host side: blocks of 512 frames at 48 kHz while the host plays (at 120 bpm unless the test
/// moves the tempo), MIDI bytes scheduled into the next block, the arpeggiator's "Enabled" moved
/// as a host value.
struct ArpHost
{
    static constexpr int32_t kFrames = 512;

    ArpHost()
    {
        plugin = new ArpeggiatorPlugin;
        adapter.AttachStereo(plugin);
        enabled = plugin->GetParameterIndex(&plugin->m_arp->m_enabledParameter);
    }
    void Midi(uint8_t status, uint8_t data1, uint8_t data2, int32_t offset = 100)
    {
        const uint8_t message[4] = {status, data1, data2, 0};
        plugin->ScheduleMIDIEvent(offset, message);
    }
    void Press(uint8_t note) { Midi(0x90, note, 100); }
    void Release(uint8_t note) { Midi(0x80, note, 0); }
    void Pedal(bool down) { Midi(0xB0, 64, down ? 127 : 0); }
    void Enable(bool on) { plugin->SetParameterFromHost(0, enabled, on ? 1.0 : 0.0); }
    void Run(int32_t blocks = 1)
    {
        for (int32_t b = 0; b < blocks; ++b)
        {
            YTransportInfo& transport = adapter.GetTransport();
            transport.tempo = tempo;
            transport.position = position;
            position += kFrames * tempo / (60.0 * 48000.0);
            transport.samplePosition = static_cast<int64_t>(block) * kFrames;
            transport.numerator = 4;
            transport.denominator = 4;
            transport.flags = YTransportInfo::kPlaying;
            float* inputs[2] = {in[0].data(), in[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            adapter.ProcessAudio(inputs, outputs, kFrames);
            adapter.blockStart += kFrames;
            ++block;
        }
    }

    NoteRecordingAdapter adapter;
    ArpeggiatorPlugin* plugin = nullptr;
    int32_t enabled = -1;
    int64_t block = 0;
    double tempo = 120.0;
    double position = 0.0;
    std::vector<float> in[2] = {std::vector<float>(kFrames, 0.1f), std::vector<float>(kFrames, 0.1f)};
    std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
};

/// Half a second: a step of the default pattern lasts an eighth (12000 samples), its note just
/// under that.
constexpr int32_t kHalfSecond = 48000 / 2 / ArpHost::kFrames;

} // namespace

TEST(YAudioPluginArpeggiatorTest, SwitchedOffMidNoteItEndsItsNotes)
{
    ArpHost host;
    host.Enable(true);
    host.Press(60);
    host.Press(64);
    host.Run(3); // the first step's note is on, its note-off waits for a later block
    ASSERT_GT(host.adapter.noteOns, 0);
    ASSERT_EQ(host.adapter.Sounding(), 1);
    host.Enable(false);
    host.Run();
    EXPECT_EQ(host.adapter.Sounding(), 0) << "a note left on for the next instrument";
    EXPECT_EQ(host.adapter.unmatchedOffs, 0);
    const int32_t played = host.adapter.noteOns;
    host.Run(kHalfSecond);
    EXPECT_EQ(host.adapter.noteOns, played) << "switched off, it plays nothing";
}

TEST(YAudioPluginArpeggiatorTest, KeysReleasedWhileItIsOffAreNotReplayed)
{
    ArpHost host;
    host.Enable(true);
    host.Press(60);
    host.Press(67);
    host.Run(kHalfSecond);
    host.Enable(false);
    host.Run();
    host.Release(60);
    host.Release(67);
    host.Run();
    host.Enable(true);
    host.Run();
    const int32_t played = host.adapter.noteOns;
    host.Run(4 * kHalfSecond);
    EXPECT_EQ(host.adapter.noteOns, played) << "released keys played again";
    EXPECT_EQ(host.plugin->m_arp->GetHeldCount(60), 0);
    EXPECT_EQ(host.plugin->m_arp->GetHeldCount(67), 0);
    EXPECT_EQ(host.adapter.Sounding(), 0);
}

TEST(YAudioPluginArpeggiatorTest, TheSustainPedalHoldsReleasedKeysInThePattern)
{
    ArpHost host;
    host.Enable(true);
    host.Press(60);
    host.Press(64);
    host.Run();
    host.Pedal(true);
    host.Run();
    host.Release(60);
    host.Release(64);
    host.Run();
    // Both keys stay in the pattern while the pedal is down: up, C and E by turns.
    const int32_t before = host.adapter.noteOns;
    host.Run(4 * kHalfSecond); // two seconds: eight eighths
    EXPECT_GE(host.adapter.noteOns - before, 7) << "the pattern stopped with the keys";
    EXPECT_EQ(host.plugin->m_arp->GetHeldCount(60), 1);
    EXPECT_EQ(host.plugin->m_arp->GetHeldCount(64), 1);
    host.Pedal(false);
    host.Run(2);
    const int32_t played = host.adapter.noteOns;
    host.Run(2 * kHalfSecond);
    EXPECT_EQ(host.adapter.noteOns, played) << "the pedal's release ends the pattern";
    EXPECT_EQ(host.adapter.Sounding(), 0);
}

TEST(YAudioPluginArpeggiatorTest, NoNoteIsLeftOnAfterAnySequenceOfSwitchesReleasesAndPedalMoves)
{
    std::mt19937 random(61);
    for (int32_t sequence = 0; sequence < 40; ++sequence)
    {
        ArpHost host;
        bool pressed[4] = {};
        const uint8_t notes[4] = {60, 62, 65, 69};
        for (int32_t move = 0; move < 60; ++move)
        {
            const int32_t what = static_cast<int32_t>(random() % 5);
            const int32_t which = static_cast<int32_t>(random() % 4);
            switch (what)
            {
            case 0:
            case 1:
                if (pressed[which])
                    host.Release(notes[which]);
                else
                    host.Press(notes[which]);
                pressed[which] = !pressed[which];
                break;
            case 2:
                host.Pedal(random() % 2 == 0);
                break;
            default:
                host.Enable(random() % 2 == 0);
                break;
            }
            host.Run(static_cast<int32_t>(random() % 30));
        }
        for (int32_t k = 0; k < 4; ++k)
            if (pressed[k])
                host.Release(notes[k]);
        host.Pedal(false);
        host.Run(2);
        // Whether it ends on or off, once every key and the pedal are up nothing sounds.
        host.Enable(sequence % 2 == 0);
        host.Run(2);
        const int32_t played = host.adapter.noteOns;
        host.Run(2 * kHalfSecond);
        EXPECT_EQ(host.adapter.noteOns, played) << "sequence " << sequence << ": a released key still plays";
        EXPECT_EQ(host.adapter.Sounding(), 0) << "sequence " << sequence;
        EXPECT_EQ(host.adapter.unmatchedOffs, 0) << "sequence " << sequence;
        for (uint8_t note : notes)
            EXPECT_EQ(host.plugin->m_arp->GetHeldCount(note), 0) << "sequence " << sequence << ", note " << int(note);
    }
}

TEST(YAudioPluginArpeggiatorTest, ItStepsAtTheHostsTempoAsItChangesAudibleOrSilent)
{
    // A held key plays one note per eighth of the host's tempo: 12000 samples at 120 bpm, 9600
    // at 150, each to the nearest sample of a block. The tempo changes while the key is held; the
    // input is sound or silence (a silent plug-in may sleep, and its arpeggiator goes on there).
    for (const float level : {0.1f, 0.0f})
    {
        ArpHost host;
        for (std::vector<float>& channel : host.in)
            channel.assign(channel.size(), level);
        host.Enable(true);
        host.Run(4);
        host.Press(60);
        host.Run(188); // 96256 samples: eight steps
        const std::size_t atFirstTempo = host.adapter.onSamples.size();
        host.tempo = 150.0;
        host.Run(188); // ten steps
        const std::vector<int64_t>& on = host.adapter.onSamples;
        ASSERT_GE(atFirstTempo, 7u) << level;
        ASSERT_GE(on.size(), atFirstTempo + 9) << level;
        for (std::size_t i = 1; i + 1 < atFirstTempo; ++i)
            EXPECT_NEAR(on[i + 1] - on[i], 12000, 1) << "step " << i << ", level " << level;
        for (std::size_t i = atFirstTempo + 1; i + 1 < on.size(); ++i)
            EXPECT_NEAR(on[i + 1] - on[i], 9600, 1) << "step " << i << ", level " << level;
    }
}
