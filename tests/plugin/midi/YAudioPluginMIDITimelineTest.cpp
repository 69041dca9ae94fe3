#include "plugin/YAudioPlugin.h"

#include "midi/processor/YMIDINoteEvent.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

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
