#include "tests/plugins/modular/detail/YModularTestHost.h"
#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/support/YAllocationCounter.h"

#include "foundation/containers/YMemoryBlock.h"
#include "runtime/events/YEventListener.h"
#include "runtime/streams/YMemoryStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

using namespace YModularTestModules;
using Processor = YAudioPluginModular::Processor;

namespace
{

constexpr int32_t kFrames = 64;

/// Whether the thread that announces a chain change (before and after it) holds a plug-in lock.
class ChangeWatch : public YEventListener
{
public:
    explicit ChangeWatch(YAudioPlugin& plugin) : m_plugin(plugin)
    {
        plugin.m_beforeChangeEvent.AddListener(this, &ChangeWatch::OnChange);
        plugin.m_afterChangeEvent.AddListener(this, &ChangeWatch::OnChange);
    }
    void OnChange(const YPluginEventArgs&)
    {
        if (!editing)
            return;
        ++announced;
        if (m_plugin.HoldsPluginLocks())
            ++locked;
    }
    bool editing = false;
    int32_t announced = 0;
    int32_t locked = 0;

private:
    YAudioPlugin& m_plugin;
};

/// The latest latency the plug-in reported, without the recording adapter's record (which
/// allocates on the audio thread, where the re-check reports).
class LatencyAdapter : public YRecordingAdapter
{
public:
    void ReportLatency(int32_t latency) override
    {
        reported.store(latency);
        YAudioPluginInterface::ReportLatency(latency);
    }
    std::atomic<int32_t> reported{-1};
};

/// A host around a modular test plug-in that reports its latency without allocating.
struct ChainHost
{
    explicit ChainHost(YTestModular::Build build) : plugin(new YTestModular(std::move(build)))
    {
        adapter.AttachStereo(plugin);
        for (auto& channel : in)
            channel.assign(kFrames, 0.0f);
        for (auto& channel : side)
            channel.assign(kFrames, 0.0f);
        for (auto& channel : out)
            channel.assign(kFrames, 0.0f);
    }
    void Run()
    {
        float* inputs[4] = {in[0].data(), in[1].data(), side[0].data(), side[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, kFrames);
    }
    LatencyAdapter adapter;
    YTestModular* plugin;
    std::vector<float> in[2];
    std::vector<float> side[2];
    std::vector<float> out[2];
};

/// A noise stream that keeps the input of the last blocks, so that an output can be held to the
/// input some samples back.
struct Stream
{
    static constexpr int32_t kHistory = 4 * kFrames;
    std::vector<float> x = std::vector<float>(kHistory, 0.0f);
    uint32_t seed = 11;

    void Next(ChainHost& host)
    {
        std::copy(x.begin() + kFrames, x.end(), x.begin());
        for (int32_t i = 0; i < kFrames; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
            host.in[0][static_cast<std::size_t>(i)] = v;
            host.in[1][static_cast<std::size_t>(i)] = v;
            x[static_cast<std::size_t>(kHistory - kFrames + i)] = v;
        }
    }
    /// The input behind samples before sample i of the latest block.
    float Behind(int32_t i, int32_t behind) const
    {
        return x[static_cast<std::size_t>(kHistory - kFrames + i - behind)];
    }
};

} // namespace

// A thread that replaces and removes modules of a running chain (the editor's road) and loads
// states (the host's), against an audio thread calling 64-frame blocks: neither the chain change
// nor the host parameter list's rebuild after it lets a block through dry (only a load holds the
// processing lock, and its blocks fade out, stay silent and fade in), no block allocates, every block is the gain and the latency of
// one of the chains the edits make (a module made by an edit starts from silence, as a fresh one
// does), and the reported latency follows. Afterwards the chain sounds as a fresh instance of the
// same chain does.
TEST(YAudioPluginModularChainChangeTest, ModulesReplacedAndStatesLoadedWhileAudioFlows)
{
    constexpr int32_t kEdits = 600;
    ChainHost host(GainBeforeDelay);
    // A chain change announces itself before and after: no plug-in lock is held meanwhile.
    ChangeWatch watch(*host.plugin);
    Stream stream;
    for (int32_t warm = 0; warm < 8; ++warm)
    {
        stream.Next(host);
        host.Run();
    }
    host.adapter.OnTimer();
    const YModuleTypeEntry& delay16 = *host.plugin->FindModuleType(YString("Delay 16"));
    const YModuleTypeEntry& gain = *host.plugin->FindModuleType(YString("Gain"));
    const std::string withDelay = [&] {
        // The state of the chain with the 16-sample delay in row 2, taken from an instance of its
        // own.
        ChainHost other([](YTestModular& m) {
            GainBeforeDelay(m);
            m.Put(0, 2, "Delay 16");
        });
        return SaveChunk(other.adapter);
    }();
    const std::string without = SaveChunk(host.adapter);

    std::atomic<int64_t> blocks{0};
    std::atomic<bool> done{false};
    // Odd while a state loads; moved twice per load.
    std::atomic<int64_t> loads{0};
    int32_t loadFailures = 0;
    std::thread editor([&] {
        for (int32_t e = 0; e < kEdits; ++e)
        {
            const int64_t before = blocks.load();
            if (e % 10 == 9)
            {
                loads.fetch_add(1);
                if (!LoadChunk(host.adapter, e % 20 == 19 ? withDelay : without))
                    ++loadFailures;
                loads.fetch_add(1);
            }
            else
            {
                // Row 2 holds the 16-sample delay, then a gain of 1 in its place.
                watch.editing = true;
                host.plugin->AddProcessor(0, 2, e % 2 == 0 ? delay16 : gain, true);
                watch.editing = false;
            }
            // The interface's timer ticks; a few blocks pass between two edits.
            host.adapter.OnTimer();
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (blocks.load() < before + 3 && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        }
        done = true;
    });

    int64_t dry = 0, dryOutside = 0, wrong = 0, heapCalls = 0, processed = 0, starts = 0;
    // Blocks a load fades out, silences and fades in (its hand-over), and those of them outside
    // a load and the few blocks after it that fade in.
    int64_t handed = 0, handedOutside = 0;
    int32_t afterLoad = 0;
    int64_t loadBefore = loads.load();
    int32_t unsettled = 0;
    while (!done.load())
    {
        const int64_t loadAtStart = loads.load();
        stream.Next(host);
        {
            YAllocationCounter counter;
            host.Run();
            heapCalls += counter.HeapCalls();
        }
        const int64_t loadAtEnd = loads.load();
        ++blocks;
        ++processed;
        std::this_thread::yield();

        // What the block holds: the input itself (through dry), or the gain of 2 behind 64 or
        // 80 samples, a module just made (a delay line starting empty) giving zeros first.
        const auto matches = [&](float g, int32_t behind, int32_t zeros) {
            for (int32_t i = 0; i < kFrames; ++i)
            {
                const float expected = i < zeros ? 0.0f : g * stream.Behind(i, behind);
                if (host.out[0][static_cast<std::size_t>(i)] != expected || host.out[1][static_cast<std::size_t>(i)] != expected)
                    return false;
            }
            return true;
        };
        // One of the chains' blocks under a gain from 0 to 1 (the hand-over's fade, or silence).
        const auto faded = [&](int32_t behind, int32_t zeros) {
            for (int32_t i = 0; i < kFrames; ++i)
            {
                const float expected = i < zeros ? 0.0f : 2.0f * stream.Behind(i, behind);
                const float y = host.out[0][static_cast<std::size_t>(i)];
                if (y != host.out[1][static_cast<std::size_t>(i)])
                    return false;
                if (expected == 0.0f ? y != 0.0f : !(y / expected >= -1.0e-6f && y / expected <= 1.0f + 1.0e-6f))
                    return false;
            }
            return true;
        };
        const bool inLoad = (loadAtStart & 1) != 0 || loadAtEnd != loadAtStart || loadAtStart != loadBefore;
        loadBefore = loadAtEnd;
        afterLoad = inLoad ? 6 : std::max(0, afterLoad - 1);
        if (matches(1.0f, 0, 0))
        {
            ++dry;
            // The modules missed the block: their history reaches across it for the length of
            // the chain's latency.
            unsettled = 2;
            if (!inLoad)
                ++dryOutside;
            continue;
        }
        if (unsettled > 0)
        {
            --unsettled;
            continue;
        }
        if (matches(2.0f, 64, 0) || matches(2.0f, 80, 0))
            continue;
        bool fade = false;
        for (int32_t zeros : {0, 16, 64})
            for (int32_t behind : {64, 80})
                fade = fade || faded(behind, zeros);
        // A load's silence is its hand-over's, not a module's start; its fade may meet a block
        // that passed through as well (behind 0), as a load may.
        if (afterLoad > 0 && (fade || faded(0, 0)))
        {
            ++handed;
            // The chain the load put in force may have come in under the fade: the modules'
            // history reaches across it, as across a block that passed through.
            unsettled = 2;
            continue;
        }
        bool started = false;
        for (int32_t zeros : {16, 64})
            for (int32_t behind : {64, 80})
                started = started || matches(2.0f, behind, zeros);
        if (started)
        {
            ++starts;
            continue;
        }
        if (fade)
        {
            ++handed;
            ++handedOutside;
            continue;
        }
        // A block of a load that none of the shapes above gives: the chain the load put in force
        // came in under the hand-over's fade, the old chain's history and the new one's start in
        // one block. It stays within the gain of 2 on the input.
        if (afterLoad > 0)
        {
            bool bounded = true;
            for (int32_t c = 0; c < 2; ++c)
                for (int32_t i = 0; i < kFrames; ++i)
                    bounded = bounded && std::fabs(host.out[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)]) <= 1.0f;
            if (bounded)
            {
                ++handed;
                unsettled = 2;
                continue;
            }
        }
        ++wrong;
    }
    editor.join();
    EXPECT_EQ(loadFailures, 0);
    EXPECT_EQ(watch.announced, 2 * (kEdits - kEdits / 10));
    EXPECT_EQ(watch.locked, 0) << "the chain changes without the processing lock";
    EXPECT_EQ(dryOutside, 0) << dry << " dry of " << processed << " blocks";
    EXPECT_EQ(wrong, 0) << "of " << processed << " blocks";
    EXPECT_EQ(handedOutside, 0) << handed << " faded or silent blocks of " << processed;
    EXPECT_EQ(heapCalls, 0);
    // A load makes every module anew, an added delay starts empty: at most two such blocks per
    // edit.
    EXPECT_LE(starts, 2 * kEdits);

    // The last edit (a load of the chain with the 16-sample delay) stands: its latency is reported,
    // and the chain sounds as a fresh instance of it does once both are past their latency.
    for (int32_t settle = 0; settle < 4; ++settle)
    {
        stream.Next(host);
        host.Run();
    }
    host.adapter.OnTimer();
    ASSERT_EQ(host.plugin->GetLatency(), 80);
    EXPECT_EQ(host.adapter.reported.load(), 80);
    ChainHost fresh([](YTestModular& m) {
        GainBeforeDelay(m);
        m.Put(0, 2, "Delay 16");
    });
    for (int32_t b = 0; b < 6; ++b)
    {
        stream.Next(host);
        fresh.in[0] = host.in[0];
        fresh.in[1] = host.in[1];
        host.Run();
        fresh.Run();
        if (b < 2)
            continue;
        for (int32_t i = 0; i < kFrames; ++i)
        {
            ASSERT_EQ(host.out[0][static_cast<std::size_t>(i)], fresh.out[0][static_cast<std::size_t>(i)]) << b << " " << i;
            ASSERT_EQ(host.out[0][static_cast<std::size_t>(i)], 2.0f * stream.Behind(i, 80));
        }
    }
}

// A module added while audio flows beside a column that a row's alignment delays: the new plan
// keeps that delay, and the block that takes the plan over goes on from the delay's history, so
// the sum of the two columns runs on without a seam (a delay started from silence would drop the
// aligned column for 64 samples).
TEST(YAudioPluginModularChainChangeTest, AnAlignedColumnRunsOnThroughAChainChange)
{
    ChainHost host([](YTestModular& m) {
        m.Put(0, 0, "Delay 64");
        YTestModular::ModuleOf<Gain>(m.Put(1, 0, "Gain")).m_factor.SetBoth(2.0);
    });
    Stream stream;
    int32_t mismatches = 0;
    int64_t blocks = 0;
    const auto block = [&] {
        stream.Next(host);
        host.Run();
        ++blocks;
        for (int32_t i = 0; i < kFrames; ++i)
        {
            // Column 0 is copied out first, column 1 added.
            const float expected = stream.Behind(i, 64) + 2.0f * stream.Behind(i, 64);
            if (host.out[0][static_cast<std::size_t>(i)] != expected || host.out[1][static_cast<std::size_t>(i)] != expected)
                ++mismatches;
        }
    };
    for (int32_t warm = 0; warm < 8; ++warm)
        block();
    ASSERT_EQ(mismatches, 0);
    ASSERT_EQ(host.plugin->GetProcessorCount(), 2);

    // The audio thread runs blocks until one takes the new plan over (and runs on it).
    std::thread audio([&] {
        while (host.plugin->GetProcessorCount() == 2)
            block();
    });
    host.plugin->AddProcessor(0, 1, *host.plugin->FindModuleType(YString("Gain")), true);
    audio.join();
    for (int32_t after = 0; after < 8; ++after)
        block();
    EXPECT_EQ(host.plugin->GetProcessorCount(), 3);
    EXPECT_EQ(mismatches, 0) << "samples off the running sum over " << blocks << " blocks";
    EXPECT_EQ(host.plugin->GetLatency(), 64);
}
