/*
 * Runs a small plug-in through a recording adapter and checks which host channels it processes,
 * which ones bypass it and how late those arrive. A host object sets the plug-in up once, then
 * feeds it consecutive blocks whose sample values tell their channel and time, so an expected
 * output follows from a channel and a sample index alone. Tests of the layout read the plug-in's
 * counts right after setup; tests of the audio read the output buffers after one or two blocks.
 */
#include "plugin/YAudioPlugin.h"

#include "dsp/delay/YDelayLine.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <functional>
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
        // Writes only the first m_activeChannelCount outputs and adds no delay of its own, even
        // when the plug-in declares a latency. The index counts active channels, not host
        // channels: with host channels 1, 4, 5 and 8 enabled it runs from 0 to 3.
        void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
        {
            for (int32_t c = 0; c < m_activeChannelCount; ++c)
                for (int32_t i = 0; i < frames; ++i)
                    outputs[c][i] = 2.0f * inputs[c][i];
        }
    };

    using Configure = std::function<void(DoublingPlugin&)>;

    LayoutHost(int32_t channels, int32_t latency, const Configure& configure = {}, int32_t frames = 64)
        : channels(channels), frames(frames)
    {
        plugin = new DoublingPlugin;
        plugin->latency = latency;
        plugin->m_config.maximumChannelCount = 64;
        // Has to run before the plug-in is attached and set up, so that the settings are in place
        // when the channel layout is worked out. An empty function tests as false and leaves the
        // defaults.
        if (configure)
            configure(*plugin);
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

    // The sample index counts from the first block, not from the current one. The + 1 keeps
    // channel 0 from starting at zero, which silence would match: Input(0, 0) is 0.001 and
    // Input(2, 53) is 2.054.
    static float Input(int32_t channel, int64_t sample) { return static_cast<float>(channel) + 0.001f * (sample + 1); }

    // Refills every input on each call and moves position on by one block, so successive calls
    // form one continuous signal: with 64 frames the second call covers host samples 64 to 127.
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
    // One delay for each host channel beyond the processed ones: 4 - 2 = 2.
    EXPECT_EQ(host.plugin->m_extraChannelDelays.size(), 2u);
    // Two blocks are run so that every sample of the second has real input behind its delay: its
    // first, host sample 64, takes sample 48 from the first block.
    host.Run();
    host.Run();
    // Block 1, sample 5 is host sample 69; the extra channels carry sample 69 - 16 unprocessed.
    EXPECT_FLOAT_EQ(host.Out(2, 5), LayoutHost::Input(2, 69 - 16));
    EXPECT_FLOAT_EQ(host.Out(3, 63), LayoutHost::Input(3, 127 - 16));
    // The doubling itself is immediate, so the latency does not shift this value: 2 x 0.070 =
    // 0.14.
    EXPECT_FLOAT_EQ(host.Out(0, 5), 2.0f * LayoutHost::Input(0, 69)) << "processed channels are the plug-in's";
}

TEST(YAudioPluginChannelLayoutTest, ExtraChannelsPassUnchangedWithoutLatency)
{
    LayoutHost host(3, 0);
    // The extra channels' delays stand ready for a latency that moves while audio runs; without
    // latency every one passes through.
    for (const std::unique_ptr<YDelayLine>& line : host.plugin->m_extraChannelDelays)
        EXPECT_LE(line->RequestedLength(), 0);
    host.Run();
    EXPECT_FLOAT_EQ(host.Out(2, 7), LayoutHost::Input(2, 7));
    EXPECT_FLOAT_EQ(host.Out(1, 7), 2.0f * LayoutHost::Input(1, 7));
}

namespace
{

/// Configures a surround-capable plug-in in the given mode with the ambisonic order entry and
/// the enabled flags of its first channels ('1' enabled, '0' disabled).
LayoutHost::Configure Surround(int32_t mode, int32_t orderEntry, const char* enabled)
{
    // The capture copies the pointer, not the text, so the flag string must live until the host's
    // constructor calls this function. String literals do.
    return [=](LayoutHost::DoublingPlugin& p) {
        p.m_supportedChannelLevel = 3;
        p.m_channelModeSetting = mode;
        p.m_surround.SetChannelCount(64);
        p.m_surround.m_ambisonicsOrder = orderEntry;
        // Stops at the terminating zero, so channels past the end of the string keep the state
        // they had after SetChannelCount; an empty string changes none.
        for (int32_t c = 0; enabled[c] != 0; ++c)
            p.m_surround.SetChannelEnabled(c, enabled[c] == '1');
    };
}

} // namespace

TEST(YAudioPluginChannelLayoutTest, SurroundModesNeedAPluginBuiltForThem)
{
    // Asks for surround but leaves m_supportedChannelLevel at its default, so the mode falls back
    // to left/right and only 2 of the 8 host channels are processed.
    LayoutHost host(8, 0, [](LayoutHost::DoublingPlugin& p) { p.m_channelModeSetting = YAudioPlugin::kSurround; });
    EXPECT_EQ(host.plugin->m_channelMode, YAudioPlugin::kLeftRight);
    EXPECT_EQ(host.plugin->m_processedChannelCount, 2);
    EXPECT_EQ(host.plugin->m_activeChannelCount, 2);
}

TEST(YAudioPluginChannelLayoutTest, LayoutOfTheSurroundAndAmbisonicModes)
{
    struct Case
    {
        int32_t hostChannels;
        int32_t mode;
        int32_t orderEntry;
        const char* enabled;
        int32_t processed;
        int32_t modeChannels;
        int32_t active;
    };
    // Entry n selects order n + 1, which has (n + 2) squared channels: entry 2 gives 16 and entry
    // 6 gives 64; entry 7 is the exception. The processed count is the span the mode covers,
    // limited by the host's channels, while the mode and active counts include only enabled
    // channels and never drop below one here.
    const Case cases[] = {
        {16, YAudioPlugin::kAmbisonics, 2, "1111111111000000", 16, 10, 10}, // third order, 10 of 16 on
        {6, YAudioPlugin::kSurround, 0, "", 6, 6, 6},                       // five-one on an 8-channel layout
        {12, YAudioPlugin::kSurround, 0, "", 8, 8, 8},
        {64, YAudioPlugin::kAmbisonics, 6, "", 64, 64, 64},                 // seventh order
        {16, YAudioPlugin::kAmbisonics, 7, "", 10, 10, 10},                 // the custom layout: 10 channels
        {4, YAudioPlugin::kAmbisonics, 0, "0000", 4, 1, 1},                 // none enabled: channel 0 is
    };
    for (const Case& c : cases)
    {
        LayoutHost host(c.hostChannels, 0, Surround(c.mode, c.orderEntry, c.enabled));
        YAudioPlugin& p = *host.plugin;
        EXPECT_EQ(p.m_channelMode, c.mode) << c.hostChannels << " " << c.enabled;
        EXPECT_EQ(p.m_processedChannelCount, c.processed) << c.hostChannels << " " << c.enabled;
        EXPECT_EQ(p.m_modeChannelCount, c.modeChannels) << c.hostChannels << " " << c.enabled;
        EXPECT_EQ(p.m_activeChannelCount, c.active) << c.hostChannels << " " << c.enabled;
        // The stride follows the host even where fewer channels are processed, as with 12 host
        // channels and 8 processed.
        EXPECT_EQ(p.m_busStride, c.hostChannels);
    }
}

TEST(YAudioPluginChannelLayoutTest, AmbisonicModeProcessesTheEnabledChannelsPacked)
{
    // Second order (9 channels), channels 1, 4, 5 and 8 enabled, a latency of 16 samples.
    LayoutHost host(9, 16, Surround(YAudioPlugin::kAmbisonics, 1, "010011001"));
    ASSERT_EQ(host.plugin->m_activeChannelCount, 4);
    host.Run();
    host.Run();
    for (int32_t c = 0; c < 9; ++c)
    {
        // Disabled channels inside the processed span behave like extra ones: passed on
        // unprocessed and late by the latency. Channel 4 gives 2 x 4.075 = 8.15, channel 0 gives
        // the input of sample 58, 0.059. A result written to its packed index instead of its host
        // channel would fail here.
        const bool enabled = c == 1 || c == 4 || c == 5 || c == 8;
        // Block 1, sample 10 is host sample 74.
        const float expected = enabled ? 2.0f * LayoutHost::Input(c, 74) : LayoutHost::Input(c, 74 - 16);
        EXPECT_FLOAT_EQ(host.Out(c, 10), expected) << c;
    }
}

TEST(YAudioPluginChannelLayoutTest, SurroundOutputGainsScaleEveryChannel)
{
    LayoutHost host(8, 0, [](LayoutHost::DoublingPlugin& p) {
        // Builds the common configuration and applies it at once; the gains come after it because
        // it also sets the channel count.
        Surround(YAudioPlugin::kSurround, 0, "11011111")(p);
        p.m_surround.SetChannelGain(1, 0.5);
        p.m_surround.SetChannelGain(2, 0.25); // a disabled channel: its passed input is scaled too
        p.m_surround.SetChannelGain(3, 0.0);
    });
    host.Run();
    EXPECT_FLOAT_EQ(host.Out(0, 3), 2.0f * LayoutHost::Input(0, 3));
    // The output gain acts on top of the plug-in's doubling: 0.5 x 2 x 1.004 = 1.004. Channel 2
    // skips the doubling but not its gain: 0.25 x 2.004 = 0.501.
    EXPECT_FLOAT_EQ(host.Out(1, 3), 0.5f * 2.0f * LayoutHost::Input(1, 3));
    EXPECT_FLOAT_EQ(host.Out(2, 3), 0.25f * LayoutHost::Input(2, 3));
    EXPECT_EQ(host.Out(3, 3), 0.0f);
    EXPECT_FLOAT_EQ(host.Out(7, 3), 2.0f * LayoutHost::Input(7, 3));
}
