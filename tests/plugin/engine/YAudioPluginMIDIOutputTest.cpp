#include "plugin/YAudioPlugin.h"

#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

/// A MIDI target that records the offsets and status bytes it receives.
class RecordingTarget : public YMIDIOutput
{
public:
    void SendMIDIEvent(int32_t offset, const uint8_t* message) override
    {
        offsets.push_back(offset);
        statuses.push_back(message[0]);
    }

    std::vector<int32_t> offsets;
    std::vector<uint8_t> statuses;
};

} // namespace

TEST(YAudioPluginMIDIOutputTest, OutputGoesToTheTargetAtTheMovedOffset)
{
    YTestPlugin plugin;
    RecordingTarget target;
    const uint8_t noteOn[4] = {0x91, 60, 100, 1};
    plugin.SendMIDIEvent(5, noteOn); // no target: nothing happens
    plugin.SetMIDITarget(&target, 128);
    plugin.SendMIDIEvent(5, noteOn);
    plugin.SendNote(7, 2, 64, 0.5, false);
    EXPECT_EQ(target.offsets, (std::vector<int32_t>{133, 135}));
    EXPECT_EQ(target.statuses, (std::vector<uint8_t>{0x91, 0x82}));
    plugin.SetMIDITarget(nullptr, 0);
    plugin.SendMIDIEvent(5, noteOn);
    EXPECT_EQ(target.offsets.size(), 2u);
}

namespace
{

/// A plug-in with a switched-on arpeggiator in its default pattern (up, one note per eighth).
class ArpeggiatorPlugin : public YTestPlugin
{
public:
    ArpeggiatorPlugin() { m_config.sectionSwitches |= YPluginConfiguration::kCreateArpeggiator; }
};

} // namespace

TEST(YAudioPluginMIDIOutputTest, TheArpeggiatorsNotesReachTheHostAtTheirPlaceInTheBlock)
{
    struct Case
    {
        int32_t factor;
        int32_t pressAt; // host offset of the played note in the first block
    };
    const Case cases[] = {{1, 100}, {1, 0}, {2, 100}, {4, 300}};
    constexpr int32_t kFrames = 512;
    constexpr double kSamplesPerBeat = 48000.0 * 60.0 / 120.0;
    for (const Case& c : cases)
    {
        YRecordingAdapter adapter;
        auto* plugin = new ArpeggiatorPlugin;
        ChooseOversampling(*plugin, c.factor);
        adapter.AttachStereo(plugin);
        ASSERT_NE(plugin->m_arp, nullptr);
        plugin->m_arp->m_enabledParameter.Reference().Set(1);
        std::vector<float> in[2] = {std::vector<float>(kFrames, 0.1f), std::vector<float>(kFrames, 0.1f)};
        std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
        const uint8_t noteOn[4] = {0x90, 60, 100, 0};
        plugin->ScheduleMIDIEvent(c.pressAt, noteOn);

        // The host plays at 120 beats per minute: an eighth note every 12000 samples.
        std::vector<int64_t> noteOns;
        adapter.Take();
        for (int32_t block = 0; block < 60; ++block)
        {
            YTransportInfo& transport = adapter.GetTransport();
            transport.tempo = 120.0;
            transport.position = block * kFrames / kSamplesPerBeat;
            transport.samplePosition = static_cast<int64_t>(block) * kFrames;
            transport.numerator = 4;
            transport.denominator = 4;
            transport.flags = YTransportInfo::kPlaying;
            float* inputs[2] = {in[0].data(), in[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            adapter.ProcessAudio(inputs, outputs, kFrames);
            for (const std::string& call : adapter.Take())
            {
                int offset = -1;
                int status = -1;
                if (std::sscanf(call.c_str(), "midi %d %d", &offset, &status) != 2)
                    continue;
                EXPECT_GE(offset, 0) << call;
                EXPECT_LT(offset, kFrames) << call;
                if (status == 0x90)
                    noteOns.push_back(static_cast<int64_t>(block) * kFrames + offset);
            }
        }
        // The first step plays with the key, the next ones on the eighths (4 samples late, the
        // arpeggiator's look-back), whatever the oversampling.
        // The first step plays with the key, as the block engine heard it (later by the
        // oversampler's share of the latency); the next ones on the eighths, a little late (the
        // arpeggiator's look-back) and moved by the reported latency, as the host's position is.
        const int32_t latency = adapter.m_reportedLatency;
        const int32_t heard = c.pressAt + (latency * c.factor / 2) / c.factor;
        ASSERT_GE(noteOns.size(), 3u) << c.factor;
        EXPECT_NEAR(static_cast<double>(noteOns[0]), heard + (c.pressAt == 0 && latency == 0 ? 4 : 0), 1.0) << c.factor;
        const double lookBack = 4.0 / c.factor; // 4 samples at the processing rate
        EXPECT_NEAR(static_cast<double>(noteOns[1]), 12000.0 + latency + lookBack, 1.0) << c.factor;
        EXPECT_NEAR(static_cast<double>(noteOns[2]), 24000.0 + latency + lookBack, 1.0) << c.factor;
    }
}
