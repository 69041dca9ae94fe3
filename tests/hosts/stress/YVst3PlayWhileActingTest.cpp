#include "tests/hosts/stress/detail/YStressRun.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/support/YLockCounter.h"
#include "tools/host/YVst3HostInstance.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// The product played in real time through the VST3 entry points (48 kHz, a -12 dBFS sine on both
// channels) while the host's thread does one thing every 250 ms, as users and hosts do: a state
// loaded (setState with setComponentState), or the settings menu's oversampling switched between 1
// and 2. Every block is counted: "dry" when its output is its input, "silent" when it is more than
// 40 dB below the input, otherwise processed. A change must never let the dry signal through;
// silence is heard only where the change clears delays for a new latency, and then for no longer
// than the change, that latency and a fade on each side; no sample goes beyond the level the settings give (the
// loudest processed block's peak, with a margin for the followers settling). The audio thread makes
// no heap call and no blocking lock call meanwhile. Bounded by the number of actions.

namespace
{

using namespace YVst3;

constexpr double kRate = 48000.0;
constexpr float kAmplitude = 0.2511886f; // -12 dBFS
constexpr int32_t kActions = 6;
constexpr auto kActionPeriod = std::chrono::milliseconds(250);
/// The fade out and in around cleared delays, each side (at most).
constexpr int32_t kFadeFrames = 480;
/// Blocks played before the first action (the chain settles).
constexpr double kSettleSeconds = 0.5;

enum class Action
{
    StateLoad,
    Oversampling,
};

struct PlayCase
{
    Action action;
    int32_t frames;
};

std::string CaseName(const testing::TestParamInfo<PlayCase>& info)
{
    return std::string(info.param.action == Action::StateLoad ? "StateLoad" : "Oversampling") + "_" +
           std::to_string(info.param.frames);
}

/// What the audio thread counted; read after it ended.
struct PlayTally
{
    int64_t blocks = 0;
    int64_t dry = 0;
    int64_t silent = 0;
    int64_t processed = 0;
    int64_t heapBlocks = 0;
    int64_t lockBlocks = 0;
    /// The longest run of silent frames.
    int64_t longestSilence = 0;
    /// The loudest sample of the blocks before the first action, and of the whole run.
    float settledPeak = 0.0f;
    float peak = 0.0f;
    /// Sum of processed blocks' output over input RMS (dB), for the printed gain.
    double gainSum = 0.0;
};

class YVst3PlayWhileActingTest : public testing::TestWithParam<PlayCase>
{
protected:
    void SetUp() override { unsetenv("DISPLAY"); }
};

} // namespace

TEST_P(YVst3PlayWhileActingTest, NoBlockPassesDryAndSilenceOnlyWhereTheLatencyChanges)
{
    const PlayCase play = GetParam();
    YVst3HostInstance instance(BRV_VST3_STRESS_LIBRARY, true, u"Stress Host");
    ASSERT_EQ(instance.Error(), "");
    ASSERT_NE(instance.Component(), nullptr);
    const auto command = instance.Library().Symbol<YStressCommand>("BrvStressCommand");
    ASSERT_NE(command, nullptr);
    instance.Start(kRate, play.frames);
    YVst3Host::Stream saved;
    ASSERT_EQ(instance.Component()->getState(&saved), kResultOk);
    const int32_t latencyAtStart = static_cast<int32_t>(instance.Processor()->getLatencySamples());

    std::atomic<bool> playing{true};
    std::atomic<bool> acting{false};
    // Blocks begun so far: a loaded machine's audio thread catches up after a stall, so an action
    // can span more blocks than its length in real time.
    std::atomic<int64_t> blocksBegun{0};
    PlayTally tally;
    std::thread audio([&] {
        std::vector<float> in[2], out[2];
        for (int32_t c = 0; c < 2; ++c)
        {
            in[c].assign(static_cast<std::size_t>(play.frames), 0.0f);
            out[c].assign(static_cast<std::size_t>(play.frames), 0.0f);
        }
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        ProcessContext context{};
        context.state = kPlaying | kTempoValid;
        context.sampleRate = kRate;
        context.tempo = 120.0;
        const double step = 2.0 * 3.141592653589793 * 997.0 / kRate;
        double phase = 0.0;
        int64_t position = 0;
        int64_t silentRun = 0;
        const auto start = std::chrono::steady_clock::now();
        while (playing.load(std::memory_order_relaxed))
        {
            // Real time: each block when its frames are due.
            std::this_thread::sleep_until(start + std::chrono::duration<double>(position / kRate));
            double sumIn = 0.0;
            for (int32_t i = 0; i < play.frames; ++i)
            {
                const float x = kAmplitude * static_cast<float>(std::sin(phase));
                phase = std::fmod(phase + step, 2.0 * 3.141592653589793);
                in[0][static_cast<std::size_t>(i)] = x;
                in[1][static_cast<std::size_t>(i)] = x;
                sumIn += 2.0 * x * x;
            }
            context.projectTimeSamples = position;
            blocksBegun.fetch_add(1, std::memory_order_relaxed);
            tresult result;
            int64_t heapCalls = 0, blockingCalls = 0;
            {
                const YAllocationCounter heap;
                const YLockCounter locks;
                result = instance.Process(play.frames, 2, inputs, outputs, nullptr, nullptr, nullptr, &context);
                heapCalls = heap.HeapCalls();
                blockingCalls = locks.BlockingCalls();
            }
            EXPECT_EQ(result, kResultOk);
            position += play.frames;
            double sumOut = 0.0;
            bool dry = true;
            float peak = 0.0f;
            for (int32_t c = 0; c < 2; ++c)
                for (int32_t i = 0; i < play.frames; ++i)
                {
                    const float y = out[c][static_cast<std::size_t>(i)];
                    dry = dry && y == in[c][static_cast<std::size_t>(i)];
                    sumOut += static_cast<double>(y) * y;
                    peak = std::max(peak, std::isfinite(y) ? std::fabs(y) : 1.0e30f);
                }
            if (!acting.load(std::memory_order_acquire))
            {
                // The chain settles: counted only for the level it plays at.
                if (position > static_cast<int64_t>(kSettleSeconds * kRate) / 2)
                    tally.settledPeak = std::max(tally.settledPeak, peak);
                continue;
            }
            ++tally.blocks;
            tally.peak = std::max(tally.peak, peak);
            tally.heapBlocks += heapCalls > 0;
            tally.lockBlocks += blockingCalls > 0;
            if (dry)
                ++tally.dry;
            else if (sumOut < sumIn * 1.0e-4)
                ++tally.silent;
            else
            {
                ++tally.processed;
                tally.gainSum += 10.0 * std::log10(sumOut / sumIn);
            }
            silentRun = !dry && sumOut < sumIn * 1.0e-4 ? silentRun + play.frames : 0;
            tally.longestSilence = std::max(tally.longestSilence, silentRun);
        }
    });

    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
    acting.store(true, std::memory_order_release);
    int32_t latencyChange = 0;
    int32_t latestLatency = latencyAtStart;
    double longestAction = 0.0;
    int64_t mostBlocksInAnAction = 0;
    auto next = std::chrono::steady_clock::now();
    for (int32_t a = 0; a < kActions; ++a)
    {
        next += kActionPeriod;
        std::this_thread::sleep_until(next);
        const int32_t before = static_cast<int32_t>(instance.Processor()->getLatencySamples());
        const int64_t blocksBefore = blocksBegun.load(std::memory_order_relaxed);
        if (play.action == Action::StateLoad)
        {
            YVst3Host::Stream stream, copy;
            stream.data = saved.data;
            copy.data = saved.data;
            EXPECT_EQ(instance.Component()->setState(&stream), kResultOk);
            instance.Controller()->setComponentState(&copy);
        }
        else
            EXPECT_TRUE(command("oversampling", (a + 1) % 2, 0.0));
        const int32_t after = static_cast<int32_t>(instance.Processor()->getLatencySamples());
        longestAction = std::max(longestAction, std::chrono::duration<double, std::milli>(
                                                    std::chrono::steady_clock::now() - next).count());
        mostBlocksInAnAction =
            std::max(mostBlocksInAnAction, blocksBegun.load(std::memory_order_relaxed) - blocksBefore);
        latestLatency = std::max(latestLatency, after);
        latencyChange = std::max(latencyChange, std::abs(after - before));
    }
    std::this_thread::sleep_for(kActionPeriod);
    playing = false;
    audio.join();
    instance.Stop();

    const double gain = tally.processed > 0 ? tally.gainSum / static_cast<double>(tally.processed) : 0.0;
    std::printf("%s every 250 ms at %d frames: %lld blocks, %lld dry, %lld silent (longest %lld frames), %lld "
                "processed at %.1f dB; latency %d, changed by up to %d; peak %.3f (settled %.3f); longest action "
                "%.1f ms\n",
                play.action == Action::StateLoad ? "state load" : "oversampling 1 <-> 2", play.frames,
                static_cast<long long>(tally.blocks), static_cast<long long>(tally.dry),
                static_cast<long long>(tally.silent), static_cast<long long>(tally.longestSilence),
                static_cast<long long>(tally.processed), gain, latencyAtStart, latencyChange, tally.peak,
                tally.settledPeak, longestAction);
    EXPECT_GT(tally.processed, 0);
    EXPECT_EQ(tally.dry, 0) << "blocks that passed the dry signal through";
    // Silence only where delays are cleared for a new latency: the change itself, then the new
    // latency and a fade each side, to the whole blocks it spans. A change that keeps the latency
    // holds none but the fade out and what the change itself keeps the blocks out for (nothing in
    // the optimised build on an idle machine, where it falls between two blocks): never a
    // latency's length.
    const int64_t change = std::max(static_cast<int64_t>(longestAction * kRate / 1000.0),
                                    (mostBlocksInAnAction + 1) * play.frames) +
                           kFadeFrames;
    const int64_t allowed =
        latencyChange != 0
            ? (latestLatency + change + kFadeFrames + 2 * play.frames - 1) / play.frames * play.frames
            : (change + play.frames - 1) / play.frames * play.frames;
    EXPECT_LE(tally.longestSilence, allowed) << "frames of silence in one run";
    EXPECT_LE(tally.peak, tally.settledPeak * 1.5f) << "a sample beyond the level the settings give";
    EXPECT_EQ(tally.heapBlocks, 0) << "blocks that called the heap";
    EXPECT_EQ(tally.lockBlocks, 0) << "blocks that made a blocking lock call";
}

INSTANTIATE_TEST_SUITE_P(EveryQuarterSecond, YVst3PlayWhileActingTest,
                         testing::Values(PlayCase{Action::StateLoad, 64}, PlayCase{Action::StateLoad, 256},
                                         PlayCase{Action::StateLoad, 1024}, PlayCase{Action::Oversampling, 64},
                                         PlayCase{Action::Oversampling, 256},
                                         PlayCase{Action::Oversampling, 1024}),
                         CaseName);
