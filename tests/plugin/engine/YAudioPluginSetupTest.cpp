/*
 * Runs a plug-in's set-up for a 48 kHz stereo host and checks the channel counts, rates and
 * latency it leaves behind. The Rig attaches a plug-in to a recording adapter; a test then adjusts
 * options, calls SetupPlugin, and reads the plug-in's members and the adapter's recorded calls.
 * Offline switching, a panic and a child's configuration are driven on top of a finished set-up,
 * to see what they measure again. Latency is counted in samples at the host's rate, while the
 * bypass delay follows the real latency even when the host is told 0.
 */
#include "plugin/YAudioPlugin.h"

#include "dsp/oversampling/YOversampler.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

namespace
{

/// Attaches a test plug-in for a stereo host at 48 kHz with the given settings and sets it up.
struct Rig
{
    // Stops before SetupPlugin, which a test calls itself, so options such as latency reporting or
    // the offline oversampling choice can still be changed first.
    explicit Rig(int32_t mode = YAudioPlugin::kLeftRight, int32_t latency = 0, int32_t factor = 1)
    {
        plugin = new YTestPlugin;
        plugin->latency = latency;
        plugin->m_channelModeSetting = mode;
        ChooseOversampling(*plugin, factor);
        adapter.AttachPlugin(plugin, YString("Host"));
        adapter.SetSampleRate(48000.0);
        adapter.SetChannelCounts(2, 2);
    }

    YRecordingAdapter adapter;
    YTestPlugin* plugin = nullptr;
};

} // namespace

TEST(YAudioPluginSetupTest, ChannelModesSetTheChannelCounts)
{
    struct Case
    {
        int32_t setting;
        int32_t mode;
        int32_t active;
    };
    // On this two-channel host, surround and ambisonics fall back to left/right. Mono has one
    // active channel, yet the processed count and the bus stride stay at 2 because they follow the
    // host's layout.
    const Case cases[] = {{YAudioPlugin::kLeftRight, YAudioPlugin::kLeftRight, 2},
                          {YAudioPlugin::kMono, YAudioPlugin::kMono, 1},
                          {YAudioPlugin::kMonoStereo, YAudioPlugin::kMonoStereo, 2},
                          {YAudioPlugin::kSurround, YAudioPlugin::kLeftRight, 2},
                          {YAudioPlugin::kAmbisonics, YAudioPlugin::kLeftRight, 2}};
    for (const Case& c : cases)
    {
        Rig rig(c.setting);
        rig.adapter.SetupPlugin(false);
        EXPECT_EQ(rig.plugin->m_channelMode, c.mode) << c.setting;
        EXPECT_EQ(rig.plugin->m_processedChannelCount, 2) << c.setting;
        EXPECT_EQ(rig.plugin->m_activeChannelCount, c.active) << c.setting;
        EXPECT_EQ(rig.plugin->m_busStride, 2) << c.setting;
    }
}

TEST(YAudioPluginSetupTest, TopMarksTheMidSideModesInTheSharedSettings)
{
    // Modes 3, 4, 5, 9 and 10 hand the effect mid and side.
    const bool midSide[] = {false, false, false, true, true, true, false, false, false, true, true, false, false};
    // The table above is indexed by mode number and has 13 entries, for modes 0 to 12. If
    // kAmbisonics ever grows past 12, the table must grow with it or this loop reads beyond its
    // end.
    for (int32_t mode = 0; mode <= YAudioPlugin::kAmbisonics; ++mode)
    {
        Rig rig(mode);
        rig.adapter.SetupPlugin(false);
        EXPECT_EQ(rig.plugin->GetSharedSettings().midSideMode, midSide[mode]) << mode;
    }
    // A module's own set-up leaves the mark of its tree alone.
    Rig rig(YAudioPlugin::kMono);
    rig.adapter.SetupPlugin(false);
    rig.plugin->m_config.sectionFlags[1] &= static_cast<uint8_t>(~0x08); // no MIDI list of children
    YTestPlugin child;
    YAudioPlugin::AddChildPlugin(*rig.plugin, child, false);
    child.m_channelModeSetting = YAudioPlugin::kLeftRight;
    // The child's mode differs from its parent's, yet the mark read afterwards must still be the
    // one that the parent's kMono set.
    rig.plugin->ConfigureChild(child, true);
    EXPECT_TRUE(rig.plugin->GetSharedSettings().midSideMode);
    // The child is destroyed before the rig, so its link to the parent is cut by hand first.
    child.m_parent = nullptr;
}

TEST(YAudioPluginSetupTest, OversampledLatencyCountsInHostSamples)
{
    Rig rig(YAudioPlugin::kLeftRight, 103, 4);
    rig.adapter.SetupPlugin(false);
    ASSERT_NE(rig.plugin->m_oversampler, nullptr);
    EXPECT_EQ(rig.plugin->m_processingRate, 192000.0);
    // The plug-in's 103 samples are counted at 192 kHz, four per host sample: 103 / 4 = 25.75,
    // rounded down to 25. The oversampler's own latency is added undivided, as it is already in
    // host samples.
    EXPECT_EQ(rig.plugin->m_reportedLatency, rig.plugin->m_oversampler->GetLatency() + 25);
}

TEST(YAudioPluginSetupTest, RenderingOfflineSetsUpWithTheOfflineChoice)
{
    Rig rig(YAudioPlugin::kLeftRight, 0, 2);
    rig.plugin->m_oversamplingOffline.SetNormalized(3.0 / 14.0); // "4x"
    rig.adapter.SetupPlugin(false);
    EXPECT_EQ(rig.plugin->m_processingRate, 96000.0);
    // No SetupPlugin call follows: changing the offline mode must itself set up again, taking the
    // rate from 48000 x 2 to 48000 x 4, and back again below.
    rig.adapter.SetOfflineMode(true);
    EXPECT_EQ(rig.plugin->m_config.oversamplingFactor, 4);
    EXPECT_EQ(rig.plugin->m_processingRate, 192000.0);
    rig.adapter.SetOfflineMode(false);
    EXPECT_EQ(rig.plugin->m_processingRate, 96000.0);
}

TEST(YAudioPluginSetupTest, HostHearsNoLatencyWhenReportingIsOff)
{
    Rig rig(YAudioPlugin::kLeftRight, 64);
    rig.plugin->m_options.enableLatencyReporting = 0;
    rig.adapter.SetupPlugin(false);
    // Empties the record of what set-up reported, so the next Take holds only what UpdateLatency
    // sends.
    rig.adapter.Take();
    rig.plugin->UpdateLatency();
    EXPECT_EQ(rig.adapter.Take(), std::vector<std::string>{"latency 0"});
    ASSERT_EQ(rig.plugin->m_bypassRings.size(), 2u);
    // The bypass signal is still delayed by the real 64 samples, although the host was told 0.
    EXPECT_EQ(rig.plugin->m_bypassRings[0].length, 64);
}

TEST(YAudioPluginSetupTest, PanicSetsUpAgainAndTellsTheHostTheLatencyItMeasures)
{
    struct Case
    {
        const char* name;
        int32_t factor;
        bool reporting;
    };
    const Case cases[] = {{"plain", 1, true}, {"oversampled 4x", 4, true}, {"reporting off", 1, false}};
    for (const Case& c : cases)
    {
        Rig rig(YAudioPlugin::kLeftRight, 100, c.factor);
        rig.plugin->m_options.enableLatencyReporting = c.reporting ? 1 : 0;
        rig.adapter.SetupPlugin(false);
        rig.adapter.Take();
        // The plug-in's own latency moved since its last set-up: the panic measures it anew.
        rig.plugin->latency = 200;
        const int32_t own = c.factor > 1 ? rig.plugin->m_oversampler->GetLatency() : 0;
        // Without oversampling this gives 200; at 4x it is the oversampler's latency plus 200 / 4
        // = 50.
        const int32_t latency = own + 200 / c.factor;
        const int32_t setups = rig.plugin->setups;
        rig.plugin->Panic();
        EXPECT_EQ(rig.plugin->setups, setups + 1) << c.name;
        // Comparing the whole list also proves that the panic told the host once and sent nothing
        // else.
        EXPECT_EQ(rig.adapter.Take(), std::vector<std::string>{"latency " + std::to_string(c.reporting ? latency : 0)})
            << c.name;
        EXPECT_EQ(rig.plugin->GetReportedLatency(), c.reporting ? latency : 0) << c.name;
        ASSERT_EQ(rig.plugin->m_bypassRings.size(), 2u) << c.name;
        EXPECT_EQ(rig.plugin->m_bypassRings[0].length, latency) << c.name;
        EXPECT_TRUE(rig.plugin->AreParametersChanged()) << c.name;
    }
}

TEST(YAudioPluginSetupTest, SetupWaitsForASampleRate)
{
    YRecordingAdapter adapter;
    auto* plugin = new YTestPlugin;
    adapter.AttachPlugin(plugin, YString());
    // No sample rate was given to the adapter, so Setup must return before the step that the
    // plug-in counts.
    plugin->Setup();
    EXPECT_EQ(plugin->setups, 0);
}

TEST(YAudioPluginSetupTest, ChildTakesTheParentsLayoutAndRate)
{
    Rig rig(YAudioPlugin::kLeftRight, 0, 2);
    rig.adapter.SetupPlugin(false);
    YTestPlugin child;
    child.latency = 8;
    EXPECT_TRUE(rig.plugin->ConfigureChild(child, true));
    // The child's sample rate is the parent's oversampled rate, 48000 x 2, not the host's 48000.
    EXPECT_EQ(child.m_sampleRate, 96000.0);
    EXPECT_EQ(child.m_processingRate, 96000.0);
    EXPECT_EQ(child.m_activeChannelCount, 2);
    EXPECT_EQ(child.m_busStride, 2);
    EXPECT_EQ(child.setups, 1);
    // A module's latency change makes the parent re-check after its next block.
    child.UpdateLatency();
    EXPECT_EQ(rig.plugin->m_latencyCountdown, 0);
}
