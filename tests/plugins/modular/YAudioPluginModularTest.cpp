#include "tests/plugins/modular/detail/YModularTestHost.h"
#include "foundation/core/YScopedLock.h"
#include "runtime/events/YEventQueue.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace YModularTestModules;
using Processor = YAudioPluginModular::Processor;

namespace
{

/// The index of the largest sample and the sample itself.
std::pair<int32_t, float> Peak(const std::vector<float>& signal)
{
    int32_t at = 0;
    for (int32_t i = 1; i < static_cast<int32_t>(signal.size()); ++i)
        if (std::fabs(signal[static_cast<std::size_t>(i)]) > std::fabs(signal[static_cast<std::size_t>(at)]))
            at = i;
    return {at, signal[static_cast<std::size_t>(at)]};
}

/// The meters whose GUI update arrived, in order.
class MeterRecorder : public YEventListener
{
public:
    void OnUpdate(YParameterEventArgs& args) { updated.push_back(args.parameter); }
    std::vector<YParameterBase*> updated;
};

void SetFactor(Processor& processor, double factor)
{
    YTestModular::ModuleOf<Gain>(processor).m_factor.SetBoth(factor);
}

} // namespace

TEST(YAudioPluginModularTest, EmptyGridCopiesTheMainInput)
{
    YModularTestHost host(nullptr);
    host.Level(0.25f);
    host.side[0].assign(256, 0.5f);
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][10], 0.25f);
    EXPECT_FLOAT_EQ(host.out[1][255], 0.25f);
    EXPECT_EQ(host.plugin->GetColumnCount(), 6);
    EXPECT_EQ(host.plugin->GetRowCount(), 16);
}

TEST(YAudioPluginModularTest, ChainOfOneColumnRunsTopToBottomAndSumsTheLatencies)
{
    YModularTestHost host([](YTestModular& m) {
        SetFactor(m.Put(0, 0, "Gain"), 2.0);
        m.Put(0, 1, "Delay 10");
        SetFactor(m.Put(0, 2, "Gain"), 3.0);
        m.Put(0, 3, "Delay 64");
    });
    ASSERT_EQ(host.plugin->GetProcessorCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(host.plugin->GetProcessor(i), host.plugin->GetCell(0, i)) << i;
    EXPECT_EQ(host.plugin->GetLatency(), 74);
    EXPECT_EQ(host.adapter.m_reportedLatency, 74) << "the host sees the grid's latency";

    const std::vector<float> out = host.Impulse(3, 2);
    EXPECT_EQ(Peak(out), std::make_pair(3 + 74, 6.0f));
    EXPECT_FLOAT_EQ(out[76], 0.0f);
}

TEST(YAudioPluginModularTest, ParallelColumnsAreAlignedToEachRowsLargestLatency)
{
    // Row 0: column 0 is delayed by 64, column 1 halves; row 1: column 1 is delayed by 16 while
    // column 0 passes through. Both columns reach the output in step: 64 + 16 samples late.
    YModularTestHost host([](YTestModular& m) {
        m.Put(0, 0, "Delay 64");
        SetFactor(m.Put(1, 0, "Gain"), 0.5);
        m.Put(1, 1, "Delay 16");
    });
    EXPECT_EQ(host.plugin->GetLatency(), 80) << "the largest of each row, not the sum of all";
    EXPECT_EQ(host.adapter.m_reportedLatency, 80);

    const std::vector<float> out = host.Impulse(5, 2);
    EXPECT_EQ(Peak(out), std::make_pair(85, 1.5f));
    float rest = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (i != 85)
            rest += std::fabs(out[i]);
    EXPECT_EQ(rest, 0.0f) << "nothing arrives early or twice";
}

TEST(YAudioPluginModularTest, LatentChainsReachTheHostOnTimeWithSeparateAndSharedBuffers)
{
    // A host handing one buffer pair as input and output (in place) hears what a host with
    // separate buffers hears: the last writer's samples, at the latency, whether a row's
    // alignment delays a column ahead of the writer or after it.
    struct Case
    {
        const char* name;
        YTestModular::Build build;
        int32_t latency;
        float height;
    };
    const Case cases[] = {
        {"one column",
         [](YTestModular& m) {
             SetFactor(m.Put(0, 0, "Gain"), 2.0);
             m.Put(0, 1, "Delay 10");
             SetFactor(m.Put(0, 2, "Gain"), 3.0);
         },
         10, 6.0f},
        {"aligned ahead of the writer",
         [](YTestModular& m) {
             m.Put(0, 0, "Delay 64");
             SetFactor(m.Put(1, 0, "Gain"), 0.5);
             m.Put(0, 1, "Sum").m_inputIndex[1] = 1;
             m.m_columnOutputEnabled[1] = 0;
         },
         64, 1.5f},
        {"aligned after the writer",
         [](YTestModular& m) {
             m.Put(0, 0, "Delay 64");
             SetFactor(m.Put(1, 0, "Gain"), 0.5);
             m.Put(1, 1, "Delay 16");
         },
         80, 1.5f},
    };
    constexpr int32_t kFrames = 64;
    constexpr int32_t kAt = 60;
    for (const Case& c : cases)
        for (const bool shared : {false, true})
        {
            YModularTestHost host(c.build, kFrames);
            ASSERT_EQ(host.plugin->GetLatency(), c.latency) << c.name;
            std::vector<float> heard;
            for (int32_t b = 0; b < 4; ++b)
            {
                std::vector<float>* const pair = shared ? host.out : host.in;
                for (int32_t k = 0; k < 2; ++k)
                    for (int32_t i = 0; i < kFrames; ++i)
                        pair[k][static_cast<std::size_t>(i)] = b * kFrames + i == kAt ? 1.0f : 0.0f;
                float* inputs[4] = {pair[0].data(), pair[1].data(), host.side[0].data(), host.side[1].data()};
                float* outputs[2] = {host.out[0].data(), host.out[1].data()};
                host.adapter.ProcessAudio(inputs, outputs, kFrames);
                heard.insert(heard.end(), host.out[1].begin(), host.out[1].end());
            }
            for (int32_t i = 0; i < static_cast<int32_t>(heard.size()); ++i)
                ASSERT_EQ(heard[static_cast<std::size_t>(i)], i == kAt + c.latency ? c.height : 0.0f)
                    << c.name << (shared ? ", in place" : ", separate") << ", sample " << i;
        }
}

TEST(YAudioPluginModularTest, SideChainInputReadsTheColumnOfTheSecondBus)
{
    // A stereo plug-in's side chain lands in column 3; the second input of a two-input module
    // names it, the first keeps the processor's own column.
    YModularTestHost host([](YTestModular& m) {
        Processor& sum = m.Put(0, 0, "Sum");
        sum.m_inputIndex[1] = 3;
    });
    host.Level(0.25f);
    host.side[0].assign(256, 0.125f);
    host.side[1].assign(256, 0.5f);
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][100], 0.375f);
    EXPECT_FLOAT_EQ(host.out[1][100], 0.75f);
}

TEST(YAudioPluginModularTest, SideChainDefaultsToTheMainInputsColumn)
{
    // Both inputs left at their default read the processor's own column.
    YModularTestHost host([](YTestModular& m) { m.Put(0, 0, "Sum"); });
    host.Level(0.25f);
    host.side[0].assign(256, 0.125f);
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][100], 0.5f);
}

TEST(YAudioPluginModularTest, ProcessorFeedingNoEnabledOutputDoesNotRun)
{
    Processor* unheard = nullptr;
    YModularTestHost host([&](YTestModular& m) {
        SetFactor(m.Put(0, 0, "Gain"), 2.0);
        unheard = &m.Put(2, 0, "Gain");
        m.Put(2, 1, "Delay 64");
        m.m_columnOutputEnabled[2] = 0;
    });
    EXPECT_EQ(host.plugin->GetProcessorCount(), 1);
    EXPECT_EQ(host.plugin->GetLatency(), 0) << "its latency does not count either";
    unheard->m_meterIn.SetBoth(0.0);
    host.Level(0.5f);
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][0], 1.0f);
    EXPECT_EQ(unheard->m_meterIn.Value().Get(), 0.0) << "not run, not metered";
}

TEST(YAudioPluginModularTest, OutputColumnsWrapAndFeedTheSum)
{
    // A two-output processor in the last column writes columns 5 and 0; only column 0 is needed
    // from it, as the output sums the columns written by processors.
    YModularTestHost host([](YTestModular& m) {
        Processor& wrapping = m.Put(5, 0, "Gain");
        SetFactor(wrapping, 2.0);
        wrapping.m_outputCount = 2;
        SetFactor(m.Put(2, 0, "Gain"), 0.25);
    });
    EXPECT_EQ(host.plugin->GetCell(5, 0)->m_maskOut, (uint64_t{1} << 5) | 1u);
    host.Level(0.5f);
    host.side[0].assign(256, 0.25f);
    host.Run();
    // Columns 3 to 5 carry the side chain. The test module writes only its first output
    // (column 5: twice the side chain); column 0, written by the processor, no longer carries
    // the input; column 2 adds a quarter of the input.
    EXPECT_FLOAT_EQ(host.out[0][0], 0.5f + 0.125f);
    EXPECT_FALSE(host.plugin->IsColumnPassThrough(0));
}

TEST(YAudioPluginModularTest, EnabledSwitchFromTheHostReroutes)
{
    YModularTestHost host([](YTestModular& m) {
        SetFactor(m.Put(0, 0, "Gain"), 2.0);
        m.Put(0, 1, "Delay 16");
    });
    host.Level(0.5f);
    host.Run();
    EXPECT_EQ(host.plugin->GetLatency(), 16);

    // The host's value reaches the switch with the next block, which runs on the plan in force;
    // after the interface's next tick the next block reroutes at its start (audio flows, so the
    // tick takes no lock a block would meet).
    host.SetHostParameter("Delay 16 1 - Enabled", 0.0);
    host.Run();
    EXPECT_EQ(host.plugin->GetProcessorCount(), 2);
    EXPECT_EQ(host.plugin->GetLatency(), 16);
    host.adapter.OnTimer();
    EXPECT_EQ(host.plugin->GetProcessorCount(), 2) << "the plan in force until the next block";
    host.Run();
    EXPECT_EQ(host.plugin->GetProcessorCount(), 1);
    EXPECT_EQ(host.plugin->GetLatency(), 0);
    EXPECT_FLOAT_EQ(host.out[0][0], 1.0f);

    host.SetHostParameter("Gain 1 - Enabled", 0.0);
    host.Run();
    host.adapter.OnTimer();
    host.Run();
    EXPECT_EQ(host.plugin->GetProcessorCount(), 0);
    EXPECT_TRUE(host.plugin->IsColumnPassThrough(0));
    EXPECT_FLOAT_EQ(host.out[0][0], 0.5f) << "a grid without an active processor passes its input";
}

TEST(YAudioPluginModularTest, MuteSilencesTheProcessorWhileItsModuleRuns)
{
    Processor* muted = nullptr;
    YModularTestHost host([&](YTestModular& m) {
        SetFactor(m.Put(0, 0, "Gain"), 2.0);
        muted = &m.Put(1, 0, "Gain");
        SetFactor(*muted, 3.0);
        muted->m_mute = 1;
        muted->m_feedbackChannel = 2;
    });
    host.Level(0.5f);
    muted->m_meterIn.SetBoth(0.0);
    muted->m_meterOut.SetBoth(0.0);
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][7], 1.0f) << "only the unmuted column is heard";
    EXPECT_FLOAT_EQ(static_cast<float>(muted->m_meterIn.Value().Get()), std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(static_cast<float>(muted->m_meterOut.Value().Get()), 0.0f);
    EXPECT_EQ(host.plugin->GetSendTable()[2].buffers[0][7], 0.0f) << "the send receives the silence";
}

TEST(YAudioPluginModularTest, BypassSkipPassesTheInputOnInsteadOfTheLastBlock)
{
    Processor* skipped = nullptr;
    YModularTestHost host([&](YTestModular& m) {
        skipped = &m.Put(0, 0, "Gain");
        SetFactor(*skipped, 4.0);
        skipped->m_dwb = 1;
        skipped->m_feedbackChannel = 1;
        SetFactor(m.Put(0, 1, "Gain"), 0.5);
    });
    host.Level(0.5f);
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][3], 1.0f);

    YTestModular::ModuleOf<Gain>(*skipped).SetBypass(true);
    host.Run();
    const double meter = skipped->m_meterOut.Value().Get();
    host.Level(0.25f);
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][3], 0.125f) << "the skipped column carries this block's input";
    EXPECT_FLOAT_EQ(host.out[1][255], 0.125f);
    EXPECT_EQ(skipped->m_meterOut.Value().Get(), meter) << "a skipped processor is not metered";
    EXPECT_EQ(host.plugin->GetSendTable()[1].frameCount, 0) << "nor sent";
}

TEST(YAudioPluginModularTest, ThrowingModuleIsSilencedAloneAndNeverReplaysOldAudio)
{
    Processor* broken = nullptr;
    YModularTestHost host([&](YTestModular& m) {
        SetFactor(m.Put(0, 0, "Gain"), 2.0);
        broken = &m.Put(0, 1, "Thrower");
        SetFactor(m.Put(1, 0, "Gain"), 0.5);
    });
    host.Level(0.5f);
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][0], 1.0f + 0.25f);

    YTestModular::ModuleOf<Thrower>(*broken).m_throw = true;
    host.Level(0.25f);
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][0], 0.125f) << "the failing column is silent, the other one runs";
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][200], 0.125f);
}

TEST(YAudioPluginModularTest, AFailingModulesOutputMeterReadsTheSilenceLeftInItsPlace)
{
    Processor* broken = nullptr;
    YModularTestHost host([&](YTestModular& m) { broken = &m.Put(0, 0, "Thrower"); });
    host.Level(0.5f);
    broken->m_meterIn.SetBoth(0.0);
    broken->m_meterOut.SetBoth(0.0);
    host.Run();
    EXPECT_DOUBLE_EQ(broken->m_meterOut.Value().Get(), std::sqrt(0.5));
    YTestModular::ModuleOf<Thrower>(*broken).m_throw = true;
    host.Run();
    EXPECT_NEAR(broken->m_meterOut.Value().Get(), std::sqrt(0.5) * std::exp(-256.0 / 48000.0), 1e-12)
        << "what the module left unwritten is not metered";
    EXPECT_DOUBLE_EQ(broken->m_meterIn.Value().Get(), std::sqrt(0.5));
}

TEST(YAudioPluginModularTest, SendsCopyTheFirstOutputTimesTheGain)
{
    Processor* first = nullptr;
    Processor* second = nullptr;
    YModularTestHost host([&](YTestModular& m) {
        first = &m.Put(0, 0, "Gain");
        SetFactor(*first, 2.0);
        first->m_feedbackChannel = 4;
        first->m_feedbackGain = 0.5;
        second = &m.Put(1, 0, "Gain");
        SetFactor(*second, 3.0);
        second->m_feedbackChannel = 5;
        second->m_feedbackGain = 0.25;
        Processor& unsent = m.Put(2, 0, "Gain");
        unsent.m_feedbackChannel = 16;
    });
    host.Level(0.5f);
    host.Run();
    auto& sends = host.plugin->GetSendTable();
    EXPECT_EQ(sends[4].frameCount, 256);
    EXPECT_EQ(sends[4].channelCount, 2);
    EXPECT_FLOAT_EQ(sends[4].buffers[1][9], 0.5f);
    EXPECT_FLOAT_EQ(sends[5].buffers[0][9], 0.375f);
    EXPECT_EQ(host.plugin->GetSharedSettings().analyzerTaps[4].count, 256) << "the analysis displays see the send";
    EXPECT_EQ(host.plugin->GetSharedSettings().analyzerTaps[4].channels[0], sends[4].buffers[0].Data());

    // Two writers of one channel with blocks of equal length: the second one's output remains.
    first->m_feedbackChannel = 5;
    host.Run();
    EXPECT_FLOAT_EQ(sends[5].buffers[0][9], 0.375f);

    // A block nothing sends in finds every channel empty, and so does the one after it.
    first->m_feedbackChannel = 16;
    second->m_feedbackChannel = 16;
    for (int32_t block = 0; block < 2; ++block)
    {
        host.Run();
        for (const int32_t channel : {4, 5})
        {
            EXPECT_EQ(sends[static_cast<std::size_t>(channel)].frameCount, 0) << block << " " << channel;
            EXPECT_EQ(sends[static_cast<std::size_t>(channel)].channelCount, 0) << block << " " << channel;
        }
    }
}

TEST(YAudioPluginModularTest, MetersFollowThePeaksInAndOut)
{
    // Blocks shorter than 256 frames are gathered: the meters move once per 256 frames, with the
    // largest peak of the blocks, as one block of 256 frames moves them.
    for (const int32_t frames : {256, 64})
    {
        Processor* gain = nullptr;
        YModularTestHost host(
            [&](YTestModular& m) {
                gain = &m.Put(0, 0, "Gain");
                SetFactor(*gain, 2.0);
            },
            frames);
        const int32_t blocks = 256 / frames;
        host.Level(0.25f);
        gain->m_meterIn.SetBoth(0.0);
        gain->m_meterOut.SetBoth(0.0);
        for (int32_t b = 0; b + 1 < blocks; ++b)
        {
            host.Run();
            EXPECT_EQ(gain->m_meterIn.Value().Get(), 0.0) << "block " << b << " of " << frames << ": gathered";
        }
        if (blocks > 1)
            host.Level(0.125f);
        host.Run();
        EXPECT_DOUBLE_EQ(gain->m_meterIn.Value().Get(), 0.5) << frames;
        EXPECT_DOUBLE_EQ(gain->m_meterOut.Value().Get(), std::sqrt(0.5)) << frames;
        EXPECT_NEAR(gain->m_meterInDB.Value().Get(), 20.0 * std::log10(0.25), 1e-9) << frames;
        EXPECT_NEAR(gain->m_meterOutDB.Value().Get(), 20.0 * std::log10(0.5), 1e-9) << frames;

        // Silence: the linear meter decays by exp(-frames / rate), the decibel meter falls 40 dB/s.
        host.Level(0.0f);
        for (int32_t b = 0; b < blocks; ++b)
            host.Run();
        EXPECT_NEAR(gain->m_meterIn.Value().Get(), 0.5 * std::exp(-256.0 / 48000.0), 1e-12) << frames;
        EXPECT_NEAR(gain->m_meterInDB.Value().Get(), 20.0 * std::log10(0.25) - 256.0 * 40.0 / 48000.0, 1e-9)
            << frames;

        // The host list holds four meters of a module that reports neither reduction nor detector.
        EXPECT_GE(host.plugin->FindParameter(YString("Gain 1 - Meters - Out dB")), 0);
        EXPECT_LT(host.plugin->LookupParameterName(YString("Gain 1 - Meters - Gain reduction")), 0);
    }
}

TEST(YAudioPluginModularTest, MetersReachTheGuiFromTheInterfacesTimerNotFromTheBlocks)
{
    Processor* gain = nullptr;
    YModularTestHost host([&](YTestModular& m) { gain = &m.Put(0, 0, "Gain"); });
    host.Level(0.25f);
    MeterRecorder recorder;
    for (YMeterParameter* meter : {&gain->m_meterIn, &gain->m_meterInDB, &gain->m_meterOut, &gain->m_meterOutDB})
        meter->GuiUpdateEvent().AddListener(&recorder, &MeterRecorder::OnUpdate);
    host.Run();
    int64_t heapCalls = 0;
    for (int32_t b = 0; b < 4; ++b)
    {
        YAllocationCounter counter;
        host.Run();
        heapCalls += counter.HeapCalls();
    }
    EXPECT_EQ(heapCalls, 0) << "blocks with the GUI listening";
    EXPECT_EQ(gain->m_meterOutDB.GuiUpdateEvent().GetPendingCount(), 0) << "a block posts nothing";
    host.adapter.OnTimer();
    for (YMeterParameter* meter : {&gain->m_meterIn, &gain->m_meterInDB, &gain->m_meterOut, &gain->m_meterOutDB})
        EXPECT_EQ(meter->GuiUpdateEvent().GetPendingCount(), 1) << "one update per moved meter and tick";
    YEventQueue::GetGlobal().Run();
    ASSERT_EQ(recorder.updated.size(), 4u);
    EXPECT_EQ(recorder.updated[3], &gain->m_meterOutDB);
    host.adapter.OnTimer();
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(recorder.updated.size(), 4u) << "no block, no update";
    host.Run();
    host.adapter.OnTimer();
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(recorder.updated.size(), 8u);
}

TEST(YAudioPluginModularTest, TheTimersMeterUpdatesMeetModulesReplacedOnAnotherThread)
{
    // The timer walks the meters of the host list while another thread replaces the module that
    // owns them and audio runs: a meter it reaches is alive (the sanitizers see every access).
    YModularTestHost host([&](YTestModular& m) { m.Put(0, 0, "Gain"); });
    host.Level(0.25f);
    host.Run();
    MeterRecorder recorder;
    std::atomic<bool> running{true};
    std::atomic<int32_t> replaced{0};
    std::thread audio([&] {
        while (running.load())
            host.Run();
    });
    std::thread editor([&] {
        for (int32_t i = 0; i < 40; ++i)
        {
            host.plugin->AddProcessor(0, 0, *host.plugin->FindModuleType(YString("Gain")), true);
            ++replaced;
        }
    });
    int32_t ticks = 0;
    while (replaced.load() < 40)
    {
        host.adapter.OnTimer();
        ++ticks;
    }
    editor.join();
    running = false;
    audio.join();
    Processor* gain = host.plugin->GetCell(0, 0);
    ASSERT_NE(gain, nullptr);
    gain->m_meterOutDB.GuiUpdateEvent().AddListener(&recorder, &MeterRecorder::OnUpdate);
    host.Run();
    host.adapter.OnTimer();
    YEventQueue::GetGlobal().Run();
    EXPECT_GT(ticks, 0);
    ASSERT_FALSE(recorder.updated.empty()) << "the last module's meter is posted";
    EXPECT_EQ(recorder.updated.back(), &gain->m_meterOutDB);
}

TEST(YAudioPluginModularTest, EachInputMeterReadsTheSignalAsItReachesTheModule)
{
    // Column 0: three gains one below the other, each reading what the one above wrote. Row 3: a
    // delay in column 0, so the row's alignment delays column 1 after the gain there wrote it and
    // before the gain below reads it.
    Processor* chain[3] = {};
    Processor* early = nullptr;
    Processor* late = nullptr;
    YModularTestHost host([&](YTestModular& m) {
        const double factors[3] = {2.0, 1.5, 0.5};
        for (int32_t row = 0; row < 3; ++row)
        {
            chain[row] = &m.Put(0, row, "Gain");
            SetFactor(*chain[row], factors[row]);
        }
        m.Put(0, 3, "Delay 64");
        early = &m.Put(1, 3, "Gain");
        SetFactor(*early, 0.5);
        late = &m.Put(1, 4, "Gain");
    });
    host.Level(0.0f);
    host.in[0][230] = 0.125f;
    host.in[1][10] = -0.0625f;
    for (Processor* p : {chain[0], chain[1], chain[2], early, late})
    {
        p->m_meterIn.SetBoth(0.0);
        p->m_meterOut.SetBoth(0.0);
    }
    host.Run();
    double peak = 0.125;
    for (Processor* p : chain)
    {
        EXPECT_DOUBLE_EQ(p->m_meterIn.Value().Get(), std::sqrt(peak));
        EXPECT_NEAR(p->m_meterInDB.Value().Get(), 20.0 * std::log10(peak), 1e-9);
        peak *= YTestModular::ModuleOf<Gain>(*p).m_factor.Value().Get();
        EXPECT_DOUBLE_EQ(p->m_meterOut.Value().Get(), std::sqrt(peak));
    }
    EXPECT_DOUBLE_EQ(early->m_meterOut.Value().Get(), std::sqrt(0.0625));
    // The delay took the later impulse past this block: only the earlier one, delayed, arrives.
    EXPECT_DOUBLE_EQ(late->m_meterIn.Value().Get(), std::sqrt(0.03125));
}

TEST(YAudioPluginModularTest, ChildReportsReachTheHoldersMeters)
{
    Processor* gain = nullptr;
    YModularTestHost host([&](YTestModular& m) { gain = &m.Put(0, 0, "Gain"); });
    std::vector<float> reduction(256, 1.0f);
    std::vector<float> other(256, 1.0f);
    reduction[1] = 0.5f;
    reduction[2] = 0.8f;
    other[0] = 0.25f;
    float* gains[2] = {reduction.data(), other.data()};
    host.plugin->ReceiveChildGainReduction(*gain->m_plugin, gains, 256, 2);
    EXPECT_NEAR(gain->m_meterGainReduction.Value().Get(), 20.0 * std::log10(0.25), 1e-6);
    host.plugin->ReceiveChildGainReduction(*gain->m_plugin, nullptr, 256, 2);
    EXPECT_LT(gain->m_meterGainReduction.Value().Get(), -11.0) << "the deepest reduction is held";

    // Reports shorter than 256 frames are gathered: the meter moves with the deepest of them once
    // 256 frames were reported.
    gain->m_meterGainReduction.SetBoth(0.0);
    other[0] = 0.125f;
    host.plugin->ReceiveChildGainReduction(*gain->m_plugin, gains, 3, 2);
    EXPECT_EQ(gain->m_meterGainReduction.Value().Get(), 0.0) << "gathered";
    other[0] = 1.0f;
    host.plugin->ReceiveChildGainReduction(*gain->m_plugin, gains + 1, 253, 1);
    EXPECT_NEAR(gain->m_meterGainReduction.Value().Get(), 20.0 * std::log10(0.125), 1e-6);

    std::vector<float> detector(256, 0.0f);
    detector[0] = 0.1f;
    detector[1] = -0.75f;
    detector[2] = 0.5f;
    float* levels[1] = {detector.data()};
    gain->m_meterLevelDetector.SetBoth(0.0);
    host.plugin->ReceiveChildLevel(*gain->m_plugin, levels, 256, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(gain->m_meterLevelDetector.Value().Get()), 0.75f);
}

TEST(YAudioPluginModularTest, InstanceNamesAreUniqueAndFoundIgnoringCase)
{
    YModularTestHost host([](YTestModular& m) {
        m.Put(0, 0, "Gain");
        m.Put(0, 1, "Gain");
    });
    YTestModular& m = *host.plugin;
    EXPECT_EQ(m.GetCell(0, 0)->m_fullName, YString("Gain 1"));
    EXPECT_EQ(m.GetCell(0, 1)->m_fullName, YString("Gain 2"));
    EXPECT_EQ(&m.FindModule(YString("gAIN 2")), m.GetCell(0, 1));
    try
    {
        m.FindModule(YString("Gain 9"));
        ADD_FAILURE() << "no holder is named so";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), YString("Module with id Gain 9 has not been found."));
    }

    // Replacing the first frees its name for the next; an interactive add reaches the host list.
    Processor* replaced = m.AddProcessor(0, 0, *m.FindModuleType(YString("gain")), true);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->m_fullName, YString("Gain 1"));
    Processor* third = m.AddProcessor(2, 3, *m.FindModuleType(YString("Gain")), true);
    EXPECT_EQ(third->m_fullName, YString("Gain 3"));
    EXPECT_GE(m.FindParameter(YString("Gain 3 - Factor")), 0);
    EXPECT_EQ(m.AddProcessor(6, 0, *m.FindModuleType(YString("Gain")), true), nullptr) << "outside the grid";
    EXPECT_EQ(m.AddProcessor(0, 16, *m.FindModuleType(YString("Gain")), true), nullptr);

    host.Level(0.5f);
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][0], 0.5f + 0.5f) << "column 2's processor joins the sum";
}

TEST(YAudioPluginModularTest, SettingsOutsideTheGridAreHeldToIt)
{
    YModularTestHost host([](YTestModular& m) {
        Processor& gain = m.Put(0, 0, "Gain");
        SetFactor(gain, 2.0);
        gain.m_inputIndex[0] = 99; // reads its own column
        gain.m_inputCount = 40;    // at most one per column
        gain.m_outputCount = -3;   // no outputs: not needed, not run
        Processor& second = m.Put(1, 0, "Gain");
        SetFactor(second, 3.0);
        second.m_outputCount = 9;  // at most every column once
        second.m_midiChannel = 40;
    });
    host.Level(0.5f);
    host.Run();
    EXPECT_EQ(host.plugin->GetProcessorCount(), 1);
    EXPECT_EQ(host.plugin->GetCell(1, 0)->m_outputCount, 6);
    EXPECT_EQ(host.plugin->GetCell(1, 0)->m_maskOut, 0x3Fu);
    // The test module writes its first output, column 1; the other outputs stay silent.
    EXPECT_FLOAT_EQ(host.out[0][0], 1.5f);
}

TEST(YAudioPluginModularTest, BanksSwitchTheModulesSettingsFromTheHost)
{
    Processor* gain = nullptr;
    YModularTestHost host([&](YTestModular& m) {
        gain = &m.Put(0, 0, "Gain");
        gain->m_bankCount = 3;
        gain->UpdateBanks(true);
    });
    EXPECT_EQ(gain->m_currentBank, 1);
    // Bank 2 holds the module's settings with factor 4, bank 0 with factor 2.
    Gain& module = YTestModular::ModuleOf<Gain>(*gain);
    module.m_factor.SetBoth(4.0);
    module.StoreChild(YStoreContext{YStoreContext::kSave, gain->m_banks[2].get()});
    module.m_factor.SetBoth(2.0);
    module.StoreChild(YStoreContext{YStoreContext::kSave, gain->m_banks[0].get()});
    module.m_factor.SetBoth(1.0);

    host.Level(0.5f);
    host.SetHostParameter("Gain 1 - Bank", 1.0);
    EXPECT_EQ(gain->m_currentBank, 2);
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][0], 2.0f);
    // While audio flows the block takes the host's value and the interface's tick loads the bank.
    host.SetHostParameter("Gain 1 - Bank", 0.0);
    host.Run();
    EXPECT_EQ(gain->m_currentBank, 2);
    host.adapter.OnTimer();
    EXPECT_EQ(gain->m_currentBank, 0);
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][0], 1.0f);

    gain->m_bankCount = 5;
    gain->UpdateBanks(false);
    EXPECT_EQ(gain->m_bank.Value().GetMax(), 4);
    gain->m_currentBank = 7;
    gain->m_bankCount = 3;
    gain->UpdateBanks(true);
    EXPECT_EQ(gain->m_currentBank, 2);
    EXPECT_EQ(gain->m_banks.size(), 3u);
}

TEST(YAudioPluginModularTest, ModuleLatencyChangeRealignsAndReachesTheHost)
{
    Processor* late = nullptr;
    YModularTestHost host([&](YTestModular& m) {
        late = &m.Put(0, 0, "Delay 16");
        SetFactor(m.Put(1, 0, "Gain"), 0.5);
    });
    EXPECT_EQ(host.adapter.m_reportedLatency, 16);

    // The module's latency grows; its latency event makes the grid measure again after the
    // next block, on the audio thread, and the host hears of the new sum from the interface's
    // timer (the block calls no host).
    YTestModular::ModuleOf<Delay>(*late).m_samples = 40;
    late->m_plugin->m_latencyEvent.ExecuteImmediately(YPluginEventArgs());
    host.Level(0.0f);
    host.Run();
    EXPECT_EQ(host.plugin->GetLatency(), 40);
    EXPECT_EQ(host.adapter.m_reportedLatency, 16);
    host.adapter.OnTimer();
    EXPECT_EQ(host.adapter.m_reportedLatency, 40);

    const std::vector<float> out = host.Impulse(7, 2);
    EXPECT_EQ(Peak(out), std::make_pair(47, 1.5f)) << "the parallel column follows the new delay";
}

TEST(YAudioPluginModularTest, BlockSizeDecayAndSleepFollowTheChildren)
{
    Processor* first = nullptr;
    Processor* second = nullptr;
    YModularTestHost host([&](YTestModular& m) {
        first = &m.Put(0, 0, "Gain");
        second = &m.Put(0, 1, "Gain");
    });
    YTestModular& m = *host.plugin;
    struct Case
    {
        int32_t own, first, second, expected;
    };
    for (const Case& c : {Case{4096, 512, 2048, 512}, Case{4096, 4096, 0, 1}, Case{300, 1024, 1024, 300}})
    {
        m.m_hostMaxBlockSize = c.own;
        first->m_plugin->m_hostMaxBlockSize = c.first;
        second->m_plugin->m_hostMaxBlockSize = c.second;
        m.UpdateMaxBlockSize();
        EXPECT_EQ(m.m_processingBlockSize, c.expected) << c.own << " " << c.first << " " << c.second;
    }
    EXPECT_EQ(m.GetDecayLength(0), 0);
    EXPECT_TRUE(m.IsDecayed());
}

TEST(YAudioPluginModularTest, BlockLongerThanTheColumnBuffersRunsInParts)
{
    // A parent that hands the grid more than its column buffers hold (1024 samples here) gets
    // every sample processed, none written past the buffers.
    YModularTestHost host([](YTestModular& m) {
        SetFactor(m.Put(0, 0, "Gain"), 2.0);
        SetFactor(m.Put(1, 0, "Gain"), 0.5);
    });
    std::vector<float> in[2] = {std::vector<float>(3000), std::vector<float>(3000)};
    for (int32_t i = 0; i < 3000; ++i)
        in[0][static_cast<std::size_t>(i)] = in[1][static_cast<std::size_t>(i)] = 0.001f * static_cast<float>(i % 700);
    std::vector<float> out[2] = {std::vector<float>(3000, 9.0f), std::vector<float>(3000, 9.0f)};
    float* inputs[4] = {in[0].data(), in[1].data(), host.side[0].data(), host.side[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    host.plugin->ProcessBasicPlugin(inputs, outputs, 3000);
    for (int32_t i : {0, 1023, 1024, 2047, 2048, 2999})
        EXPECT_FLOAT_EQ(out[1][static_cast<std::size_t>(i)], 2.5f * in[1][static_cast<std::size_t>(i)]) << i;
}

TEST(YAudioPluginModularTest, ColumnBuffersGrowToPowersOfTwoAndNeverShrink)
{
    std::vector<YAudioPluginModular::ColumnSlot> slots;
    YAudioPluginModular::SizeColumnBuffers(slots, 6, 2, 2, 1024);
    ASSERT_EQ(slots.size(), 12u);
    EXPECT_EQ(slots[11].buffers[1].Count(), 1024);
    slots[4].buffers[0][1000] = 0.5f;
    YAudioPluginModular::SizeColumnBuffers(slots, 6, 2, 2, 700);
    EXPECT_EQ(slots[4].buffers[0].Count(), 1024);
    EXPECT_EQ(slots[4].buffers[0][1000], 0.5f);
    YAudioPluginModular::SizeColumnBuffers(slots, 6, 2, 2, 3000);
    EXPECT_EQ(slots[4].buffers[0].Count(), 3000);
    EXPECT_EQ(slots[4].buffers[0].Capacity(), 4096);
    EXPECT_EQ(slots[4].buffers[0][1000], 0.5f);
    EXPECT_EQ(slots[4].buffers[0][2999], 0.0f);
    // A stride wider than the channels leaves the extra slots without storage.
    YAudioPluginModular::SizeColumnBuffers(slots, 6, 2, 4, 3000);
    ASSERT_EQ(slots.size(), 24u);
    EXPECT_EQ(slots[6].buffers[0].Count(), 0);
    EXPECT_EQ(slots[5].buffers[1].Count(), 3000);
}

TEST(YAudioPluginModularTest, MonoHostRunsEveryColumnOnItsOneChannel)
{
    YRecordingAdapter adapter;
    auto* plugin = new YTestModular([](YTestModular& m) {
        SetFactor(m.Put(0, 0, "Gain"), 2.0);
        m.Put(1, 0, "Delay 16");
    });
    adapter.AttachPlugin(plugin, YString("Host"));
    adapter.SetSampleRate(48000.0);
    adapter.SetChannelCounts(1, 1);
    adapter.SetupPlugin(false);
    EXPECT_EQ(adapter.m_reportedLatency, 16);

    std::vector<float> in(128, 0.0f);
    std::vector<float> side(128, 0.0f);
    std::vector<float> out(128, 7.0f);
    in[3] = 1.0f;
    float* inputs[4] = {in.data(), nullptr, side.data(), nullptr};
    float* outputs[2] = {out.data(), nullptr};
    adapter.ProcessAudio(inputs, outputs, 128);
    // Column 0 doubles and is aligned to column 1's delay; column 1 delays.
    for (int32_t i = 0; i < 128; ++i)
        EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(i)], i == 19 ? 3.0f : 0.0f) << i;
}

TEST(YAudioPluginModularTest, PlugInWithoutInputsRunsOnlyWhatItsGeneratorsFeed)
{
    // No input channels: column 0's generator feeds a gain below it; the gain of column 1 has
    // nothing to read and does not run; the host's input is never heard.
    Processor* tone = nullptr;
    Processor* starved = nullptr;
    YModularTestHost host([&](YTestModular& m) {
        m.m_inputBusCount = 0;
        m.m_inputBusesInUse = 0;
        tone = &m.Put(0, 0, "Tone");
        SetFactor(m.Put(0, 1, "Gain"), 2.0);
        starved = &m.Put(1, 0, "Gain");
        SetFactor(*starved, 8.0);
    });
    YTestModular& m = *host.plugin;
    ASSERT_EQ(m.GetProcessorCount(), 2);
    EXPECT_EQ(tone->m_plugin->m_inputBusCount, 0);
    host.Level(0.5f);
    for (int32_t block = 0; block < 2; ++block)
    {
        host.out[0].assign(host.out[0].size(), 9.0f);
        host.Run();
        for (const std::size_t i : {std::size_t{0}, std::size_t{255}})
        {
            EXPECT_FLOAT_EQ(host.out[0][i], 0.25f) << block;
            EXPECT_FLOAT_EQ(host.out[1][i], 0.25f) << block;
        }
    }
    EXPECT_EQ(YTestModular::ModuleOf<Tone>(*tone).blocks, 2) << "the plug-in never sleeps while its generator sounds";
    EXPECT_EQ(YTestModular::ModuleOf<Tone>(*tone).blocksWithInputs, 0) << "a generator gets no input table";
}

TEST(YAudioPluginModularTest, GeneratorReplacesItsColumnsInput)
{
    // With inputs: column 1 carries the input until its generator, then the tone.
    YModularTestHost host([](YTestModular& m) {
        SetFactor(m.Put(0, 0, "Gain"), 2.0);
        m.Put(1, 0, "Tone");
        SetFactor(m.Put(1, 1, "Gain"), 4.0);
    });
    host.Level(0.5f);
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][10], 1.0f + 0.5f);
    EXPECT_FLOAT_EQ(host.out[1][200], 1.0f + 0.5f);
}

// A module that is skipped while bypassed ("DWB") delays its column by the latency the routing
// counts for it: the latency the host is told is the latency the audio has, bypassed or not, and
// a parallel column stays aligned with it.
TEST(YAudioPluginModularTest, SkippedBypassedModuleKeepsTheLatencyItReports)
{
    struct Case
    {
        const char* name;
        bool parallel;
        bool bypassed;
        float peak;
    };
    const Case cases[] = {
        {"alone", false, false, 1.0f},
        {"alone, bypassed", false, true, 1.0f},
        {"beside a gain", true, false, 1.5f},
        {"beside a gain, bypassed", true, true, 1.5f},
    };
    for (const Case& c : cases)
    {
        YModularTestHost host([&](YTestModular& m) {
            m.Put(0, 0, "Delay 64").m_dwb = 1;
            if (c.parallel)
                SetFactor(m.Put(1, 0, "Gain"), 0.5);
        });
        if (c.bypassed)
            host.SetHostParameter("Delay 64 1 - Bypass", 1.0);
        const std::vector<float> h = host.Impulse(300, 3);
        host.adapter.OnTimer();
        const int32_t reported = host.adapter.m_reportedLatency;
        const auto [at, value] = Peak(h);
        EXPECT_EQ(reported, 64) << c.name;
        EXPECT_EQ(at - 300, reported) << c.name << ": the latency measured is the one reported";
        EXPECT_FLOAT_EQ(value, c.peak) << c.name;
    }
}

// The bypass of a skipped module switched on and off while noise runs: the rings the processed
// blocks fed carry the input on without a seam, so the output stays the input 64 samples back.
TEST(YAudioPluginModularTest, SkippedBypassTakesOverAndHandsBackWithoutASeam)
{
    YModularTestHost host([](YTestModular& m) { m.Put(0, 0, "Delay 64").m_dwb = 1; });
    std::vector<float> x, y;
    uint32_t seed = 7;
    for (int32_t block = 0; block < 10; ++block)
    {
        if (block == 3)
            host.SetHostParameter("Delay 64 1 - Bypass", 1.0);
        if (block == 6)
            host.SetHostParameter("Delay 64 1 - Bypass", 0.0);
        for (int32_t i = 0; i < host.blockFrames; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
            host.in[0][static_cast<std::size_t>(i)] = v;
            host.in[1][static_cast<std::size_t>(i)] = v;
            x.push_back(v);
        }
        host.Run();
        y.insert(y.end(), host.out[0].begin(), host.out[0].end());
    }
    for (std::size_t n = 64; n < y.size(); ++n)
        ASSERT_FLOAT_EQ(y[n], x[n - 64]) << "at " << n;
}

// Automated "Enabled" and "Bank" switches: the blocks that meet them allocate nothing and run on
// the plan and the settings in force, whole and aligned (the delayed column and the one beside
// it stay together); the interface's tick applies them, and the next blocks sound the new routing
// and the loaded bank.
TEST(YAudioPluginModularTest, AutomatedEnabledAndBankSwitchesNeverRebuildInABlock)
{
    Processor* gain = nullptr;
    YModularTestHost host([&](YTestModular& m) {
        gain = &m.Put(0, 0, "Gain");
        gain->m_bankCount = 2;
        gain->m_currentBank = 0;
        gain->UpdateBanks(true);
        m.Put(0, 1, "Delay 16");
        SetFactor(m.Put(1, 1, "Gain"), 0.5);
    });
    Gain& module = YTestModular::ModuleOf<Gain>(*gain);
    module.m_factor.SetBoth(2.0);
    module.StoreChild(YStoreContext{YStoreContext::kSave, gain->m_banks[1].get()});
    module.m_factor.SetBoth(3.0);
    module.StoreChild(YStoreContext{YStoreContext::kSave, gain->m_banks[0].get()});
    host.Level(0.5f);
    for (int32_t i = 0; i < 4; ++i)
        host.Run();
    host.adapter.OnTimer();
    EXPECT_EQ(host.adapter.m_reportedLatency, 16);

    struct Step
    {
        const char* name;
        const char* parameter;
        double value;
        float before, after;
        int32_t latency;
    };
    // Column 0: the gain (factor 3 in bank 0, in force, and 2 in bank 1) and the delay; column 1
    // halves the input (0.5) beside the delay.
    const Step steps[] = {
        {"bank 1", "Gain 1 - Bank", 1.0, 1.75f, 1.25f, 16},
        {"delay off", "Delay 16 1 - Enabled", 0.0, 1.25f, 1.25f, 0},
        {"bank 0", "Gain 1 - Bank", 0.0, 1.25f, 1.75f, 0},
        {"delay on", "Delay 16 1 - Enabled", 1.0, 1.75f, 1.75f, 16},
        {"gain off", "Gain 1 - Enabled", 0.0, 1.75f, 0.75f, 16},
    };
    int64_t heapCalls = 0;
    for (const Step& step : steps)
    {
        host.SetHostParameter(step.parameter, step.value);
        {
            YAllocationCounter counter;
            host.Run();
            heapCalls += counter.HeapCalls();
        }
        EXPECT_EQ(heapCalls, 0) << step.name << ": the block that meets the switch";
        EXPECT_FLOAT_EQ(host.out[0][255], step.before) << step.name << ": the plan in force, aligned";
        host.adapter.OnTimer();
        host.Run();
        host.adapter.OnTimer();
        EXPECT_FLOAT_EQ(host.out[0][255], step.after) << step.name;
        EXPECT_EQ(host.adapter.m_reportedLatency, step.latency) << step.name;
    }
}

// The tick that applies a switch a block met never waits: once the host has stopped calling
// blocks the tick rebuilds itself, and while another thread holds the top plug-in's processing
// lock (a processor addition, a set-up) the rebuild waits for a later tick.
TEST(YAudioPluginModularTest, PendingSwitchWaitsForATickThatFindsTheLocksFree)
{
    YModularTestHost host([](YTestModular& m) {
        SetFactor(m.Put(0, 0, "Gain"), 2.0);
        m.Put(0, 1, "Delay 16");
    });
    host.Level(0.5f);
    host.Run();
    host.SetHostParameter("Delay 16 1 - Enabled", 0.0);
    host.Run();
    // The host stops: after a second without blocks no block will take the rebuild.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    std::atomic<int32_t> stage{0};
    std::thread holder([&] {
        YScopedLock processing(host.plugin->GetProcessingLock());
        stage = 1;
        while (stage.load() != 2)
            std::this_thread::yield();
    });
    while (stage.load() != 1)
        std::this_thread::yield();
    host.adapter.OnTimer();
    EXPECT_EQ(host.plugin->GetProcessorCount(), 2) << "the busy tick left the plan alone";
    stage = 2;
    holder.join();
    host.adapter.OnTimer();
    EXPECT_EQ(host.plugin->GetProcessorCount(), 1);
    EXPECT_EQ(host.plugin->GetLatency(), 0);
}

TEST(YAudioPluginModularTest, ModulesFollowTheBuffersTheHostHandsEveryBlockAcrossAReroute)
{
    // The first module reads the host's input and the last writes the host's output: each block
    // comes in and goes out in another pair of buffers, and no block writes a pair it was not handed.
    YModularTestHost host([](YTestModular& m) {
        SetFactor(m.Put(0, 0, "Gain"), 2.0);
        SetFactor(m.Put(0, 1, "Gain"), 3.0);
    });
    constexpr int32_t kPairs = 3;
    constexpr float kUntouched = -7.0f;
    const std::size_t frames = static_cast<std::size_t>(host.blockFrames);
    std::vector<float> in[kPairs][2];
    std::vector<float> out[kPairs][2];
    const auto block = [&](int32_t b, float factor) {
        const int32_t pair = b % kPairs;
        const float level = 0.01f * static_cast<float>(b + 1);
        for (int32_t p = 0; p < kPairs; ++p)
            for (int32_t k = 0; k < 2; ++k)
            {
                in[p][k].assign(frames, p == pair ? level : 0.5f);
                out[p][k].assign(frames, kUntouched);
            }
        float* inputs[4] = {in[pair][0].data(), in[pair][1].data(), host.side[0].data(), host.side[1].data()};
        float* outputs[2] = {out[pair][0].data(), out[pair][1].data()};
        host.adapter.ProcessAudio(inputs, outputs, host.blockFrames);
        for (int32_t p = 0; p < kPairs; ++p)
            for (int32_t k = 0; k < 2; ++k)
            {
                const float expected = p == pair ? level * factor : kUntouched;
                EXPECT_FLOAT_EQ(out[p][k].front(), expected) << "block " << b << ", pair " << p << ", channel " << k;
                EXPECT_FLOAT_EQ(out[p][k].back(), expected) << "block " << b << ", pair " << p << ", channel " << k;
            }
    };
    int32_t b = 0;
    for (; b < 4; ++b)
        block(b, 6.0f);

    // Without the second module the first writes the host's output itself.
    host.SetHostParameter("Gain 2 - Enabled", 0.0);
    block(b++, 6.0f);
    host.adapter.OnTimer();
    ASSERT_EQ(host.plugin->GetProcessorCount(), 2) << "the plan in force until the next block";
    for (const int32_t end = b + 4; b < end; ++b)
        block(b, 2.0f);
    EXPECT_EQ(host.plugin->GetProcessorCount(), 1);

    // And back: the routing's tables follow again from the block that takes the new plan.
    host.SetHostParameter("Gain 2 - Enabled", 1.0);
    block(b++, 2.0f);
    host.adapter.OnTimer();
    for (const int32_t end = b + 4; b < end; ++b)
        block(b, 6.0f);
    EXPECT_EQ(host.plugin->GetProcessorCount(), 2);
}
