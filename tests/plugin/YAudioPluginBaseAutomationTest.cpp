#include "plugin/YAudioPluginBase.h"

#include "parameters/classes/YParameterInt.h"

#include "platform/time/YMillisecondClock.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "plugin/YParameterOrderDeferral.h"
#include "tests/plugin/detail/YAutomationHost.h"
#include "tests/plugin/detail/YListPlugin.h"
#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

constexpr int32_t kNoOffset = 2147483647;

/// A host's stereo blocks of a steady input, run through an adapter.
class YStereoBlocks
{
public:
    YStereoBlocks(YRecordingAdapter& adapter, int32_t frames)
        : m_adapter(adapter), m_in(frames, 0.125f), m_outL(frames), m_outR(frames)
    {
    }

    void operator()(int32_t blocks)
    {
        for (int32_t b = 0; b < blocks; ++b)
        {
            float* inputs[2] = {m_in.data(), m_in.data()};
            float* outputs[2] = {m_outL.data(), m_outR.data()};
            m_adapter.ProcessAudio(inputs, outputs, static_cast<int32_t>(m_in.size()));
        }
    }

private:
    YRecordingAdapter& m_adapter;
    std::vector<float> m_in, m_outL, m_outR;
};

/// A plug-in with one real-valued host parameter whose applied value is at 0.2, attached to a
/// recording adapter.
class AutomationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        plugin = new YListPlugin;
        gain = &plugin->AddDouble("Gain");
        gain->SetNormalized(0.2);
        adapter.AttachPlugin(plugin, YString("Host"));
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

TEST(YAutomationRoadTest, HostPointsRampSampleAccuratelyAfterBlocksRan)
{
    struct Case
    {
        int32_t offset;
        std::vector<int32_t> subBlocks;
        std::vector<double> applied; ///< the gain at the end of each sub-block
        bool recordKept;
    };
    // 0 -> 0.9 in 128-frame blocks: a point beyond the block is approached linearly (128/300 of
    // the way), a point inside it cuts the block there, a point without offset is reached at the
    // block's end and a point at offset 0 is taken by the block's start.
    const Case cases[] = {
        {300, {128}, {0.9 * 128.0 / 300.0}, true},
        {64, {64, 64}, {0.9, 0.9}, false},
        {32, {32, 96}, {0.9, 0.9}, false},
        {kNoOffset, {128}, {0.9}, false},
        {0, {128}, {0.9}, false},
    };
    for (const Case& c : cases)
    {
        YAutomationHost host;
        host.Run(4);
        host.plugin->SetParameterFromHost(c.offset, host.plugin->GainIndex(), 0.9);
        EXPECT_DOUBLE_EQ(host.Applied(), 0.0) << c.offset;
        host.Run();
        EXPECT_EQ(host.plugin->subBlocks, c.subBlocks) << c.offset;
        ASSERT_EQ(host.plugin->applied.size(), c.applied.size()) << c.offset;
        for (std::size_t i = 0; i < c.applied.size(); ++i)
            EXPECT_NEAR(host.plugin->applied[i], c.applied[i], 1e-12) << c.offset << " " << i;
        EXPECT_EQ(host.plugin->GetAutomation().Find(host.plugin->GainIndex()) != nullptr, c.recordKept) << c.offset;
        // The ramp goes on in the next block: 128 more samples of the way to offset 300.
        host.Run();
        EXPECT_NEAR(host.Applied(), c.recordKept ? 0.9 * 256.0 / 300.0 : 0.9, 1e-12) << c.offset;
    }
}

TEST(YAutomationRoadTest, EditorChangesAreReached20msIntoTheNextBlock)
{
    // 20 ms at 48 kHz is 960 host samples at every oversampling factor: after one block of 128
    // the gain is 128/960 of the way to 0.9.
    for (const int32_t factor : {1, 4})
    {
        YAutomationHost host(128, factor);
        host.Run(4);
        host.plugin->SetParameterValue(host.plugin->GainIndex(), 0.9);
        host.Run();
        EXPECT_NEAR(host.Applied(), 0.9 * 128.0 / 960.0, 1e-9) << factor;
        host.Run(7);
        EXPECT_NEAR(host.Applied(), 0.9, 1e-9) << factor;
    }
    // 1025 ms after the last block no audio flows any more: the change applies at once.
    YMillisecondClock::SetTestTime(50000);
    YAutomationHost host;
    host.Run();
    YMillisecondClock::SetTestTime(51024);
    host.plugin->SetParameterValue(host.plugin->GainIndex(), 0.9);
    EXPECT_EQ(host.plugin->GetAutomation().GetActiveCount(), 1);
    YMillisecondClock::SetTestTime(52049);
    host.plugin->SetParameterValue(host.plugin->GainIndex(), 0.4);
    EXPECT_EQ(host.plugin->GetAutomation().GetActiveCount(), 0);
    EXPECT_NEAR(host.Applied(), 0.4, 1e-12);
    YMillisecondClock::UseSystemClock();
}

TEST(YAutomationRoadTest, ValuesApplyAtOnceWhileNoAudioFlows)
{
    // Before the first block, host and editor changes have nothing to ramp with.
    YAutomationHost host;
    host.plugin->SetParameterFromHost(64, host.plugin->GainIndex(), 0.7);
    EXPECT_NEAR(host.Applied(), 0.7, 1e-12);
    EXPECT_EQ(host.plugin->GetAutomation().GetActiveCount(), 0);
    host.Run();
    EXPECT_EQ(host.plugin->subBlocks, std::vector<int32_t>{128});
}

TEST(YAutomationRoadTest, ValuesApplyAtOnceOnceTheHostStoppedCallingBlocks)
{
    YMillisecondClock::SetTestTime(50000);
    YAutomationHost host;
    host.Run(2);
    const int32_t index = host.plugin->GainIndex();
    // More than 1025 ms without a block: nothing would take a waiting value.
    YMillisecondClock::SetTestTime(51100);
    host.plugin->gain.SetFlag(YParameterBase::kImmediate, true);
    host.plugin->SetParameterFromHost(kNoOffset, index, 0.6);
    EXPECT_NEAR(host.Applied(), 0.6, 1e-12);
    host.plugin->gain.SetFlag(YParameterBase::kImmediate, false);
    host.plugin->SetParameterFromHost(200, index, 0.3);
    EXPECT_NEAR(host.plugin->gain.GetNormalized(), 0.3, 1e-12);
    YMillisecondClock::UseSystemClock();
    // When blocks come again, the point is reached where the host put it.
    host.Run();
    EXPECT_NEAR(host.Applied(), 0.6 - 0.3 * 128.0 / 200.0, 1e-12);
}

TEST(YAutomationRoadTest, TheHostsLatestValueIsNeverReverted)
{
    struct Case
    {
        const char* what;
        int32_t laterOffset; ///< offset of the value sent after the block that met the first one
    };
    // A value that meets a running block waits for the next one; a newer value sent between the
    // blocks (ramped or not) supersedes it instead of being overtaken by it.
    const Case cases[] = {{"ramped", 64}, {"no offset", kNoOffset}, {"at once", 0}};
    for (const Case& c : cases)
    {
        YAutomationHost host;
        host.Run(2);
        const int32_t index = host.plugin->GainIndex();
        host.plugin->duringBlock = [&] {
            host.plugin->duringBlock = nullptr;
            std::thread([&] { host.plugin->SetParameterFromHost(kNoOffset, index, 0.3); }).join();
        };
        host.Run();
        host.plugin->SetParameterFromHost(c.laterOffset, index, 0.8);
        host.Run(2);
        EXPECT_NEAR(host.Applied(), 0.8, 1e-12) << c.what;
        EXPECT_NEAR(host.plugin->gain.GetNormalized(), 0.8, 1e-12) << c.what;
    }
}

TEST(YAutomationRoadTest, AValueAtOffsetZeroDropsEarlierPoints)
{
    YAutomationHost host;
    host.Run(2);
    const int32_t index = host.plugin->GainIndex();
    host.plugin->SetParameterFromHost(200, index, 0.9);
    host.plugin->SetParameterFromHost(0, index, 0.5);
    host.Run();
    EXPECT_NEAR(host.Applied(), 0.5, 1e-12);
    EXPECT_EQ(host.plugin->GetAutomation().GetActiveCount(), 0);
    host.Run();
    EXPECT_NEAR(host.Applied(), 0.5, 1e-12);
}

TEST(YAutomationRoadTest, ValuesOfAHostThreadDuringABlockReachTheNextBlock)
{
    YAutomationHost host;
    host.Run(2);
    const int32_t index = host.plugin->GainIndex();
    host.plugin->duringBlock = [&] {
        host.plugin->duringBlock = nullptr;
        std::thread([&] {
            host.plugin->SetParameterFromHost(kNoOffset, index, 0.55);
            host.plugin->SetParameterFromHost(kNoOffset, index, 0.65);
        }).join();
    };
    host.Run();
    EXPECT_DOUBLE_EQ(host.Applied(), 0.0);
    // The latest value is reached at the end of the next block, ramped across it.
    host.Run();
    EXPECT_NEAR(host.Applied(), 0.65, 1e-12);
    EXPECT_EQ(host.plugin->GetAutomation().GetActiveCount(), 0);
}

TEST(YAutomationRoadTest, AHostThreadSettingValuesNeverMakesABlockDry)
{
    YAutomationHost host(64);
    host.Run();
    const int32_t index = host.plugin->GainIndex();
    std::atomic<bool> stop{false};
    std::thread automation([&] {
        for (int32_t k = 0; !stop.load(); ++k)
            host.plugin->SetParameterFromHost(kNoOffset, index, (k & 1) ? 0.25 : 0.75);
    });
    int32_t dry = 0;
    for (int32_t b = 0; b < 400; ++b)
    {
        host.Run();
        dry += host.LastBlockDry() ? 1 : 0;
    }
    stop = true;
    automation.join();
    EXPECT_EQ(dry, 0);
}

// The host sends a value after audio stopped: the value applies at once, under the processing
// lock, which the host's thread only tries. A block that comes back meanwhile (run from the
// parameter's change) is silent rather than dry, and the blocks after it fade in again.
TEST(YAutomationRoadTest, ABlockThatComesBackIntoAValueAppliedAtOnceIsSilentNotDry)
{
    YAutomationHost host(64);
    host.Run(4);
    host.plugin->StallAudio();
    ASSERT_FALSE(host.plugin->IsAudioFlowing());
    struct BlockInside : YEventListener
    {
        YAutomationHost* host;
        int32_t blocks = 0;
        int64_t loud = 0;
        void OnChanged(const YParameterEventArgs&)
        {
            std::thread([&] {
                if (YTryLock(host->plugin->GetProcessingLock()).Held())
                    return;
                ++blocks;
                host->Run();
                for (const std::vector<float>& channel : host->out)
                    loud += std::count_if(channel.begin(), channel.end(), [](float x) { return x != 0.0f; });
            }).join();
        }
    } inside;
    inside.host = &host;
    host.plugin->gain.ChangedEvent().AddListener(&inside, &BlockInside::OnChanged);
    std::thread([&] { host.plugin->SetParameterFromHost(0, host.plugin->GainIndex(), 0.5); }).join();
    ASSERT_EQ(inside.blocks, 1);
    EXPECT_EQ(inside.loud, 0) << "the block that met the value passed its input dry";
    EXPECT_NEAR(host.plugin->gain.GetAppliedNormalized(), 0.5, 1e-12);
    // A fade of 2.5 ms, then the plug-in's doubled input.
    host.Run(4);
    for (const std::vector<float>& channel : host.out)
        for (const float x : channel)
            ASSERT_EQ(x, 0.25f);
}

// A host value that arrives while a state loads is newer than the state: the block after the load
// applies it.
TEST(YAutomationRoadTest, AValueSentDuringAStateLoadIsAppliedAfterIt)
{
    YAutomationHost source;
    source.plugin->SetParameterFromHost(0, source.plugin->GainIndex(), 0.4);
    const std::string chunk = SaveChunk(source.adapter);

    YAutomationHost host;
    host.Run(2);
    const int32_t index = host.plugin->GainIndex();
    host.plugin->duringLoad = [&] {
        std::thread([&] { host.plugin->SetParameterFromHost(kNoOffset, index, 0.9); }).join();
    };
    ASSERT_TRUE(LoadChunk(host.adapter, chunk));
    host.plugin->duringLoad = nullptr;
    EXPECT_NEAR(host.plugin->gain.GetNormalized(), 0.4, 1e-12) << "the load's value, until the next block";
    host.Run(2);
    EXPECT_NEAR(host.plugin->gain.GetNormalized(), 0.9, 1e-12);
    EXPECT_NEAR(host.Applied(), 0.9, 1e-12);
}

TEST(YAutomationRoadTest, TheBlockAfterAStateLoadJumpsToItsValues)
{
    YAutomationHost source;
    const std::string chunk = SaveChunk(source.adapter);
    YAutomationHost host;
    host.Run(2);
    ASSERT_TRUE(LoadChunk(host.adapter, chunk));
    // An editor move right after the load is not ramped over 20 ms: the next block starts there.
    host.plugin->SetParameterValue(host.plugin->GainIndex(), 0.9);
    host.Run();
    ASSERT_EQ(host.plugin->applied.size(), 1u);
    EXPECT_NEAR(host.plugin->applied[0], 0.9, 1e-12);
    EXPECT_EQ(host.plugin->GetAutomation().GetActiveCount(), 0);
    // Later moves ramp again.
    host.plugin->SetParameterValue(host.plugin->GainIndex(), 0.0);
    host.Run();
    EXPECT_NEAR(host.Applied(), 0.9 - 0.9 * 128.0 / 960.0, 1e-9);
}

TEST(YAutomationRoadTest, SetUpKeepsPendingValuesAndJumpsToTheNextOnes)
{
    YAutomationHost host;
    host.Run(2);
    const int32_t index = host.plugin->GainIndex();
    // A point half-way reached when the host sets the plug-in up again: processing takes the
    // value the parameter shows.
    host.plugin->SetParameterFromHost(300, index, 0.9);
    host.Run();
    host.adapter.SetupPlugin(false);
    EXPECT_NEAR(host.Applied(), 0.9, 1e-12);
    EXPECT_NEAR(host.plugin->gain.GetNormalized(), 0.9, 1e-12);
    host.Run();
    EXPECT_NEAR(host.Applied(), 0.9, 1e-12);
    // Between a set-up and the next block a host value applies without a ramp: the block is not
    // cut and starts at the value.
    host.adapter.SetupPlugin(false);
    host.plugin->SetParameterFromHost(64, index, 0.2);
    host.Run();
    EXPECT_EQ(host.plugin->subBlocks, std::vector<int32_t>{128});
    EXPECT_NEAR(host.plugin->applied[0], 0.2, 1e-12);
    // The block cleared the jump: the next value ramps again.
    host.plugin->SetParameterFromHost(64, index, 0.6);
    host.Run();
    EXPECT_EQ(host.plugin->subBlocks, (std::vector<int32_t>{64, 64}));
}

TEST_F(AutomationTest, OutOfRangeIndicesAndNaNAreIgnored)
{
    plugin->SetParameterFromHost(10, 1, 0.9);
    plugin->SetParameterFromHost(10, -1, 0.9);
    plugin->SetParameterFromHost(10, 0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(gain->GetNormalized(), 0.2);
    EXPECT_EQ(plugin->GetAutomation().GetActiveCount(), 0);
}

TEST_F(AutomationTest, ImmediateParametersSkipTheRamp)
{
    adapter.SetSampleRate(48000.0);
    adapter.SetChannelCounts(2, 2);
    adapter.SetupPlugin(false);
    gain->SetFlag(YParameterBase::kImmediate, true);
    plugin->SetParameterFromHost(100, 0, 0.9);
    EXPECT_NEAR(Applied(), 0.9, 1e-12);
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

namespace
{

/// Counts a parameter's changed steps.
class ChangeCounter : public YEventListener
{
public:
    void OnEvent(YParameterEventArgs&) { ++count; }
    int32_t count = 0;
};

/// A plug-in of the automation tests with a stepped host parameter beside "Gain": integer and
/// choice parameters have no applied value of their own, their changed step is all there is.
class StepPlugin : public YAutomationPlugin
{
public:
    StepPlugin()
    {
        steps.SetNames(this, YString("Steps"), YString("Steps"), YString());
        steps.ChangedEvent().AddListener(&changes, &ChangeCounter::OnEvent);
    }

    YParameterInt steps{YValueReference<int32_t>(0), 0, 10};
    ChangeCounter changes;
};

} // namespace

TEST(YAutomationRoadTest, HostChangesOfAnIntegerParameterRunItsChangedStep)
{
    constexpr int32_t kFrames = 128;
    // Offsets inside and beyond the block, none, and 0, while audio flows; and before any block.
    for (const int32_t offset : {64, 300, kNoOffset, 0, -1})
    {
        YRecordingAdapter adapter;
        auto* plugin = new StepPlugin;
        adapter.AttachStereo(plugin);
        YStereoBlocks run(adapter, kFrames);
        const int32_t index = plugin->FindParameter(YString("Steps"));
        ASSERT_GE(index, 0);
        if (offset >= 0)
            run(4);
        plugin->changes.count = 0;
        plugin->SetParameterFromHost(offset >= 0 ? offset : 0, index, 0.7);
        run(3);
        EXPECT_EQ(plugin->steps.Value().Get(), 7) << offset;
        // The changed step runs (once per sub-block the point's record lives, for a ramp).
        EXPECT_GE(plugin->changes.count, 1) << offset;
    }
}

namespace
{

/// Runs a host thread's calls to their end from a parameter's changed step: the block applying
/// the value is held up there, as a loaded machine preempts it.
class HostThreadAtChange : public YEventListener
{
public:
    void OnEvent(YParameterEventArgs&)
    {
        if (!calls)
            return;
        const std::function<void()> run = std::move(calls);
        calls = nullptr;
        std::thread(run).join();
    }
    std::function<void()> calls;
};

/// A plug-in of the automation tests with an immediate host parameter beside "Gain".
class ImmediatePlugin : public YAutomationPlugin
{
public:
    ImmediatePlugin()
    {
        mode.Init(this, YString("Mode"), YString(), YString());
        mode.SetFlag(YParameterBase::kImmediate, true);
        mode.ChangedEvent().AddListener(&atChange, &HostThreadAtChange::OnEvent);
    }

    YParameterDouble mode;
    HostThreadAtChange atChange;
};

} // namespace

TEST(YAutomationRoadTest, AHostValueSetWhileABlockAppliesTheWaitingOnesIsKept)
{
    // A value of a host thread that meets the block applying the values waiting for it waits
    // for the next block; a host reading it back meanwhile sees it.
    constexpr int32_t kFrames = 128;
    YRecordingAdapter adapter;
    auto* plugin = new ImmediatePlugin;
    adapter.AttachStereo(plugin);
    YStereoBlocks run(adapter, kFrames);
    const int32_t gain = plugin->GainIndex();
    const int32_t mode = plugin->GetParameterIndex(&plugin->mode);
    ASSERT_GE(gain, 0);
    ASSERT_GE(mode, 0);
    ASSERT_LT(std::max(gain, mode), plugin->GetHostParameterCount());
    run(4);
    double readBack = -1.0;
    plugin->atChange.calls = [&] {
        plugin->SetParameterFromHost(kNoOffset, gain, 0.75);
        plugin->GetWaitingHostValue(gain, readBack);
    };
    // Audio flows: the immediate value waits in its slot, and the next block applies it.
    plugin->SetParameterFromHost(kNoOffset, mode, 0.5);
    run(1);
    EXPECT_DOUBLE_EQ(plugin->mode.GetNormalized(), 0.5);
    EXPECT_DOUBLE_EQ(readBack, 0.75);
    run(2);
    EXPECT_NEAR(plugin->gain.GetAppliedNormalized(), 0.75, 1e-12);
}

TEST(YAutomationRoadTest, RampsBeyondTheRecordsAtHandApplyAtOnceUntilTheTimerMakesMore)
{
    // A plug-in starts with a few automation records; a block whose host points need more takes
    // the others at once, without a heap call, and the interface's timer makes the records for
    // the next such block, which ramps them all.
    constexpr int32_t kFrames = 128;
    constexpr int32_t kParameters = 40;
    constexpr int32_t kAtHand = YAudioPluginBase::kAutomationRecordsAtStart;
    static_assert(kAtHand < kParameters);
    YRecordingAdapter adapter;
    auto* plugin = new YListPlugin;
    std::vector<YParameterDouble*> parameters;
    for (int32_t i = 0; i < kParameters; ++i)
    {
        const std::string name = std::string("P").append(std::to_string(i));
        parameters.push_back(&plugin->AddDouble(name.c_str()));
    }
    adapter.AttachStereo(plugin);
    YStereoBlocks run(adapter, kFrames);
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < kParameters; ++i)
    {
        indices.push_back(plugin->FindParameter(YString(std::string("P").append(std::to_string(i)).c_str())));
        ASSERT_GE(indices.back(), 0);
    }
    run(4);
    // Every parameter from its value toward `to` at offset 300, as a host's audio thread passes
    // the points before the block; the block then goes 128/300 of the way.
    const auto automate = [&](double from, double to) {
        const YAllocationCounter counter;
        for (int32_t i = 0; i < kParameters; ++i)
            plugin->SetParameterFromHost(300, indices[static_cast<std::size_t>(i)], to);
        run(1);
        EXPECT_EQ(counter.HeapCalls(), 0) << from << " -> " << to;
        const double ramped = from + (to - from) * 128.0 / 300.0;
        int32_t ramping = 0;
        int32_t atOnce = 0;
        for (const YParameterDouble* p : parameters)
        {
            const double applied = p->GetAppliedNormalized();
            if (std::fabs(applied - ramped) < 1e-9)
                ++ramping;
            else if (std::fabs(applied - to) < 1e-12)
                ++atOnce;
        }
        return std::pair<int32_t, int32_t>{ramping, atOnce};
    };
    const std::pair<int32_t, int32_t> first = automate(0.0, 0.9);
    EXPECT_EQ(first.first, kAtHand);
    EXPECT_EQ(first.second, kParameters - kAtHand);
    run(2); // the ramps reach their points
    adapter.OnTimer();
    const std::pair<int32_t, int32_t> second = automate(0.9, 0.1);
    EXPECT_EQ(second.first, kParameters);
    EXPECT_EQ(second.second, 0);
}
