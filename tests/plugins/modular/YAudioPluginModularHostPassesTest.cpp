#include "tests/plugins/modular/detail/YModularTestHost.h"
#include "tests/plugin/state/detail/YStatePlugin.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/support/YLockCounter.h"

#include "foundation/containers/YMemoryBlock.h"
#include "runtime/streams/YMemoryStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

using namespace YModularTestModules;

namespace
{

constexpr int32_t kFrames = 64;

/// GainBeforeDelay with a delay of 16 samples in row 2.
void GainBeforeDelays(YTestModular& m)
{
    GainBeforeDelay(m);
    m.Put(0, 2, "Delay 16");
}

/// The recording adapter without its records on the audio thread: the latency re-check reports
/// from there.
class QuietAdapter : public YRecordingAdapter
{
public:
    void ReportLatency(int32_t latency) override { YAudioPluginInterface::ReportLatency(latency); }
};

/// The adapter's chain sounds as a fresh instance of GainBeforeDelays does, once both are past the
/// chain's latency (and what the blocks before held): from the third block on.
void ExpectSoundsAsAFreshChainWithDelays(QuietAdapter& adapter)
{
    QuietAdapter freshAdapter;
    freshAdapter.AttachStereo(new YTestModular(GainBeforeDelays));
    freshAdapter.SetMaximumBlockSize(kFrames);
    freshAdapter.SetupPlugin(false);
    uint32_t seed = 3;
    std::vector<float> in[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    std::vector<float> expected[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    std::vector<float> side(kFrames, 0.0f);
    for (int32_t b = 0; b < 8; ++b)
    {
        for (int32_t i = 0; i < kFrames; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
            in[0][static_cast<std::size_t>(i)] = v;
            in[1][static_cast<std::size_t>(i)] = v;
        }
        std::vector<float> freshIn[2] = {in[0], in[1]};
        float* inputs[4] = {in[0].data(), in[1].data(), side.data(), side.data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        float* freshInputs[4] = {freshIn[0].data(), freshIn[1].data(), side.data(), side.data()};
        float* freshOutputs[2] = {expected[0].data(), expected[1].data()};
        adapter.ProcessAudio(inputs, outputs, kFrames);
        freshAdapter.ProcessAudio(freshInputs, freshOutputs, kFrames);
        if (b >= 2)
        {
            ASSERT_EQ(out[0], expected[0]) << "block " << b;
        }
    }
}

/// Odd while a pass of one kind runs; moved twice per pass. A block during which it stayed even
/// and unchanged met none of them.
class Epoch
{
public:
    template <typename Work>
    void Run(Work&& work)
    {
        m_epoch.fetch_add(1);
        work();
        m_epoch.fetch_add(1);
    }
    int64_t Read() const { return m_epoch.load(); }

private:
    std::atomic<int64_t> m_epoch{0};
};

} // namespace

// The host's roads all at once against an audio thread calling 64-frame blocks: a host thread
// automates the gain module's factor without pause; the main thread replaces a module (which
// builds the host list again), loads states through the host's set-state road, undoes and redoes
// the module changes and ticks the timer. No block passes through dry while the host list is
// rebuilt; a load or an undo step builds its chain (its modules' own passes included) and the
// host list aside while the blocks run on the chain in force, and only the rest of its pass (the
// core's sections, the one set-up), which needs the blocks out, silences them (they fade out
// before it and in after it) and lets none through dry;
// no block allocates or makes a lock call that can wait, nothing crashes, and afterwards the
// chain sounds as a fresh instance of the last state loaded does.
TEST(YAudioPluginModularHostPassesTest, ListRebuildsLoadsUndoAndAutomationAgainstTheBlocks)
{
    auto* plugin = new YTestModular(GainBeforeDelay);
    QuietAdapter adapter;
    adapter.AttachStereo(plugin);
    adapter.SetMaximumBlockSize(kFrames);
    adapter.SetupPlugin(false);
    const int32_t factorIndex = plugin->FindParameter(YString("Gain 1 - Factor"));
    ASSERT_GE(factorIndex, 0);
    ASSERT_LT(factorIndex, plugin->GetHostParameterCount());
    const std::string without = SaveChunk(adapter);
    const std::string with = [&] {
        QuietAdapter other;
        other.AttachStereo(new YTestModular(GainBeforeDelays));
        return SaveChunk(other);
    }();
    const YModuleTypeEntry& delay16 = *plugin->FindModuleType(YString("Delay 16"));
    const YModuleTypeEntry& gain = *plugin->FindModuleType(YString("Gain"));

    Epoch passes; // state loads, undo and redo
    Epoch edits;  // module replacements, each followed by the host list's rebuild
    std::atomic<bool> running{true};
    std::atomic<bool> automating{true};
    std::atomic<int64_t> blocks{0};
    std::atomic<int64_t> dry{0}, dryInPasses{0}, dryInEdits{0}, dryElsewhere{0};
    std::atomic<int64_t> heapCalls{0}, blockingCalls{0};

    std::thread audio([&] {
        std::vector<float> in[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
        std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
        // The test plug-in's second input bus, a silent side chain.
        std::vector<float> side(kFrames, 0.0f);
        uint32_t seed = 7;
        // Paced as a host's audio thread is: one block of 64 frames at 48 kHz every 1.33 ms.
        YBlockPacer pacer;
        while (running.load())
        {
            pacer.Wait();
            for (int32_t i = 0; i < kFrames; ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                const float v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
                in[0][static_cast<std::size_t>(i)] = v;
                in[1][static_cast<std::size_t>(i)] = v;
            }
            const int64_t passAtStart = passes.Read();
            const int64_t editAtStart = edits.Read();
            float* inputs[4] = {in[0].data(), in[1].data(), side.data(), side.data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            {
                const YAllocationCounter heap;
                const YLockCounter locks;
                adapter.ProcessAudio(inputs, outputs, kFrames);
                heapCalls += heap.HeapCalls();
                blockingCalls += locks.BlockingCalls();
            }
            const int64_t passAtEnd = passes.Read();
            const int64_t editAtEnd = edits.Read();
            ++blocks;
            // Every chain delays by 64 samples or more: a block equal to its own input went
            // through unprocessed.
            if (out[0] != in[0] || out[1] != in[1])
                continue;
            ++dry;
            if ((passAtStart & 1) != 0 || passAtEnd != passAtStart)
                ++dryInPasses;
            else if ((editAtStart & 1) != 0 || editAtEnd != editAtStart)
                ++dryInEdits;
            else
                ++dryElsewhere;
        }
    });
    std::thread host([&] {
        while (blocks.load() < 8)
            std::this_thread::yield();
        int32_t step = 0;
        while (automating.load())
        {
            // The factor stays away from 1, so that no processed block equals its input.
            const double value = 0.25 + 0.125 * ((step % 100) / 100.0);
            const int32_t offset = step % 3 == 0 ? 2147483647 : (step * 7) % kFrames;
            plugin->SetParameterFromHost(offset, factorIndex, value);
            ++step;
            if (step % 32 == 0)
                std::this_thread::yield();
        }
    });

    while (blocks.load() < 8)
        std::this_thread::yield();
    int32_t loadFailures = 0;
    int32_t rounds = 0;
    // A count of rounds, every kind of change a dozen times; the time limit only stops a build many
    // times slower than usual (or a hung pass) from running on.
    constexpr int32_t kRounds = 72;
    const auto start = std::chrono::steady_clock::now();
    while (rounds < kRounds && std::chrono::steady_clock::now() - start < std::chrono::seconds(120))
    {
        switch (rounds % 6)
        {
        case 0:
        case 1:
        case 3:
            edits.Run([&] { plugin->AddProcessor(0, 2, rounds % 2 == 0 ? delay16 : gain, true); });
            break;
        case 2:
            passes.Run([&] { plugin->Undo(); });
            passes.Run([&] { plugin->Redo(); });
            break;
        default:
            passes.Run([&] { loadFailures += LoadChunk(adapter, rounds % 12 < 6 ? with : without) ? 0 : 1; });
            break;
        }
        adapter.OnTimer();
        // A few blocks pass between two changes.
        const int64_t before = blocks.load();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (blocks.load() < before + 3 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        ++rounds;
    }
    automating = false;
    host.join();
    // The last state loaded stands once the blocks are past it.
    passes.Run([&] { loadFailures += LoadChunk(adapter, with) ? 0 : 1; });
    adapter.OnTimer();
    const int64_t settled = blocks.load();
    while (blocks.load() < settled + 8)
        std::this_thread::yield();
    running = false;
    audio.join();
    const int64_t passCount = passes.Read() / 2;
    std::printf("[ dry blocks ] %lld of %lld: %lld in %lld loads and undo steps, %lld in list rebuilds, %lld "
                "elsewhere (%d rounds)\n",
                static_cast<long long>(dry.load()), static_cast<long long>(blocks.load()),
                static_cast<long long>(dryInPasses.load()), static_cast<long long>(passCount),
                static_cast<long long>(dryInEdits.load()), static_cast<long long>(dryElsewhere.load()), rounds);

    EXPECT_EQ(loadFailures, 0);
    EXPECT_EQ(rounds, kRounds) << "rounds done within the time limit";
    EXPECT_EQ(dryInEdits.load(), 0) << "blocks that met a rebuild of the host list";
    // What is left under the lock (the core's sections loaded, the one set-up) hands over to the
    // blocks first: they fade out and stay silent while it runs, however long the system holds it
    // up, so none goes through dry.
    EXPECT_EQ(dryInPasses.load(), 0) << "blocks that met a load or an undo step";
    EXPECT_EQ(dryElsewhere.load(), 0);
    EXPECT_EQ(heapCalls.load(), 0);
    EXPECT_EQ(blockingCalls.load(), 0) << "the audio thread never makes a lock call that can wait";
    // The host's index still names the gain's factor.
    EXPECT_EQ(plugin->FindParameter(YString("Gain 1 - Factor")), factorIndex);

    // The chain is the state loaded last: it sounds as a fresh instance of it does.
    ASSERT_EQ(plugin->GetLatency(), 80);
    ExpectSoundsAsAFreshChainWithDelays(adapter);
}

// A chain change made right after the host stopped calling blocks (the plug-in still counts audio
// as flowing for a second) waits for no block that will not come: it returns after a few bounded
// waits for the blocks' ends, while audio still counts as flowing, and the chain it leaves is in
// force for the next block, as a fresh instance of it sounds.
TEST(YAudioPluginModularHostPassesTest, AChainChangeRightAfterTheBlocksStopReturnsAtOnce)
{
    auto* plugin = new YTestModular(GainBeforeDelay);
    QuietAdapter adapter;
    adapter.AttachStereo(plugin);
    adapter.SetMaximumBlockSize(kFrames);
    adapter.SetupPlugin(false);
    const YModuleTypeEntry& delay16 = *plugin->FindModuleType(YString("Delay 16"));

    std::vector<float> in[2] = {std::vector<float>(kFrames, 0.25f), std::vector<float>(kFrames, 0.25f)};
    std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    std::vector<float> side(kFrames, 0.0f);
    float* inputs[4] = {in[0].data(), in[1].data(), side.data(), side.data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    // The host's audio thread plays a few paced blocks, then stops calling them.
    std::thread audio([&] {
        YBlockPacer pacer;
        for (int32_t b = 0; b < 16; ++b)
        {
            pacer.Wait();
            adapter.ProcessAudio(inputs, outputs, kFrames);
        }
    });
    audio.join();
    ASSERT_TRUE(plugin->IsAudioFlowing());

    ASSERT_NE(plugin->AddProcessor(0, 2, delay16, true), nullptr);
    EXPECT_TRUE(plugin->IsAudioFlowing()) << "the change returned while audio still counts as flowing";
    // The change (a delay of 16 in row 2) is in force before any block takes it over.
    EXPECT_EQ(plugin->GetLatency(), 80);

    ExpectSoundsAsAFreshChainWithDelays(adapter);
}
