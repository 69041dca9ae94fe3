#include "tests/detail/YAllocationCounter.h"
#include "tests/plugins/modular/detail/YModularTestHost.h"
#include "tests/support/YLockHolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace YModularTestModules;
using Processor = YAudioPluginModular::Processor;

namespace
{

/// A state record of a modular plug-in as a hosting plug-in keeps it: sized, laid out in
/// memory of its own and released again.
class LaidOutRecord
{
public:
    explicit LaidOutRecord(YAudioPluginModular& plugin)
        : m_size(plugin.StateSize(nullptr)), m_memory(static_cast<std::size_t>(m_size + 7) / 8, ~uint64_t{0})
    {
        EXPECT_EQ(plugin.StateSize(m_memory.data()), m_size);
    }
    ~LaidOutRecord() { YAudioPluginModular::ReleaseStateRecord(m_memory.data()); }
    LaidOutRecord(const LaidOutRecord&) = delete;
    LaidOutRecord& operator=(const LaidOutRecord&) = delete;

    void* Data() noexcept { return m_memory.data(); }
    int32_t Size() const noexcept { return m_size; }
    YModularStateRecord& Head() noexcept { return *static_cast<YModularStateRecord*>(Data()); }
    YStateSubRecord& Sub(int32_t i) noexcept { return *Head().SubRecord(i); }
    StateGain::Record& GainRecord(int32_t i) noexcept { return reinterpret_cast<StateGain::Record&>(Sub(i)); }

private:
    int32_t m_size;
    std::vector<uint64_t> m_memory;
};

YMIDINoteEvent Note(int8_t note, double velocity)
{
    YMIDINoteEvent event;
    event.note = note;
    event.value = velocity;
    event.kind = YMIDINoteEvent::kNoteOn;
    return event;
}

/// One block of a record from the host's current inputs into its outputs, as a hosting
/// plug-in runs it.
int32_t RunState(YModularTestHost& host, void* record, bool ownBuffers, double value = 0.0)
{
    float* inputs[4] = {host.in[0].data(), host.in[1].data(), host.side[0].data(), host.side[1].data()};
    float* outputs[2] = {host.out[0].data(), host.out[1].data()};
    return host.plugin->StateProcess(value, record, inputs, outputs, host.blockFrames, ownBuffers);
}

StateGain& StateGainOf(Processor& processor)
{
    return YTestModular::ModuleOf<StateGain>(processor);
}

} // namespace

TEST(YAudioPluginModularStateTest, ARecordHoldsOneSubRecordPerRunningProcessorBehindItsHead)
{
    YModularTestHost host([](YTestModular& m) {
        m.Put(0, 0, "Gain");
        m.Put(0, 1, "StateGain");
        m.Put(2, 0, "StateGain");
        m.m_columnOutputEnabled[2] = 0;
    });
    YTestModular& m = *host.plugin;
    ASSERT_EQ(m.GetProcessorCount(), 2) << "the unheard column does not run";
    // The head, two offsets, a module without a record of its own and one that asks for 120.
    EXPECT_EQ(m.StateSize(nullptr), 72 + 8 + 40 + 120);

    LaidOutRecord record(m);
    YModularStateRecord& head = record.Head();
    EXPECT_EQ(head.head.owner, &m);
    EXPECT_EQ(head.routingGeneration, m.GetRoutingGeneration());
    EXPECT_EQ(head.processorCount, 2);
    EXPECT_EQ(head.offsets[0], 80);
    EXPECT_EQ(head.offsets[1], 120);
    EXPECT_EQ(record.Sub(0).owner, m.GetCell(0, 0)->m_plugin.get());
    EXPECT_NE(record.Sub(0).kind, &StateGain::kKind);
    EXPECT_EQ(record.Sub(0).participates, 0);
    EXPECT_EQ(record.Sub(1).owner, m.GetCell(0, 1)->m_plugin.get());
    EXPECT_EQ(record.Sub(1).kind, &StateGain::kKind) << "laid out by the module itself";
    EXPECT_EQ(record.GainRecord(1).factor, 1.0);
}

TEST(YAudioPluginModularStateTest, EveryPartOfARecordStartsOnEightBytes)
{
    // Three offsets end the table on 84 bytes: the first sub-record starts on 88.
    YModularTestHost host([](YTestModular& m) {
        for (int32_t row = 0; row < 3; ++row)
            m.Put(0, row, "StateGain");
    });
    LaidOutRecord record(*host.plugin);
    EXPECT_EQ(record.Size(), 88 + 3 * 120);
    const std::vector<int32_t> offsets(record.Head().offsets, record.Head().offsets + 3);
    EXPECT_EQ(offsets, (std::vector<int32_t>{88, 208, 328}));
}

TEST(YAudioPluginModularStateTest, ARecordsBlockScalesByEveryModuleThatTakesPart)
{
    // Column 0: two modules, the second only for notes up to 59; column 1 in parallel. The
    // columns' outputs are summed.
    YModularTestHost host([](YTestModular& m) {
        m.Put(0, 0, "StateGain");
        m.Put(0, 1, "StateGain").m_noteMax = 59;
        m.Put(1, 0, "StateGain");
    });
    YTestModular& m = *host.plugin;
    LaidOutRecord record(m);
    host.Level(0.8f);

    struct Case
    {
        int8_t note;
        double velocity;
        bool ownBuffers;
        float expected;
    };
    const Case cases[] = {
        {64, 0.5, true, 0.8f * 0.5f + 0.8f * 0.5f},
        {64, 0.5, false, 0.8f * 0.5f + 0.8f * 0.5f},
        {40, 0.5, true, 0.8f * 0.25f + 0.8f * 0.5f},
        {40, 0.25, false, 0.8f * 0.0625f + 0.8f * 0.25f},
        // Every module declines a run of velocity 0: each column passes its input on.
        {40, 0.0, true, 0.8f + 0.8f},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(m.StateBegin(Note(c.note, c.velocity), record.Data()));
        EXPECT_EQ(RunState(host, record.Data(), c.ownBuffers, 0.3), 0);
        EXPECT_FLOAT_EQ(host.out[0][0], c.expected) << int(c.note) << " " << c.velocity;
        EXPECT_FLOAT_EQ(host.out[1][255], c.expected);
    }
    EXPECT_EQ(record.Sub(1).participates, 0) << "declined by the module";
    StateGain& top = StateGainOf(*m.GetCell(0, 0));
    EXPECT_EQ(top.lastValue, 0.3);
    EXPECT_FALSE(top.lastOwnBuffers);

    // The plug-in's own blocks are not touched by the records': its modules pass their input.
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][7], 0.8f + 0.8f);
}

TEST(YAudioPluginModularStateTest, BypassMuteAndModulesWithoutTheRoad)
{
    Processor* scaler = nullptr;
    Processor* plain = nullptr;
    YModularTestHost host([&](YTestModular& m) {
        scaler = &m.Put(0, 0, "StateGain");
        plain = &m.Put(0, 1, "Gain");
    });
    YTestModular& m = *host.plugin;
    LaidOutRecord record(m);
    host.Level(0.5f);
    ASSERT_TRUE(m.StateBegin(Note(60, 0.5), record.Data()));
    EXPECT_EQ(RunState(host, record.Data(), true), 3) << "the plain module does not handle records";

    plain->m_plugin->SetBypass(true);
    EXPECT_EQ(RunState(host, record.Data(), true), 0);
    EXPECT_FLOAT_EQ(host.out[0][3], 0.25f) << "a bypassed module passes its input";
    plain->m_dwb = 1;
    host.out[0].assign(host.out[0].size(), 9.0f);
    EXPECT_EQ(RunState(host, record.Data(), true), 0);
    EXPECT_FLOAT_EQ(host.out[0][3], 0.25f) << "a skipped module leaves its input in the column";

    scaler->m_mute = 1;
    EXPECT_EQ(RunState(host, record.Data(), false), 0);
    EXPECT_FLOAT_EQ(host.out[0][3], 0.0f);
    EXPECT_FLOAT_EQ(host.out[1][200], 0.0f);
}

TEST(YAudioPluginModularStateTest, AModuleThatFailsLeavesSilenceAndTheOthersRun)
{
    // Two parallel columns summed: the failing module's column must not replay its last block.
    Processor* failing = nullptr;
    YModularTestHost host([&](YTestModular& m) {
        failing = &m.Put(0, 0, "StateGain");
        m.Put(1, 0, "StateGain");
    });
    YTestModular& m = *host.plugin;
    LaidOutRecord record(m);
    host.Level(0.8f);
    for (const bool ownBuffers : {true, false})
    {
        StateGainOf(*failing).throwOnState = false;
        ASSERT_TRUE(m.StateBegin(Note(60, 0.5), record.Data()));
        ASSERT_EQ(RunState(host, record.Data(), ownBuffers), 0);
        ASSERT_FLOAT_EQ(host.out[0][0], 0.8f);

        StateGainOf(*failing).throwOnState = true;
        EXPECT_EQ(RunState(host, record.Data(), ownBuffers), 0) << "a failed module still answers done";
        for (const std::size_t i : {std::size_t{0}, std::size_t{255}})
        {
            EXPECT_FLOAT_EQ(host.out[0][i], 0.4f) << ownBuffers << " only the other column is heard";
            EXPECT_FLOAT_EQ(host.out[1][i], 0.4f) << ownBuffers;
        }
    }
}

TEST(YAudioPluginModularStateTest, ARecordLaidOutBeforeTheLastRebuildIsNotHandled)
{
    YModularTestHost host([](YTestModular& m) {
        m.Put(0, 0, "StateGain");
        m.Put(0, 1, "StateGain");
    });
    YTestModular& m = *host.plugin;
    LaidOutRecord record(m);
    ASSERT_TRUE(m.StateBegin(Note(60, 0.5), record.Data()));

    // The host switches the second module off; the next block reroutes.
    host.SetHostParameter("StateGain 2 - Enabled", 0.0);
    host.Level(0.5f);
    host.Run();
    ASSERT_EQ(m.GetProcessorCount(), 1);
    host.out[0].assign(host.out[0].size(), 9.0f);
    EXPECT_FALSE(m.StateBegin(Note(60, 0.5), record.Data()));
    EXPECT_EQ(RunState(host, record.Data(), true), 3);
    EXPECT_EQ(host.out[0][0], 9.0f) << "nothing touched";

    LaidOutRecord fresh(m);
    ASSERT_TRUE(m.StateBegin(Note(60, 0.5), fresh.Data()));
    EXPECT_EQ(RunState(host, fresh.Data(), true), 0);
    EXPECT_FLOAT_EQ(host.out[0][0], 0.25f);
}

TEST(YAudioPluginModularStateTest, ABusyModuleNeverHoldsUpTheRecord)
{
    Processor* scaler = nullptr;
    YModularTestHost host([&](YTestModular& m) { scaler = &m.Put(0, 0, "StateGain"); });
    YTestModular& m = *host.plugin;
    YLock& busy = scaler->m_plugin->GetProcessingLock();
    host.Level(0.5f);
    {
        YLockHolder holder(busy);
        LaidOutRecord stale(m);
        EXPECT_NE(stale.Head().routingGeneration, m.GetRoutingGeneration()) << "laid out without the module";
        EXPECT_EQ(RunState(host, stale.Data(), true), 3);
    }
    LaidOutRecord record(m);
    {
        YLockHolder holder(busy);
        EXPECT_FALSE(m.StateBegin(Note(60, 0.5), record.Data()));
    }
    ASSERT_TRUE(m.StateBegin(Note(60, 0.5), record.Data()));
    YLockHolder holder(busy);
    EXPECT_EQ(RunState(host, record.Data(), true), 0);
    EXPECT_FLOAT_EQ(host.out[0][0], 0.0f) << "the busy module's block is silent";
}

TEST(YAudioPluginModularStateTest, CallsNoticesAndUpdatesReachTheModulesInOrder)
{
    YModularTestHost host([](YTestModular& m) {
        m.Put(0, 0, "StateGain");
        m.Put(0, 1, "StateGain").m_midiChannel = 2;
    });
    YTestModular& m = *host.plugin;
    LaidOutRecord record(m);
    ASSERT_TRUE(m.StateBegin(Note(60, 0.5), record.Data())) << "channel 1: only the first takes part";
    m.StateCall1(Note(60, 0.5), record.Data());
    m.StateCall2(Note(60, 0.5), record.Data());
    m.StateCall3(Note(60, 0.5), record.Data());
    m.StateCall3(Note(60, 0.5), record.Data());
    m.StateCall4(Note(60, 0.5), record.Data());
    const std::vector<int32_t> first(record.GainRecord(0).calls, record.GainRecord(0).calls + 4);
    const std::vector<int32_t> second(record.GainRecord(1).calls, record.GainRecord(1).calls + 4);
    EXPECT_EQ(first, (std::vector<int32_t>{1, 1, 2, 1}));
    EXPECT_EQ(second, (std::vector<int32_t>{0, 0, 0, 0}));

    m.StateNotify(11);
    m.UpdateIfChanged();
    for (int32_t row = 0; row < 2; ++row)
    {
        StateGain& module = StateGainOf(*m.GetCell(0, row));
        EXPECT_EQ(module.notices, std::vector<int32_t>{11}) << row;
        EXPECT_EQ(module.updates, 1) << row;
    }
}

TEST(YAudioPluginModularStateTest, ARecordsBlockThroughEightProcessorsAllocatesNothing)
{
    YModularTestHost host([](YTestModular& m) {
        for (int32_t row = 0; row < 7; ++row)
            m.Put(0, row, "StateGain");
        m.Put(1, 0, "StateGain");
    });
    YTestModular& m = *host.plugin;
    ASSERT_EQ(m.GetProcessorCount(), 8);
    LaidOutRecord record(m);
    host.Level(1.0f);
    ASSERT_TRUE(m.StateBegin(Note(60, 0.5), record.Data()));
    ASSERT_EQ(RunState(host, record.Data(), true), 0);

    YAllocationCounter counter;
    for (int32_t block = 0; block < 10; ++block)
    {
        m.StateBegin(Note(60, 0.5), record.Data());
        m.StateCall1(Note(60, 0.5), record.Data());
        RunState(host, record.Data(), block % 2 == 0);
    }
    EXPECT_EQ(counter.HeapCalls(), 0);
    EXPECT_FLOAT_EQ(host.out[0][100], std::pow(0.5f, 7.0f) + 0.5f);
}
