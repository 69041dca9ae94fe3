#include "plugin/YAudioPlugin.h"

#include "midi/processor/YMIDINoteEvent.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

/// A stereo host at 48 kHz around a plug-in with an arpeggiator that holds note 60; the
/// plug-in records the notes its MIDI node receives.
struct ArpHost
{
    class NotePlugin : public YTestPlugin
    {
    public:
        void ProcessNote(YMIDINoteEvent& event) override
        {
            if (event.kind == YMIDINoteEvent::kNoteOn)
                notes.push_back(event.note);
        }
        std::vector<int> notes;
    };

    ArpHost()
    {
        plugin = new NotePlugin;
        plugin->m_config.sectionSwitches |= YPluginConfiguration::kCreateArpeggiator;
        adapter.AttachPlugin(plugin, YString("Host"));
        adapter.SetSampleRate(48000.0);
        adapter.SetChannelCounts(2, 2);
        adapter.SetupPlugin(false);
        YArp& arp = *plugin->m_arp;
        arp.m_enabledParameter.SetNormalized(1.0);
        YMIDINoteEvent on;
        on.kind = YMIDINoteEvent::kNoteOn;
        on.note = 60;
        on.value = 1.0;
        arp.ProcessNote(on);
        for (auto& channel : in)
            channel.assign(512, 0.0f);
        for (auto& channel : out)
            channel.assign(512, 0.0f);
    }

    void Run(float level)
    {
        for (auto& channel : in)
            channel.assign(512, level);
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, 512);
    }

    YRecordingAdapter adapter;
    NotePlugin* plugin = nullptr;
    std::vector<float> in[2];
    std::vector<float> out[2];
};

} // namespace

TEST(YAudioPluginControlRateTest, ArpeggiatorAdvancesWithEverySubBlock)
{
    ArpHost host;
    ASSERT_NE(host.plugin->m_arp, nullptr);
    // At 120 beats per minute an eighth note is 12000 samples: two steps within 24 blocks.
    for (int block = 0; block < 24; ++block)
        host.Run(0.25f);
    EXPECT_FALSE(host.plugin->m_asleep);
    EXPECT_EQ(host.plugin->notes, (std::vector<int>{60, 60}));
    EXPECT_GT(host.plugin->m_arp->GetStepIndex(), 0);
}

TEST(YAudioPluginControlRateTest, ArpeggiatorKeepsRunningWhileThePluginSleeps)
{
    ArpHost host;
    for (int block = 0; block < 24; ++block)
        host.Run(0.0f);
    ASSERT_TRUE(host.plugin->m_asleep);
    // Asleep, the plug-in still runs the arpeggiator's clock: its notes reach the MIDI node.
    EXPECT_EQ(host.plugin->notes.size(), 2u);
}
