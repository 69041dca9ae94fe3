/*
 * Checks how a plug-in object sizes its processing blocks, settles its configuration flags, queues
 * MIDI, picks an oversampling factor, publishes its parameters and arms the latency check. Many
 * tests write fields of a YTestPlugin directly, call one method and read the resulting fields, so
 * they need no host. Where the result depends on being attached, a recording adapter or an
 * automation host drives the plug-in instead. Inputs such as the sample rate have to be set before
 * the call that derives a value from them.
 */
#include "plugin/YAudioPlugin.h"

#include "parameters/classes/YParameterDouble.h"

#include "tests/plugin/detail/YAutomationHost.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <vector>

TEST(YAudioPluginTest, MaxBlockSizeFollowsTheActiveChannelCount)
{
    struct Case
    {
        int32_t host;
        int32_t channels;
        int32_t expected;
    };
    // The result is the smaller of the host's block and a cap that shrinks with the channel count.
    // From 1024 samples, 8 channels give 512, 16 give 256 and 32 give 128; 48 channels stay at
    // 128. Seven channels are not capped here, and a 100-sample host block already lies under the
    // cap of 128. A host size of 0 becomes 1.
    const Case cases[] = {{0, 2, 1}, {1024, 8, 512}, {1024, 16, 256}, {1024, 32, 128}, {1024, 7, 1024}, {100, 32, 100}, {1024, 48, 128}};
    for (const Case& c : cases)
    {
        YTestPlugin plugin;
        plugin.m_hostMaxBlockSize = c.host;
        plugin.m_activeChannelCount = c.channels;
        plugin.UpdateMaxBlockSize();
        EXPECT_EQ(plugin.m_processingBlockSize, c.expected) << c.host << " " << c.channels;
    }
}

TEST(YAudioPluginTest, AStereoPluginTakesTheHostsLargestBlockInOne)
{
    // The configuration allows 8 channels, but the effect works on the 2 the host gives it.
    YAutomationHost host(1024);
    ASSERT_EQ(host.plugin->m_config.maximumChannelCount, 8);
    host.Run();
    // Sizing by the allowed 8 channels would cut this block into two of 512; one entry of 1024
    // shows that the active count decides.
    EXPECT_EQ(host.plugin->subBlocks, std::vector<int32_t>{1024});
}

TEST(YAudioPluginTest, ChannelCountIsRaisedToTheMinimum)
{
    YTestPlugin plugin;
    EXPECT_EQ(plugin.AdjustChannelCount(2), 2);
    EXPECT_EQ(plugin.AdjustChannelCount(0), 1);
}

TEST(YAudioPluginTest, BareModuleStillSizesBlocksAndIsInitialised)
{
    YTestPlugin plugin;
    plugin.m_config.featureFlags1 |= YPluginConfiguration::kBareModule;
    plugin.m_hostMaxBlockSize = 300;
    plugin.Initialize();
    EXPECT_EQ(plugin.m_processingBlockSize, 300);
    EXPECT_TRUE(plugin.IsInitialized());
}

TEST(YAudioPluginTest, MultiParameterCountsSetTheirFlags)
{
    struct Case
    {
        int32_t count;
        uint8_t bits;
    };
    const Case cases[] = {{4, 0}, {16, YPluginConfiguration::kOver15MultiParameters},
                          {32, YPluginConfiguration::kOver15MultiParameters | YPluginConfiguration::kManyMultiParameters}};
    for (const Case& c : cases)
    {
        YTestPlugin plugin;
        plugin.m_config.multiParameterCount = c.count;
        plugin.Initialize();
        // The mask keeps just the two count flags, so other bits in the same byte cannot disturb
        // the comparison. Sixteen sets the first flag, 32 sets both.
        EXPECT_EQ(plugin.m_config.featureFlags3 & 0x03, c.bits) << c.count;
    }
}

TEST(YAudioPluginTest, SetupClearsScheduledMIDIAndResetsNotes)
{
    YTestPlugin plugin;
    plugin.m_sampleRate = 48000.0;
    const uint8_t on[4] = {0x90, 60, 100, 0};
    plugin.ScheduleMIDIEvent(10, on);
    EXPECT_EQ(plugin.GetMIDIEvents().Count(), 1);
    // ProcessMIDIEvent acts on the note at once and raises the held count, whereas
    // ScheduleMIDIEvent merely queued it; Setup has to clear both kinds of state.
    plugin.ProcessMIDIEvent(0, on);
    EXPECT_EQ(plugin.GetChannelHeldCount(0), 1);
    plugin.Setup();
    EXPECT_EQ(plugin.GetMIDIEvents().Count(), 0);
    EXPECT_EQ(plugin.GetChannelHeldCount(0), 0);
    EXPECT_EQ(plugin.GetLock(), &plugin.GetEventLock());
    EXPECT_EQ(plugin.m_midiTransport.sampleRate, 48000.0);
}

TEST(YAudioPluginTest, MIDIEventsAreConvertedAndMonitored)
{
    YTestPlugin plugin;
    struct Seen
    {
        int32_t offset = -1;
        uint8_t status = 0;
    } seen;
    plugin.SetMIDIMonitor(
        [](void* context, int32_t offset, const uint8_t* message) {
            static_cast<Seen*>(context)->offset = offset;
            static_cast<Seen*>(context)->status = message[0];
        },
        &seen);
    plugin.SetOffsetConversion(4, 20);
    const uint8_t on[4] = {0x91, 60, 100, 0};
    plugin.ScheduleMIDIEvent(100, on);
    // The monitor receives the offset as the caller passed it, before conversion.
    EXPECT_EQ(seen.offset, 100);
    EXPECT_EQ(seen.status, 0x91);
    ASSERT_EQ(plugin.GetMIDIEvents().Count(), 1);
    // The queue stores the converted offset: 4 * 100 + 20 = 420.
    EXPECT_EQ(plugin.GetMIDIEvents()[0].offset, 420);
    plugin.DisableMIDIInput(true);
    plugin.ScheduleMIDIEvent(1, on);
    // While input is disabled the event is dropped, not held back: enabling input again and
    // sending one more gives 2, not 3.
    EXPECT_EQ(plugin.GetMIDIEvents().Count(), 1);
    plugin.DisableMIDIInput(false);
    plugin.ScheduleMIDIEvent(1, on);
    EXPECT_EQ(plugin.GetMIDIEvents().Count(), 2);
}

TEST(YAudioPluginTest, OversamplingFactorFromTheChoices)
{
    YTestPlugin plugin;
    plugin.UpdateOversamplingFactor();
    EXPECT_EQ(plugin.m_config.oversamplingFactor, 1);
    plugin.m_oversamplingNormal.SetNormalized(3.0 / 14.0);
    plugin.m_oversamplingOffline.SetNormalized(1.0 / 14.0);
    plugin.SetOffline(true);
    plugin.UpdateOversamplingFactor();
    EXPECT_EQ(plugin.m_config.oversamplingFactor, 4);
    plugin.m_oversamplingNormal.SetNormalized(1.0);
    plugin.SetOffline(false);
    plugin.UpdateOversamplingFactor();
    EXPECT_EQ(plugin.m_config.oversamplingFactor, 1024);
}

TEST(YAudioPluginTest, CoreParametersStayOutOfTheGenericList)
{
    YRecordingAdapter adapter;
    auto* plugin = new YTestPlugin;
    plugin->m_config.controllerCount = 0; // no controller sections to publish either
    adapter.AttachPlugin(plugin, YString());
    EXPECT_EQ(plugin->GetParameterCount(), 4);
    // Besides the macro controls' parameters (Value, Enabled, Visible of each) the core publishes
    // its own four, by their own names, behind the host-visible part.
    EXPECT_EQ(plugin->GetRecordCount(), 3 * plugin->GetMultiParameterCount() + 4);
    const YParameter* const core[] = {&plugin->m_bypass, &plugin->m_hqOversampling};
    for (const YParameter* parameter : core)
    {
        const int32_t index = plugin->GetParameterIndex(parameter);
        ASSERT_GE(index, 0);
        EXPECT_GE(index, plugin->GetHostParameterCount());
        EXPECT_EQ(plugin->GetParameterName(index, true), parameter->GetName(false));
    }
    plugin->SetBypass(true);
    EXPECT_TRUE(plugin->m_bypass.IsOn());
}

TEST(YAudioPluginTest, LatencyEventArmsTheRecheck)
{
    YTestPlugin plugin;
    plugin.m_sampleRate = 44100.0;
    YPluginEventArgs args;
    args.plugin = &plugin;
    plugin.m_latencyEvent.ExecuteImmediately(args);
    // An event whose value is left unset puts the countdown at 0; a value of 1 puts it a quarter
    // of a second ahead, 44100 / 4 = 11025 samples. Cancelling stores -1, which keeps it distinct
    // from a countdown of 0.
    EXPECT_EQ(plugin.m_latencyCountdown, 0);
    args.value = 1;
    plugin.m_latencyEvent.ExecuteImmediately(args);
    EXPECT_EQ(plugin.m_latencyCountdown, 11025);
    plugin.CancelLatencyCheck();
    EXPECT_EQ(plugin.m_latencyCountdown, -1);
}

TEST(YAudioPluginTest, ALatencyParameterArmsTheDelayedRecheck)
{
    YTestPlugin plugin;
    plugin.m_sampleRate = 48000.0;
    YParameterDouble lookAhead(YValueReference<double>(), 0.0, 10.0);
    lookAhead.Init(&plugin, YString("Look-ahead"), YString("lookahead"), YString());
    lookAhead.ChangedEvent().AddListener(&plugin, &YAudioPluginBase::OnLatencyParameterChanged);

    lookAhead.OnChanged(0.5);
    // The change event reaches the plug-in's listener, which arms a quarter of a second: 48000 / 4
    // = 12000 samples.
    EXPECT_EQ(plugin.m_latencyCountdown, 12000);
}

TEST(YAudioPluginTest, ReleasingAChildLeavesOnlyItsOwnMIDINode)
{
    YTestPlugin parent;
    YTestPlugin child;
    YTestPlugin other;
    parent.AddChild(&other);
    parent.AddChild(&child);
    child.m_parent = &parent;
    child.Release();
    EXPECT_EQ(parent.GetChildCount(), 1);
    child.Release();
    // The second Release comes when the child is already detached and must not take out the
    // sibling, which was added first.
    EXPECT_EQ(parent.GetChildCount(), 1);
}
