#include "tests/detail/YAllocationCounter.h"
#include "tests/plugins/modular/detail/YModularTestHost.h"
#include "tests/support/YLockHolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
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
    YModuleStateSnapshot& Head() noexcept { return *static_cast<YModuleStateSnapshot*>(Data()); }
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
    return host.plugin->ProcessVoice(value, record, inputs, outputs, host.blockFrames, ownBuffers);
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
    YModuleStateSnapshot& head = record.Head();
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
        // A set-up or a load of the module holds its event lock too.
        YLockHolder holder(busy);
        YLockHolder events(scaler->m_plugin->GetEventLock());
        LaidOutRecord stale(m);
        EXPECT_NE(stale.Head().routingGeneration, m.GetRoutingGeneration()) << "laid out without the module";
        EXPECT_EQ(RunState(host, stale.Data(), true), 3);
    }
    {
        // The module's block holds only its processing lock: the layout goes on beside it.
        YLockHolder holder(busy);
        LaidOutRecord beside(m);
        EXPECT_EQ(beside.Head().routingGeneration, m.GetRoutingGeneration()) << "laid out beside the block";
        EXPECT_EQ(beside.Sub(0).kind, &StateGain::kKind);
    }
    LaidOutRecord record(m);
    {
        YLockHolder holder(busy);
        EXPECT_FALSE(m.StateBegin(Note(60, 0.5), record.Data()));
    }
    ASSERT_TRUE(m.StateBegin(Note(60, 0.5), record.Data()));
    {
        // A thread scheduling on the module holds its event lock: the block is processed all the
        // same.
        YLockHolder scheduler(scaler->m_plugin->GetEventLock());
        EXPECT_EQ(RunState(host, record.Data(), true), 0);
        EXPECT_FLOAT_EQ(host.out[0][0], 0.25f) << "the module's block runs";
    }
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

namespace
{

/// A grid of eight processors whose rows carry latency into parallel columns, with sends,
/// meters, a column fed by the main input across two aligned rows, the side chain, and a skipped
/// processor that ends an aligned row. Every module runs the same on both roads.
void BuildAlignedGrid(YTestModular& m)
{
    const auto gain = [&m](int32_t column, int32_t row, double factor) -> Processor& {
        Processor& p = m.Put(column, row, "RoadGain");
        YTestModular::ModuleOf<RoadGain>(p).m_factor.SetBoth(factor);
        return p;
    };
    m.Put(0, 0, "RoadDelay 64");
    Processor& half = gain(1, 0, 0.5);
    half.m_feedbackChannel = 3;
    half.m_feedbackGain = 0.5;
    gain(0, 1, 2.0);
    Processor& delayed = m.Put(1, 1, "RoadDelay 16");
    delayed.m_feedbackChannel = 2;
    Processor& skipped = gain(4, 1, 3.0);
    skipped.m_dwb = 1;
    skipped.m_plugin->SetBypass(true);
    gain(2, 2, 0.25);
    Processor& side = gain(3, 2, 1.5);
    side.m_feedbackChannel = 2;
    side.m_feedbackGain = 0.25;
    gain(0, 3, 0.75);
}

/// A signal no two channels or blocks share: a fixed pseudo-random sequence per channel.
void FillSignal(YModularTestHost& host, int32_t block)
{
    std::vector<float>* channels[4] = {&host.in[0], &host.in[1], &host.side[0], &host.side[1]};
    for (int32_t c = 0; c < 4; ++c)
    {
        uint32_t seed = 0x9e3779b9u * static_cast<uint32_t>(block * 4 + c + 1);
        for (float& x : *channels[c])
        {
            seed = seed * 1664525u + 1013904223u;
            x = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        }
    }
}

/// Everything a block leaves that the two roads must agree on: the output, the send channels
/// and every processor's four meters.
struct BlockTrace
{
    std::vector<float> out[2];
    std::vector<std::vector<float>> sends;
    std::vector<double> meters;

    explicit BlockTrace(YModularTestHost& host)
    {
        out[0] = host.out[0];
        out[1] = host.out[1];
        for (const YSendChannel& send : host.plugin->GetSendTable())
            for (int32_t k = 0; k < send.channelCount; ++k)
            {
                const float* data = send.buffers[static_cast<std::size_t>(k)].Data();
                sends.emplace_back(data, data + send.frameCount);
            }
        for (int32_t i = 0; i < host.plugin->GetProcessorCount(); ++i)
        {
            auto& p = static_cast<Processor&>(*host.plugin->GetProcessor(i));
            for (YParameterDouble* meter : {&p.m_meterIn, &p.m_meterInDB, &p.m_meterOut, &p.m_meterOutDB})
                meters.push_back(meter->Value().Get());
        }
    }
};

} // namespace

TEST(YAudioPluginModularStateTest, BothRoadsGiveTheSameSamplesSendsAndMetersWithAlignedRows)
{
    for (const bool ownBuffers : {true, false})
        for (const int32_t frames : {256, 37})
        {
            YModularTestHost normal(BuildAlignedGrid, frames);
            YModularTestHost state(BuildAlignedGrid, frames);
            ASSERT_EQ(normal.plugin->GetProcessorCount(), 8);
            EXPECT_EQ(normal.adapter.m_reportedLatency, 80) << "each row's largest latency, summed";
            ASSERT_EQ(state.plugin->GetLatency(), 80);
            LaidOutRecord record(*state.plugin);
            ASSERT_TRUE(state.plugin->StateBegin(Note(60, 1.0), record.Data()));

            // Enough blocks for the delayed columns to be heard, and for the record's delay
            // lines to run on across blocks.
            const int32_t blocks = 2 + 160 / frames;
            for (int32_t b = 0; b < blocks; ++b)
            {
                FillSignal(normal, b);
                FillSignal(state, b);
                normal.Run();
                int64_t heapCalls = 0;
                {
                    YAllocationCounter counter;
                    state.plugin->UpdateIfChanged();
                    ASSERT_EQ(RunState(state, record.Data(), ownBuffers), 0);
                    heapCalls = counter.HeapCalls();
                }
                const BlockTrace expected(normal);
                const BlockTrace got(state);
                const std::string where = std::to_string(frames) + " frames, block " + std::to_string(b) +
                                          (ownBuffers ? ", own buffers" : ", plug-in buffers");
                ASSERT_EQ(got.out[0], expected.out[0]) << where;
                ASSERT_EQ(got.out[1], expected.out[1]) << where;
                ASSERT_EQ(got.sends, expected.sends) << where;
                ASSERT_EQ(got.meters, expected.meters) << where;
                if (b >= 1)
                {
                    EXPECT_EQ(heapCalls, 0) << where << ": once warm, a record's block never allocates";
                }
            }
            // Column 2's input reaches the output through both rows' alignment: the quarter of
            // the main input, 80 samples late, is part of what both roads give.
            EXPECT_NE(normal.out[0][static_cast<std::size_t>(frames - 1)], 0.0f);
        }
}

TEST(YAudioPluginModularStateTest, ARecordsAlignedRowsKeepTheirOwnDelayLines)
{
    // Two records and the plug-in's own blocks interleaved, each with an impulse of its own:
    // every one delays both columns by 64 samples as if it ran alone.
    YModularTestHost host([](YTestModular& m) {
        m.Put(0, 0, "RoadDelay 64");
        m.Put(1, 0, "RoadGain");
    });
    YTestModular& m = *host.plugin;
    LaidOutRecord first(m);
    LaidOutRecord second(m);
    ASSERT_TRUE(m.StateBegin(Note(60, 1.0), first.Data()));
    ASSERT_TRUE(m.StateBegin(Note(60, 1.0), second.Data()));
    // Left output of one block with an impulse at sample at (none when at is negative).
    const auto block = [&](int32_t at, const std::function<void()>& run) {
        host.Level(0.0f);
        if (at >= 0)
            host.in[0][static_cast<std::size_t>(at)] = host.in[1][static_cast<std::size_t>(at)] = 1.0f;
        run();
        return host.out[0];
    };
    const auto own = [&] { host.Run(); };
    const auto record = [&](LaidOutRecord& r, bool ownBuffers) {
        return [&r, &host, ownBuffers] { ASSERT_EQ(RunState(host, r.Data(), ownBuffers), 0); };
    };
    const auto impulseAt = [](int32_t at) {
        std::vector<float> expected(256, 0.0f);
        if (at >= 0)
            expected[static_cast<std::size_t>(at)] = 2.0f;
        return expected;
    };
    EXPECT_EQ(block(10, own), impulseAt(74));
    EXPECT_EQ(block(30, record(first, true)), impulseAt(94));
    EXPECT_EQ(block(200, record(second, false)), impulseAt(-1));
    EXPECT_EQ(block(-1, own), impulseAt(-1));
    EXPECT_EQ(block(-1, record(first, true)), impulseAt(-1));
    EXPECT_EQ(block(-1, record(second, false)), impulseAt(8)) << "the late impulse runs on into the next block";
}

TEST(YAudioPluginModularStateTest, ReleasingARecordEndsEverySubRecordByItsKind)
{
    // A delay's sub-record, and a nested modular plug-in's record with column buffers of its
    // own: releasing the outer record ends both, even once the modules are gone.
    YModularTestHost host([](YTestModular& m) {
        m.Put(0, 0, "RoadDelay 16");
        m.Put(0, 1, "Nested");
    });
    YTestModular& m = *host.plugin;
    ASSERT_EQ(m.GetProcessorCount(), 2);
    const int32_t before = RoadDelay::s_released;
    {
        LaidOutRecord record(m);
        EXPECT_EQ(record.Head().laidOutCount, 2);
        auto& nested = reinterpret_cast<YModuleStateSnapshot&>(record.Sub(1));
        EXPECT_NE(nested.stateBuffers, nullptr) << "the nested plug-in laid out a record of its own";
        m.RemoveAllProcessors();
    }
    EXPECT_EQ(RoadDelay::s_released, before + 1);
}
