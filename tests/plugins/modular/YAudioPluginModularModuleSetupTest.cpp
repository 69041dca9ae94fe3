#include "tests/plugins/modular/detail/YModularTestHost.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/support/YLockCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace
{

using YModularTestModules::Gain;

constexpr int32_t kFrames = 128;

/// A module's own engine work switched on while audio flows, with a set-up as the host makes it.
struct SetupCase
{
    const char* name;
    std::function<void(Gain&)> apply;
    /// Whether the block shows the engine work: a module without it passes its input as it is.
    std::function<bool(const std::vector<float>& in, const std::vector<float>& out)> heard;
};

/// A loud signal, above the safety ceiling, that changes from sample to sample.
float Loud(int64_t n)
{
    return static_cast<float>(1.5 * std::sin(0.05 * static_cast<double>(n)));
}

/// Runs blocks of the loud signal from sample start; returns the left input and output.
void RunBlocks(YModularTestHost& host, int64_t& start, int32_t blocks, std::vector<float>& in, std::vector<float>& out)
{
    in.clear();
    out.clear();
    for (int32_t b = 0; b < blocks; ++b)
    {
        for (int32_t i = 0; i < kFrames; ++i)
        {
            const float v = Loud(start + i);
            host.in[0][static_cast<std::size_t>(i)] = v;
            host.in[1][static_cast<std::size_t>(i)] = -v;
        }
        host.Run();
        in.insert(in.end(), host.in[0].begin(), host.in[0].end());
        out.insert(out.end(), host.out[0].begin(), host.out[0].end());
        start += kFrames;
    }
}

} // namespace

TEST(YAudioPluginModularModuleSetupTest, EngineWorkAModuleTakesOnWhileAudioFlowsIsHeardAsInAModuleThatHadItFromTheStart)
{
    // A module of the chain passes its input unchanged, so its blocks take the plain road. Then
    // its set-up gives it work of the engine around its sub-blocks (the safety limiter, gain
    // compensation, oversampling): from that set-up on, every block must do it, sample for sample
    // as a module that had it from the start.
    const std::vector<SetupCase> cases = {
        {"safety limiter", [](Gain& g) { g.m_options.limiter = 1; },
         [](const std::vector<float>&, const std::vector<float>& out) {
             for (const float v : out)
                 if (std::fabs(v) > YAudioPlugin::kSafetyCeiling)
                     return false;
             return true;
         }},
        {"gain compensation", [](Gain& g) { g.m_options.agc = 1; },
         [](const std::vector<float>& in, const std::vector<float>& out) { return in != out; }},
        {"oversampling", [](Gain& g) { g.SetOversamplingFactor(2); },
         [](const std::vector<float>& in, const std::vector<float>& out) { return in != out; }},
    };
    for (const SetupCase& c : cases)
    {
        // The module whose work changes while audio flows, and its twin that has it from its first
        // set-up on.
        YModularTestHost host([](YTestModular& m) { m.Put(0, 0, "Gain"); }, kFrames);
        YModularTestHost twin([](YTestModular& m) { m.Put(0, 0, "Gain"); }, kFrames);
        Gain& module = YTestModular::ModuleOf<Gain>(*host.plugin->GetCell(0, 0));
        Gain& twinModule = YTestModular::ModuleOf<Gain>(*twin.plugin->GetCell(0, 0));
        c.apply(twinModule);
        twin.adapter.SetupPlugin(false);

        int64_t start = 0;
        std::vector<float> in;
        std::vector<float> out;
        RunBlocks(host, start, 8, in, out);
        ASSERT_EQ(in, out) << c.name << ": a module without the work passes its input";

        c.apply(module);
        host.adapter.SetupPlugin(false);
        int64_t twinStart = start;
        std::vector<float> twinIn;
        std::vector<float> twinOut;
        RunBlocks(host, start, 16, in, out);
        RunBlocks(twin, twinStart, 16, twinIn, twinOut);
        EXPECT_TRUE(c.heard(in, out)) << c.name;
        ASSERT_EQ(out.size(), twinOut.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], twinOut[i]) << c.name << ", sample " << i;
    }
}

// A module's set-up that the interface's tick runs while audio flows (its "Room" moved from the
// editor's thread) fades the top plug-in's blocks out before it holds the module's lock: every
// block whose module found its lock held (its own block not run, its input passed into the chain
// dry) is one the top silenced whole, and the audio thread allocates nothing and makes no lock
// call that can wait. The set-ups are counted, the blocks paced as a
// host's audio thread is.
TEST(YAudioPluginModularModuleSetupTest, AModulesSetUpOnTheTickMeetsOnlyBlocksTheTopSilenced)
{
    constexpr int32_t kBlockFrames = 64;
    constexpr int32_t kSetups = 48;
    YModularTestHost host(
        [](YTestModular& m) {
            YTestModular::ModuleOf<YModularTestModules::Gain>(m.Put(0, 0, "RoomGain")).m_factor.SetBoth(2.0);
            m.Put(0, 1, "Delay 64");
        },
        kBlockFrames);
    auto& module = YTestModular::ModuleOf<YModularTestModules::RoomGain>(*host.plugin->GetCell(0, 0));
    const int32_t room = host.plugin->FindParameter(YString("RoomGain 1 - Room"));
    ASSERT_GE(room, 0);
    uint32_t seed = 9;
    const auto fill = [&] {
        for (int32_t i = 0; i < kBlockFrames; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            // Never 0, so that only a silenced sample is 0.
            const float v = 0.25f + static_cast<float>(seed >> 8) / 33554432.0f;
            host.in[0][static_cast<std::size_t>(i)] = v;
            host.in[1][static_cast<std::size_t>(i)] = -v;
        }
    };
    for (int32_t warm = 0; warm < 8; ++warm)
    {
        fill();
        host.Run();
    }
    host.adapter.OnTimer();
    const int32_t setupsBefore = module.setups.load();

    std::atomic<bool> running{true};
    std::atomic<int64_t> blocks{0};
    int64_t dryModule = 0, moduleMissed = 0, heapCalls = 0, blockingCalls = 0;
    std::thread audio([&] {
        YBlockPacer pacer;
        while (running.load())
        {
            pacer.Wait();
            fill();
            const int64_t moduleBlocks = module.blocks.load();
            {
                const YAllocationCounter heap;
                const YLockCounter locks;
                host.Run();
                heapCalls += heap.HeapCalls();
                blockingCalls += locks.BlockingCalls();
            }
            ++blocks;
            bool silent = true;
            for (int32_t c = 0; c < 2; ++c)
                for (float v : host.out[static_cast<std::size_t>(c)])
                    silent = silent && v == 0.0f;
            if (module.blocks.load() != moduleBlocks)
                continue;
            ++moduleMissed;
            if (!silent)
                ++dryModule;
        }
    });
    while (blocks.load() < 8)
        std::this_thread::yield();
    int32_t done = 0;
    // A count of set-ups; the time limit only guards against a hung tick.
    const auto start = std::chrono::steady_clock::now();
    const auto guard = std::chrono::seconds(60);
    for (int32_t s = 0; s < kSetups && std::chrono::steady_clock::now() - start < guard; ++s)
    {
        // As the editor's control moves it: the value first, then its change, which ramps the
        // applied value into the blocks (a set-up takes the applied value to the value).
        module.m_room.SetNormalized(s % 2 == 0 ? 1.0 : 0.0);
        module.m_room.ApplyChange(false, false, false);
        while (module.setups.load() - setupsBefore <= s && std::chrono::steady_clock::now() - start < guard)
        {
            const int64_t ticked = blocks.load();
            host.adapter.OnTimer();
            while (blocks.load() < ticked + 2)
                std::this_thread::yield();
        }
        done = module.setups.load() - setupsBefore;
    }
    running = false;
    audio.join();
    std::printf("[ module set-ups ] %d, %lld of %lld blocks without the module's own\n", done,
                static_cast<long long>(moduleMissed), static_cast<long long>(blocks.load()));
    EXPECT_GE(done, kSetups);
    EXPECT_GT(moduleMissed, 0) << "the set-ups held the module's lock while blocks ran";
    EXPECT_EQ(dryModule, 0) << "blocks the module missed that the top did not silence";
    EXPECT_EQ(heapCalls, 0);
    EXPECT_EQ(blockingCalls, 0);
}
