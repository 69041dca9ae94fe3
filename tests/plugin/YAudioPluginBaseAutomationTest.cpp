#include "plugin/YAudioPluginBase.h"

#include "platform/time/YMillisecondClock.h"
#include "foundation/core/YScopedLock.h"
#include "plugin/YParameterOrderDeferral.h"
#include "tests/plugin/detail/YListPlugin.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

constexpr int32_t kNoOffset = 2147483647;

/// A plug-in with one real-valued host parameter whose applied value is at 0.2, processing
/// audio, attached to a recording adapter.
class AutomationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        plugin = new YListPlugin;
        gain = &plugin->AddDouble("Gain");
        gain->SetNormalized(0.2);
        adapter.AttachPlugin(plugin, YString("Host"));
        plugin->SetAudioIdle(false);
    }

    double Applied() const { return gain->GetAppliedNormalized(); }

    YRecordingAdapter adapter;
    YListPlugin* plugin = nullptr;
    YParameterDouble* gain = nullptr;
};

} // namespace

TEST_F(AutomationTest, AdapterSeesParametersByIndexAndName)
{
    adapter.SetSampleRate(48000.0);
    adapter.SetChannelCounts(2, 2);
    adapter.SetupPlugin(false);
    EXPECT_EQ(plugin->GetHostParameterCount(), 1);
    EXPECT_EQ(plugin->GetParameterName(0, true), YString("Gain"));
    EXPECT_EQ(plugin->FindParameter(YString("Gain")), 0);
    EXPECT_DOUBLE_EQ(Applied(), 0.2);
}

TEST_F(AutomationTest, ValuesRampSampleAccuratelyAcrossSubBlocks)
{
    plugin->SetParameterFromHost(100, 0, 0.6);
    EXPECT_DOUBLE_EQ(gain->GetNormalized(), 0.6); // the value itself follows the host at once
    EXPECT_DOUBLE_EQ(Applied(), 0.2);             // processing ramps towards it
    int32_t sub = 50;
    EXPECT_EQ(plugin->InterpolationPrepare(100, sub, 16), 50);
    EXPECT_DOUBLE_EQ(Applied(), 0.2);
    plugin->InterpolationProcess(50, 50);
    EXPECT_NEAR(Applied(), 0.4, 1e-12);
    plugin->InterpolationProcess(50, 50);
    EXPECT_NEAR(Applied(), 0.6, 1e-12);
    plugin->InterpolationFinish();
    EXPECT_EQ(plugin->GetAutomation().GetActiveCount(), 0);
}

TEST_F(AutomationTest, OffsetZeroOrIdleAudioAppliesAtOnce)
{
    plugin->SetParameterFromHost(0, 0, 0.7);
    EXPECT_NEAR(Applied(), 0.7, 1e-12);
    plugin->SetAudioIdle(true);
    plugin->SetParameterFromHost(64, 0, 0.1);
    EXPECT_NEAR(Applied(), 0.1, 1e-12);
    EXPECT_EQ(plugin->GetAutomation().GetActiveCount(), 0);
}

TEST_F(AutomationTest, ValueWithoutOffsetIsReachedAtTheEndOfTheNextBlock)
{
    plugin->SetParameterFromHost(kNoOffset, 0, 1.0);
    int32_t sub = 1024;
    EXPECT_EQ(plugin->InterpolationPrepare(256, sub, 16), 256);
    plugin->InterpolationProcess(256, sub);
    EXPECT_NEAR(Applied(), 1.0, 1e-12);
}

TEST_F(AutomationTest, OutOfRangeIndicesAndNaNAreIgnored)
{
    plugin->SetParameterFromHost(10, 1, 0.9);
    plugin->SetParameterFromHost(10, -1, 0.9);
    plugin->SetParameterFromHost(10, 0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(gain->GetNormalized(), 0.2);
    EXPECT_EQ(plugin->GetAutomation().GetActiveCount(), 0);
}

TEST_F(AutomationTest, OffsetsFollowTheOversampling)
{
    plugin->SetOffsetConversion(4, 20); // factor 4, oversampler latency 10 host samples
    plugin->SetParameterFromHost(100, 0, 0.8);
    const YScheduledAutomation* record = plugin->GetAutomation().Find(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->points[1].offset, 420);
}

TEST_F(AutomationTest, ValueArrivingWhileTheBlockRunsIsKeptForTheNextBlock)
{
    plugin->SetParameterFromHost(kNoOffset, 0, 0.3); // a ramp that the later value supersedes
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread block([&] {
        YScopedLock processing(plugin->GetProcessingLock());
        held = true;
        while (!release)
            std::this_thread::yield();
    });
    while (!held)
        std::this_thread::yield();
    plugin->SetParameterFromHost(kNoOffset, 0, 0.55);
    plugin->SetParameterFromHost(kNoOffset, 0, 0.65); // the latest value wins
    release = true;
    block.join();
    EXPECT_DOUBLE_EQ(gain->GetNormalized(), 0.3);
    int32_t sub = 1024;
    plugin->InterpolationPrepare(128, sub, 16);
    EXPECT_DOUBLE_EQ(gain->GetNormalized(), 0.65);
    EXPECT_NEAR(Applied(), 0.65, 1e-12);
    plugin->InterpolationProcess(128, sub);
    plugin->InterpolationFinish();
    EXPECT_NEAR(Applied(), 0.65, 1e-12);
}

TEST_F(AutomationTest, ValueAppliedAtOnceDropsEarlierPoints)
{
    plugin->SetParameterFromHost(200, 0, 0.9);
    EXPECT_EQ(plugin->GetAutomation().GetActiveCount(), 1);
    plugin->SetParameterFromHost(0, 0, 0.5);
    EXPECT_EQ(plugin->GetAutomation().GetActiveCount(), 0);
    int32_t sub = 1024;
    plugin->InterpolationPrepare(256, sub, 16);
    plugin->InterpolationProcess(256, sub);
    EXPECT_NEAR(Applied(), 0.5, 1e-12);
}

TEST_F(AutomationTest, EditorChangesRampOnlyWhileAudioFlows)
{
    YMillisecondClock::SetTestTime(50000);
    plugin->NoteAudioBlock();
    plugin->SetEditorRampOffset(960);
    YMillisecondClock::SetTestTime(51000);
    plugin->SetParameterValue(0, 0.9);
    const YScheduledAutomation* record = plugin->GetAutomation().Find(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->points[1].offset, 960);
    YMillisecondClock::SetTestTime(51025);
    plugin->SetParameterValue(0, 0.4);
    EXPECT_EQ(plugin->GetAutomation().GetActiveCount(), 0);
    EXPECT_NEAR(Applied(), 0.4, 1e-12);
    YMillisecondClock::UseSystemClock();
}

TEST_F(AutomationTest, ImmediateParametersAndJumpToValuesSkipTheRamp)
{
    gain->SetFlag(YParameterBase::kImmediate, true);
    plugin->SetParameterFromHost(100, 0, 0.9);
    EXPECT_NEAR(Applied(), 0.9, 1e-12);
    gain->SetFlag(YParameterBase::kImmediate, false);
    plugin->SetJumpToValues(true);
    plugin->SetParameterFromHost(100, 0, 0.3);
    EXPECT_NEAR(Applied(), 0.3, 1e-12);
    EXPECT_EQ(plugin->GetAutomation().GetActiveCount(), 0);
}

TEST(YParameterOrderDeferralTest, NestedGuardsOrderTheListOnce)
{
    YListPlugin plugin;
    plugin.AddDouble("Gain");
    {
        YParameterOrderDeferral outer(&plugin);
        {
            YParameterOrderDeferral inner(&plugin);
        }
        EXPECT_EQ(plugin.GetRecordCount(), 0);
        EXPECT_NE(plugin.m_setupFlags & YAudioPluginBase::kSetupOrderDeferred, 0);
    }
    EXPECT_EQ(plugin.m_setupFlags & YAudioPluginBase::kSetupOrderDeferred, 0);
    EXPECT_EQ(plugin.GetRecordCount(), 1);
}

TEST_F(AutomationTest, HostRereadsNamesOnlyWhenTheyChanged)
{
    // MD5 of the UTF-8 name "Gain", the only host parameter.
    EXPECT_EQ(plugin->GetParameterNamesDigest(), YString("35D72FA7D84F4AE67D705373D1D44B88"));
    adapter.Take();
    plugin->SetupGUI();
    EXPECT_TRUE(adapter.Take().empty());
    plugin->UpdateParameterNamesIfChanged(true);
    EXPECT_EQ(adapter.Take(), (std::vector<std::string>{"names"}));
    plugin->ClearParameters();
    plugin->AddDouble("Width");
    plugin->UpdateParameterOrder(false);
    plugin->SetupGUI();
    EXPECT_EQ(adapter.Take(), (std::vector<std::string>{"names"}));
    EXPECT_NE(plugin->GetParameterNamesDigest(), YString("35D72FA7D84F4AE67D705373D1D44B88"));
}
