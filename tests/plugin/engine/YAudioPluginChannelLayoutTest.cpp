#include "plugin/YAudioPlugin.h"

#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

/// A host of `channels` channels around a plug-in of the given latency whose processing
/// multiplies every active channel by 2; the input of block b, channel c, sample i is
/// c + 0.001 (b x frames + i + 1).
struct LayoutHost
{
    class DoublingPlugin : public YTestPlugin
    {
    public:
        void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
        {
            for (int32_t c = 0; c < m_activeChannelCount; ++c)
                for (int32_t i = 0; i < frames; ++i)
                    outputs[c][i] = 2.0f * inputs[c][i];
        }
    };

    LayoutHost(int32_t channels, int32_t latency, int32_t frames = 64) : channels(channels), frames(frames)
    {
        plugin = new DoublingPlugin;
        plugin->latency = latency;
        adapter.AttachPlugin(plugin, YString("Host"));
        adapter.SetSampleRate(48000.0);
        adapter.SetChannelCounts(channels, channels);
        adapter.SetupPlugin(false);
        in.resize(static_cast<std::size_t>(channels));
        out.resize(static_cast<std::size_t>(channels));
        for (int32_t c = 0; c < channels; ++c)
        {
            in[static_cast<std::size_t>(c)].assign(static_cast<std::size_t>(frames), 0.0f);
            out[static_cast<std::size_t>(c)].assign(static_cast<std::size_t>(frames), 0.0f);
        }
    }

    static float Input(int32_t channel, int64_t sample) { return static_cast<float>(channel) + 0.001f * (sample + 1); }

    void Run()
    {
        std::vector<float*> inputs;
        std::vector<float*> outputs;
        for (int32_t c = 0; c < channels; ++c)
        {
            for (int32_t i = 0; i < frames; ++i)
                in[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] = Input(c, position + i);
            inputs.push_back(in[static_cast<std::size_t>(c)].data());
            outputs.push_back(out[static_cast<std::size_t>(c)].data());
        }
        position += frames;
        adapter.ProcessAudio(inputs.data(), outputs.data(), frames);
    }

    float Out(int32_t channel, int32_t i) const
    {
        return out[static_cast<std::size_t>(channel)][static_cast<std::size_t>(i)];
    }

    int32_t channels;
    int32_t frames;
    int64_t position = 0;
    YRecordingAdapter adapter;
    DoublingPlugin* plugin = nullptr;
    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
};

} // namespace

TEST(YAudioPluginChannelLayoutTest, ExtraChannelsPassDelayedByTheLatency)
{
    LayoutHost host(4, 16);
    ASSERT_EQ(host.plugin->m_processedChannelCount, 2);
    ASSERT_EQ(host.plugin->m_reportedLatency, 16);
    EXPECT_EQ(host.plugin->m_extraChannelDelays.size(), 2u);
    host.Run();
    host.Run();
    // Block 1, sample 5 is host sample 69; the extra channels carry sample 69 - 16 unprocessed.
    EXPECT_FLOAT_EQ(host.Out(2, 5), LayoutHost::Input(2, 69 - 16));
    EXPECT_FLOAT_EQ(host.Out(3, 63), LayoutHost::Input(3, 127 - 16));
    EXPECT_FLOAT_EQ(host.Out(0, 5), 2.0f * LayoutHost::Input(0, 69)) << "processed channels are the plug-in's";
}

TEST(YAudioPluginChannelLayoutTest, ExtraChannelsPassUnchangedWithoutLatency)
{
    LayoutHost host(3, 0);
    EXPECT_TRUE(host.plugin->m_extraChannelDelays.empty());
    host.Run();
    EXPECT_FLOAT_EQ(host.Out(2, 7), LayoutHost::Input(2, 7));
    EXPECT_FLOAT_EQ(host.Out(1, 7), 2.0f * LayoutHost::Input(1, 7));
}
