#include "plugin/YAudioPlugin.h"

#include "midi/processor/YMIDINoteEvent.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;

/// A plug-in that keeps the musical position its MIDI node gave every note it hears.
class PositionPlugin : public YTestPlugin
{
public:
    PositionPlugin() { heard.reserve(256); }

    void ProcessNote(YMIDINoteEvent& event) override
    {
        YTestPlugin::ProcessNote(event);
        heard.push_back(event.position);
    }

    std::vector<double> heard;
};

/// A plug-in with an arpeggiator in its default pattern (up, one note per eighth of the host's
/// tempo, channel 0: it takes the played keys for itself).
class ArpeggiatorPlugin : public YTestPlugin
{
public:
    ArpeggiatorPlugin() { m_config.sectionSwitches |= YPluginConfiguration::kCreateArpeggiator; }
};

/// A host adapter that keeps the host sample of every note-on the plug-in sends.
class NoteOnAdapter : public YRecordingAdapter
{
public:
    void GenerateMIDIEvent(int32_t offset, const uint8_t* message) override
    {
        if ((message[0] & 0xF0) == 0x90 && message[2] > 0)
            noteOns.push_back(blockStart + offset);
    }

    int64_t blockStart = 0;
    std::vector<int64_t> noteOns;
};

/// One host block: its transport and the notes the host sends into it.
struct Block
{
    double tempo;
    double position;
    bool playing;
    std::vector<int32_t> noteOffsets;
};

void SetTransport(YTransportInfo& transport, const Block& block, int64_t sample)
{
    transport.tempo = block.tempo;
    transport.position = block.position;
    transport.samplePosition = sample;
    transport.numerator = 4;
    transport.denominator = 4;
    transport.flags = block.playing ? YTransportInfo::kPlaying : 0;
}

} // namespace

TEST(YAudioPluginMIDITimelineTest, EveryNoteIsPlacedOnTheHostsTimelineOfItsOwnBlockAndSubBlock)
{
    // Tempo and position move between blocks, blocks without notes come between blocks with
    // them, and a note later in a block is heard in a later sub-block. Each note's position is
    // its block's position plus its offset at the block's tempo.
    constexpr int32_t kFrames = 256;
    const std::vector<Block> blocks = {
        {120.0, 8.0, true, {0, 100}},
        {120.0, 8.0 + 256 * 2.0 / kRate, true, {}},
        {95.0, 33.25, true, {}},
        {95.0, 33.25 + 256 * 95.0 / 60.0 / kRate, true, {30, 31, 200}},
        {140.0, 2.0, false, {}},
        {140.0, 2.0, false, {}},
        {140.0, 2.0, false, {255}},
        {87.5, 64.0, true, {0}},
    };
    YRecordingAdapter adapter;
    auto* plugin = new PositionPlugin;
    adapter.AttachStereo(plugin, kRate);
    adapter.SetMaximumBlockSize(kFrames);
    adapter.SetupPlugin(false);
    std::vector<float> in[2] = {std::vector<float>(kFrames, 0.1f), std::vector<float>(kFrames, 0.1f)};
    std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    std::vector<double> expected;
    int64_t sample = 0;
    for (const Block& block : blocks)
    {
        SetTransport(adapter.GetTransport(), block, sample);
        uint8_t note = 40;
        for (const int32_t offset : block.noteOffsets)
        {
            const uint8_t on[4] = {0x90, note++, 100, 0};
            plugin->ScheduleMIDIEvent(offset, on);
            expected.push_back(block.position + offset * block.tempo / 60.0 / kRate);
        }
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, kFrames);
        sample += kFrames;
    }
    ASSERT_EQ(plugin->heard.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(plugin->heard[i], expected[i], 1e-9) << "note " << i;
}

TEST(YAudioPluginMIDITimelineTest, TheArpeggiatorStepsAtTheHostsTempoAsItChangesAudibleOrSilent)
{
    // A held key plays one note per eighth of the host's tempo: 12000 samples at 120 bpm, 9600
    // at 150. The tempo changes while the key is held; the input is sound or silence (a silent
    // plug-in may sleep, and its arpeggiator goes on there).
    constexpr int32_t kFrames = 480;
    for (const float level : {0.1f, 0.0f})
    {
        NoteOnAdapter adapter;
        auto* plugin = new ArpeggiatorPlugin;
        adapter.AttachStereo(plugin, kRate);
        plugin->SetParameterFromHost(0, plugin->GetParameterIndex(&plugin->m_arp->m_enabledParameter), 1.0);
        std::vector<float> in[2] = {std::vector<float>(kFrames, level), std::vector<float>(kFrames, level)};
        std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
        double position = 0.0;
        const auto run = [&](double tempo, int32_t blocks) {
            for (int32_t b = 0; b < blocks; ++b)
            {
                SetTransport(adapter.GetTransport(), {tempo, position, true, {}}, adapter.blockStart);
                float* inputs[2] = {in[0].data(), in[1].data()};
                float* outputs[2] = {out[0].data(), out[1].data()};
                adapter.ProcessAudio(inputs, outputs, kFrames);
                adapter.blockStart += kFrames;
                position += kFrames * tempo / 60.0 / kRate;
            }
        };
        run(120.0, 4);
        const uint8_t press[4] = {0x90, 60, 100, 0};
        plugin->ScheduleMIDIEvent(0, press);
        run(120.0, 200); // 96000 samples: eight steps
        const std::size_t atFirstTempo = adapter.noteOns.size();
        run(150.0, 200); // ten steps
        ASSERT_GE(atFirstTempo, 7u) << level;
        ASSERT_GE(adapter.noteOns.size(), atFirstTempo + 9) << level;
        for (std::size_t i = 1; i + 1 < atFirstTempo; ++i)
            EXPECT_EQ(adapter.noteOns[i + 1] - adapter.noteOns[i], 12000) << "step " << i << ", level " << level;
        for (std::size_t i = atFirstTempo + 1; i + 1 < adapter.noteOns.size(); ++i)
            EXPECT_EQ(adapter.noteOns[i + 1] - adapter.noteOns[i], 9600) << "step " << i << ", level " << level;
    }
}
