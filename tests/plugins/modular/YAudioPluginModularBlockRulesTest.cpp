#include "tests/plugins/modular/detail/YModularTestHost.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/support/YLockHolder.h"

#include "foundation/core/YGlobalRandom.h"
#include "modulation/links/YParameterLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <thread>
#include <utility>

using namespace YModularTestModules;
using Processor = YAudioPluginModular::Processor;

namespace
{

/// Eight processors of one column, one of them late by 16 samples and with a send, beside a
/// second column that the row's alignment delays.
void EightInAChain(YTestModular& m)
{
    for (int32_t row = 0; row < 8; ++row)
    {
        Processor& p = m.Put(0, row, row == 3 ? "Delay 16" : "Gain");
        if (row == 5)
            p.m_feedbackChannel = 2;
    }
    m.Put(1, 0, "Gain");
}

} // namespace

TEST(YAudioPluginModularBlockRulesTest, WarmChainOfEightAllocatesNothing)
{
    YModularTestHost host(EightInAChain);
    ASSERT_EQ(host.plugin->GetProcessorCount(), 9);
    host.Level(0.5f);
    for (int32_t warm = 0; warm < 4; ++warm)
        host.Run();

    const YAllocationCounter counter;
    for (int32_t block = 0; block < 16; ++block)
        host.Run();
    const int64_t allocations = counter.Allocations();
    EXPECT_EQ(allocations, 0);
    EXPECT_FLOAT_EQ(host.out[0][200], 0.5f + 0.5f) << "both columns, aligned, reach the output";

    // The counter does see allocations of this thread.
    const YAllocationCounter probeCounter;
    std::vector<float> probe(100);
    asm volatile("" : : "g"(probe.data()) : "memory");
    EXPECT_GT(probeCounter.Allocations(), 0);
}

TEST(YAudioPluginModularBlockRulesTest, BlockNeverWaitsForAModulesLocks)
{
    YModularTestHost host(EightInAChain);
    host.Level(0.5f);
    host.Run();

    // Another thread holds every module's processing lock and the host-call lock of the top.
    std::promise<void> held;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread holder([&] {
        std::vector<YLock*> locks;
        for (int32_t i = 0; i < host.plugin->GetChildHolderCount(); ++i)
            locks.push_back(&host.plugin->GetChildHolder(i)->m_plugin->GetProcessingLock());
        locks.push_back(&host.plugin->GetHostCallLock());
        for (YLock* lock : locks)
            lock->Lock();
        held.set_value();
        released.wait();
        for (YLock* lock : locks)
            lock->Unlock();
    });
    held.get_future().wait();
    std::future<void> block = std::async(std::launch::async, [&] { host.Run(); });
    const bool finished = block.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    release.set_value();
    holder.join();
    block.wait();
    ASSERT_TRUE(finished) << "the block waited for a lock";
    // Busy modules pass their input through, so the chain carries the input unchanged.
    EXPECT_FLOAT_EQ(host.out[0][100], 1.0f);
}

TEST(YAudioPluginModularBlockRulesTest, MIDIReachesModulesThroughTheirHooks)
{
    Processor* second = nullptr;
    Processor* never = nullptr;
    Processor* off = nullptr;
    Processor* shortNote = nullptr;
    YModularTestHost host([&](YTestModular& m) {
        second = &m.Put(0, 0, "Notes");
        second->m_enableMIDIInput = 1;
        second->m_midiChannel = 2;
        second->m_noteMax = 72;
        never = &m.Put(1, 0, "Notes");
        never->m_enableMIDIInput = 1;
        never->m_tProbability = 0.0;
        off = &m.Put(2, 0, "Notes");
        shortNote = &m.Put(3, 0, "Notes");
        shortNote->m_enableMIDIInput = 1;
        shortNote->m_tNoteOff = 1;
        shortNote->m_tVOBy = 1;
        shortNote->m_tCCOn = 1;
    });
    const auto send = [&](uint8_t status, uint8_t data1, uint8_t data2) {
        const uint8_t message[4] = {status, data1, data2, 0};
        host.plugin->ScheduleMIDIEvent(10, message);
    };
    send(0x90, 60, 100); // note-on, channel 1
    send(0x91, 62, 100); // note-on, channel 2
    send(0x91, 80, 100); // above the second processor's range
    send(0x81, 62, 0);   // note-off, channel 2
    send(0xB0, 66, 100); // trigger controller on
    host.Run();

    const auto notes = [](Processor* p) { return YTestModular::ModuleOf<Notes>(*p).received; };
    ASSERT_EQ(notes(second).size(), 2u);
    EXPECT_EQ(notes(second)[0].note, 62);
    EXPECT_EQ(notes(second)[0].kind, YMIDINoteEvent::kNoteOn);
    EXPECT_EQ(notes(second)[1].kind, YMIDINoteEvent::kNoteOff);
    EXPECT_TRUE(notes(never).empty()) << "probability 0 swallows every note";
    EXPECT_TRUE(notes(off).empty()) << "MIDI input off";

    // The short-note processor hears the note-ons, its note-off turned into a full-velocity
    // note-on, and the trigger controller's note 60.
    const std::vector<YMIDINoteEvent> heard = notes(shortNote);
    ASSERT_EQ(heard.size(), 5u);
    EXPECT_EQ(heard[3].note, 62);
    EXPECT_EQ(heard[3].kind, YMIDINoteEvent::kNoteOn);
    EXPECT_DOUBLE_EQ(heard[3].value, 1.0);
    EXPECT_EQ(heard[4].note, 60);
    EXPECT_EQ(heard[4].kind, YMIDINoteEvent::kNoteOn);
    EXPECT_EQ(shortNote->m_controllerState, 1);
}

TEST(YAudioPluginModularBlockRulesTest, ANoteThatWaitedForABusyModuleReachesItsNextBlock)
{
    Processor* holder = nullptr;
    YModularTestHost host([&](YTestModular& m) { holder = &m.Put(0, 0, "Notes"); });
    Notes& notes = YTestModular::ModuleOf<Notes>(*holder);
    // A heard chain, its module awake, whose blocks have nothing but their audio to take.
    host.Level(0.5f);
    for (int32_t warm = 0; warm < 4; ++warm)
        host.Run();
    {
        // Another thread holds the module's events (it schedules an automation point, say) while
        // a note is scheduled to the module: the note waits for the module's next block.
        YLockHolder busy(notes.GetEventLock());
        const uint8_t noteOn[4] = {0x90, 60, 100, 0};
        notes.ScheduleMIDIEvent(0, noteOn);
        host.Run();
        EXPECT_TRUE(notes.received.empty()) << "the module's events are busy";
    }
    host.Run();
    ASSERT_EQ(notes.received.size(), 1u) << "the waiting note reaches the module's next block";
    EXPECT_EQ(notes.received[0].note, 60);
    EXPECT_EQ(notes.received[0].kind, YMIDINoteEvent::kNoteOn);
    EXPECT_FLOAT_EQ(host.out[0][100], 0.5f);
}

TEST(YAudioPluginModularBlockRulesTest, ANestedPlugInRebuildsOnlyWhileTheTopPlugInIsOutOfABlock)
{
    Processor* holder = nullptr;
    YModularTestHost host([&](YTestModular& m) { holder = &m.Put(0, 0, "Nested"); });
    YTestModular& inner = YTestModular::ModuleOf<YTestModular>(*holder);
    ASSERT_TRUE(inner.m_nestedMode);
    YTestModular::ModuleOf<Gain>(*inner.GetCell(0, 0)).m_factor.SetBoth(3.0);
    host.Level(0.25f);
    host.Run();
    EXPECT_FLOAT_EQ(host.out[0][0], 0.75f) << "the nested chain runs inside the top's block";

    // Another thread is inside a block of the top plug-in. Nested, the inner plug-in's set-up
    // (which routes it again) waits for that block; on its own it needs only its own locks.
    for (const bool nested : {true, false})
    {
        inner.m_nestedMode = nested;
        const int32_t generation = inner.GetRoutingGeneration();
        std::future<void> setup;
        {
            YLockHolder block(host.plugin->GetProcessingLock());
            setup = std::async(std::launch::async, [&] { inner.Setup(); });
            const bool finished = setup.wait_for(std::chrono::milliseconds(200)) == std::future_status::ready;
            EXPECT_EQ(finished, !nested) << nested;
        }
        setup.get();
        EXPECT_GT(inner.GetRoutingGeneration(), generation) << nested;
    }
    inner.m_nestedMode = true;

    // A module added to the nested plug-in sets up the whole tree: the host hears its latency.
    ASSERT_NE(inner.AddProcessor(0, 1, *inner.FindModuleType(YString("Delay 16")), true), nullptr);
    EXPECT_EQ(host.plugin->GetLatency(), 16);
    host.Level(0.0f);
    host.Run();
    EXPECT_EQ(host.adapter.m_reportedLatency, 16);
    const std::vector<float> out = host.Impulse(5, 1);
    EXPECT_FLOAT_EQ(out[21], 3.0f);
    EXPECT_FLOAT_EQ(out[5], 0.0f);
}

TEST(YAudioPluginModularBlockRulesTest, ModuleLatencyMovedByTheHostRealignsTheRowInPlace)
{
    // Row 0: column 0 delays by its host-automated latency, column 1 halves; both columns reach
    // the output, so in step the output is 1.5 times the input as late as the latency.
    YModularTestHost host([](YTestModular& m) {
        m.Put(0, 0, "MovingDelay");
        YTestModular::ModuleOf<Gain>(m.Put(1, 0, "Gain")).m_factor.SetBoth(0.5);
    });
    constexpr int32_t kFrames = 256;
    std::vector<float> x;
    // The signal grows as blocks need it, within storage made here.
    x.reserve(std::size_t{1} << 20);
    uint32_t seed = 99u;
    int64_t at = 0;
    const auto input = [&](int64_t n) -> float {
        while (static_cast<int64_t>(x.size()) <= n)
        {
            seed = seed * 1664525u + 1013904223u;
            x.push_back(static_cast<float>(seed >> 8) / 16777216.0f - 0.5f);
        }
        return n >= 0 ? x[static_cast<std::size_t>(n)] : 0.0f;
    };
    // One block of the signal; the left output against the two columns' latencies (the delayed
    // column's own, the aligned column's): the number of samples that differ.
    const auto block = [&](int32_t own, int32_t aligned) {
        for (int32_t i = 0; i < kFrames; ++i)
        {
            host.in[0][static_cast<std::size_t>(i)] = input(at + i);
            host.in[1][static_cast<std::size_t>(i)] = -input(at + i);
        }
        host.Run();
        int32_t wrong = 0;
        for (int32_t i = 0; i < kFrames; ++i)
        {
            const float expected = input(at + i - own) + 0.5f * input(at + i - aligned);
            if (host.out[0][static_cast<std::size_t>(i)] != expected)
                ++wrong;
        }
        at += kFrames;
        return wrong;
    };
    for (int32_t warm = 0; warm < 4; ++warm)
        block(16, 16);
    EXPECT_EQ(block(16, 16), 0);
    // The set-up's own check by the timer: nothing moved yet.
    host.adapter.OnTimer();
    EXPECT_EQ(host.adapter.m_reportedLatency, 16);

    // Each move: until the re-check the column keeps the old alignment (no block goes dry), from
    // the block after it the row is aligned to the sample; no heap call on the way. A latency
    // beyond the tenth of a second of room the set-up left is reported as it is, and the set-up
    // the re-check asks the timer for makes the room: the row starts over from silence and is in
    // step again once its history is there.
    const int32_t room = 16 + 4800;
    int32_t before = 16;
    for (const int32_t latency : {40, 8, 300, 15000})
    {
        SCOPED_TRACE(latency);
        host.SetHostParameter("MovingDelay 1 - Latency", latency / 16384.0);
        // The test host's record of the report has its room already.
        host.adapter.Take();
        host.adapter.calls.reserve(8);
        int32_t waited = 0;
        int64_t heapCalls = 0;
        while (host.adapter.m_reportedLatency != latency && waited < 200)
        {
            const int32_t told = host.adapter.m_reportedLatency;
            YAllocationCounter counter;
            const int32_t wrong = block(latency, before);
            heapCalls += counter.HeapCalls();
            EXPECT_EQ(wrong, 0) << "block " << waited << " before the re-check";
            ASSERT_EQ(YTestModular::ModuleOf<MovingDelay>(*host.plugin->GetCell(0, 0)).GetLatency(), latency)
                << "the host value reaches the module in the next block";
            ++waited;
            // The block only marks a changed latency: the interface's timer tells the host.
            EXPECT_EQ(host.adapter.m_reportedLatency, told) << "block " << waited;
            host.adapter.OnTimer();
        }
        ASSERT_EQ(host.adapter.m_reportedLatency, latency);
        // Beyond the room the set-up reports the latency too.
        const std::vector<std::string> reports = host.adapter.Take();
        EXPECT_EQ(reports.size(), latency > room ? 2u : 1u);
        for (const std::string& report : reports)
            EXPECT_EQ(report, "latency " + std::to_string(latency));
        EXPECT_GT(waited, 1) << "a moved look-ahead is measured a quarter second later";
        if (latency > room)
        {
            for (int32_t b = 0; b < 60; ++b)
                block(latency, latency);
            EXPECT_EQ(block(latency, latency), 0);
            before = latency;
            continue;
        }
        const int32_t held = latency;
        for (int32_t b = 0; b < 3; ++b)
        {
            YAllocationCounter counter;
            EXPECT_EQ(block(latency, held), 0) << "block " << b << " after the re-check";
            heapCalls += counter.HeapCalls();
        }
        EXPECT_EQ(heapCalls, 0);
        before = held;
    }

    // The next set-up makes room for the latency in force: in step again.
    host.adapter.SetupPlugin(false);
    EXPECT_EQ(host.adapter.m_reportedLatency, 15000);
    for (int32_t b = 0; b < 60; ++b)
        block(15000, 15000);
    EXPECT_EQ(block(15000, 15000), 0);
}

// Grid edits made while audio flows (a module's "Enabled" switched from the editor thread, the
// interface's tick applying it) hold no block up: over a thousand edits every 64-frame block is
// processed whole, behind the chain's 64 samples of latency, with the gain of the plan in force
// (2 with the gain module on, 1 without), none passes through dry and none allocates.
TEST(YAudioPluginModularBlockRulesTest, GridEditsWhileAudioFlowsLetNoBlockThroughDry)
{
    constexpr int32_t kFrames = 64;
    constexpr int32_t kLatency = 64;
    constexpr int32_t kEdits = 1000;
    YModularTestHost host(
        [](YTestModular& m) {
            YTestModular::ModuleOf<Gain>(m.Put(0, 0, "Gain")).m_factor.SetBoth(2.0);
            m.Put(0, 1, "Delay 64");
        },
        kFrames);
    const int32_t enabled = host.plugin->FindParameter(YString("Gain 1 - Enabled"));
    ASSERT_GE(enabled, 0);

    // The input of the previous block (the one the latency reaches back to) and of this one.
    std::vector<float> x(2 * kFrames, 0.0f);
    uint32_t seed = 7;
    const auto block = [&] {
        std::copy(x.begin() + kFrames, x.end(), x.begin());
        for (int32_t i = 0; i < kFrames; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
            host.in[0][static_cast<std::size_t>(i)] = v;
            host.in[1][static_cast<std::size_t>(i)] = v;
            x[static_cast<std::size_t>(kFrames + i)] = v;
        }
        host.Run();
    };
    for (int32_t warm = 0; warm < 8; ++warm)
        block();
    host.adapter.OnTimer();

    std::atomic<int64_t> blocks{0};
    std::atomic<bool> done{false};
    std::atomic<int64_t> switches{0};
    int32_t lost = 0;
    std::thread editor([&] {
        for (int32_t e = 0; e < kEdits; ++e)
        {
            host.plugin->SetParameterValue(enabled, e % 2 == 0 ? 0.0 : 1.0);
            // The interface's timer ticks until the edit is heard.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (switches.load() <= e && std::chrono::steady_clock::now() < until)
            {
                const int64_t ticked = blocks.load();
                host.adapter.OnTimer();
                while (blocks.load() < ticked + 1)
                    std::this_thread::yield();
            }
            if (switches.load() <= e)
                ++lost;
        }
        done = true;
    });

    int64_t dry = 0, wrong = 0, heapCalls = 0, processed = 0;
    float gain = 2.0f;
    while (!done.load())
    {
        {
            YAllocationCounter counter;
            block();
            heapCalls += counter.HeapCalls();
        }
        ++blocks;
        ++processed;
        // The host's pause between two blocks.
        std::this_thread::yield();
        const auto matches = [&](float g, int32_t behind) {
            for (int32_t i = 0; i < kFrames; ++i)
                if (host.out[0][static_cast<std::size_t>(i)] != g * x[static_cast<std::size_t>(kFrames + i - behind)])
                    return false;
            return true;
        };
        if (matches(1.0f, 0))
            ++dry;
        else if (matches(gain, kLatency))
            continue;
        else if (matches(gain == 2.0f ? 1.0f : 2.0f, kLatency))
        {
            gain = gain == 2.0f ? 1.0f : 2.0f;
            ++switches;
        }
        else
            ++wrong;
    }
    editor.join();
    EXPECT_EQ(dry, 0) << "of " << processed << " blocks";
    EXPECT_EQ(wrong, 0) << "of " << processed << " blocks";
    EXPECT_EQ(lost, 0) << "every edit reached the sound";
    EXPECT_EQ(switches.load(), kEdits);
    EXPECT_EQ(heapCalls, 0);
}

TEST(YAudioPluginModularBlockRulesTest, AHostPointScheduledIntoAModuleBetweenBlocksRampsThroughTheNextBlocks)
{
    // One gain by its applied factor (0..8). While audio flows, a host value with an offset is
    // scheduled into the module at once, between blocks, and nothing waits in a slot: the blocks
    // after it ramp the applied factor from where it stood to the value at that offset, and a
    // block of one sub-block takes the ramp's value at its end.
    constexpr int32_t kFrames = 64;
    YModularTestHost host([](YTestModular& m) { m.Put(0, 0, "AppliedGain"); }, kFrames);
    const int32_t factor = host.plugin->FindParameter(YString("AppliedGain 1 - Factor"));
    ASSERT_GE(factor, 0);
    uint32_t seed = 5u;
    int32_t block = 0;
    const auto run = [&](double expected) {
        for (int32_t i = 0; i < kFrames; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
            host.in[0][static_cast<std::size_t>(i)] = v;
            host.in[1][static_cast<std::size_t>(i)] = -v;
        }
        host.Run();
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < kFrames; ++i)
            {
                const float x = host.in[c][static_cast<std::size_t>(i)];
                ASSERT_NEAR(host.out[c][static_cast<std::size_t>(i)], x * expected, 1e-6)
                    << "block " << block << " channel " << c << " sample " << i;
            }
        ++block;
    };
    for (int32_t b = 0; b < 6; ++b)
        run(1.0);
    double at = 1.0;
    // Points 100 and 150 samples ahead: reached in the second and the third block after them.
    for (const auto& [offset, value] : {std::pair{100, 2.0}, std::pair{150, 0.5}, std::pair{100, 4.0}})
    {
        host.plugin->SetParameterFromHost(offset, factor, value / 8.0);
        for (int32_t done = kFrames; done < offset + kFrames; done += kFrames)
            run(at + (value - at) * std::min(1.0, static_cast<double>(done) / offset));
        at = value;
        run(at);
    }
}

TEST(YAudioPluginModularBlockRulesTest, AModuleWhoseModulatorIsSwitchedOnCutsItsBlocksToTheModulationLength)
{
    constexpr int32_t kFrames = 64;
    constexpr int32_t kModulation = 16;
    YModularTestHost host([](YTestModular& m) { m.Put(0, 0, "Modulated"); }, kFrames);
    Modulated& module = YTestModular::ModuleOf<Modulated>(*host.plugin->GetCell(0, 0));
    module.GetSharedSettings().maxLFOBlockSize = kModulation;
    YLFO& lfo = *module.GetModulator(0);
    auto link = std::make_unique<YParameterLink>(&module);
    link->SetParameterName(YString("Drive"));
    link->ResolveTarget();
    lfo.AddLink(std::move(link));
    lfo.BindLinks();
    for (auto& channel : host.in)
        std::fill(channel.begin(), channel.end(), 0.25f);
    const auto run = [&](int32_t blocks) {
        module.lengths.clear();
        for (int32_t b = 0; b < blocks; ++b)
            host.Run();
        return module.lengths;
    };
    // The modulator's switch counts from the set-up that follows it.
    const auto modulate = [&](bool on) {
        lfo.Enabled().SetNormalized(on ? 1.0 : 0.0);
        lfo.Enabled().OnChanged(on ? 1.0 : 0.0);
        host.adapter.SetupPlugin(false);
    };
    // Off, a block is one sub-block; on, the blocks are cut to the modulation's length; off
    // again, whole blocks.
    EXPECT_EQ(run(4), std::vector<int32_t>(4, kFrames));
    modulate(true);
    EXPECT_EQ(run(3), std::vector<int32_t>(3 * kFrames / kModulation, kModulation));
    modulate(false);
    EXPECT_EQ(run(3), std::vector<int32_t>(3, kFrames));
}

// Modules put into a running chain from the editor thread (each addition built aside: the child
// list grows, the plan is routed and handed to the blocks) while the audio thread calls blocks and
// the interface's timer ticks: the blocks read only the plan in force and what it hands over as it
// comes into force (the modules' bus counts, the chain's latency), never the child list or a
// routing being built, so a thread checker finds nothing between them; every block stays finite,
// and once the edits end the chain reports the latency of its last form.
TEST(YAudioPluginModularBlockRulesTest, ChainEditsAsideHandTheRoutingToTheBlocksInOneStep)
{
    constexpr int32_t kFrames = 64;
    constexpr int32_t kEdits = 60;
    YModularTestHost host(
        [](YTestModular& m) {
            YTestModular::ModuleOf<Gain>(m.Put(0, 0, "Gain")).m_factor.SetBoth(2.0);
            m.Put(0, 1, "Delay 64");
        },
        kFrames);
    const YModuleTypeEntry& delay16 = *host.plugin->FindModuleType(YString("Delay 16"));
    const YModuleTypeEntry& gain = *host.plugin->FindModuleType(YString("Gain"));
    for (int32_t i = 0; i < kFrames; ++i)
        host.in[0][static_cast<std::size_t>(i)] = host.in[1][static_cast<std::size_t>(i)] =
            0.25f * static_cast<float>(i % 7) - 0.75f;
    for (int32_t warm = 0; warm < 8; ++warm)
        host.Run();
    host.adapter.OnTimer();

    std::atomic<bool> done{false};
    std::atomic<int64_t> blocks{0};
    int64_t wild = 0;
    std::thread audio([&] {
        while (!done.load())
        {
            host.Run();
            for (int32_t i = 0; i < kFrames; ++i)
                if (!(std::fabs(host.out[0][static_cast<std::size_t>(i)]) < 1e5f))
                    ++wild;
            ++blocks;
            std::this_thread::yield();
        }
    });
    {
        // The undo snapshots of the edits are not what this test looks at.
        const YAudioPluginBase::UndoSuppression quiet(*host.plugin);
        for (int32_t e = 0; e < kEdits; ++e)
        {
            host.plugin->AddProcessor(0, 2, e % 2 == 0 ? delay16 : gain, true);
            host.adapter.OnTimer();
            EXPECT_GE(host.plugin->GetLatency(), 64);
            const int64_t seen = blocks.load();
            while (blocks.load() < seen + 2)
                std::this_thread::yield();
        }
    }
    done = true;
    audio.join();
    EXPECT_EQ(wild, 0);
    // The last edit put a gain in row 2: the delay of 64 alone delays the chain.
    host.Run();
    EXPECT_EQ(host.plugin->GetLatency(), 64);
}
