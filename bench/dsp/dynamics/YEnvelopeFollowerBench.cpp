/*
 * Times an envelope follower, on one channel through Process and on two linked channels through
 * ProcessLinked. Both paths prepare the follower from its settings first, then reset each channel
 * and apply the follower to it. Channel state is kept across iterations, so the timed loop
 * measures a follower that is already running, not one starting afresh each time.
 */
#include "dsp/dynamics/YEnvelopeFollower.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

// ns per sample per channel: items processed are samples x channels.
void FollowerBench(benchmark::State& state, int attackMode, double rmsLength, double hold, bool trueHold)
{
    const int n = static_cast<int>(state.range(0));
    YEnvelopeFollowerSettings settings;
    settings.sampleRate = 48000.0;
    settings.AttackMode = attackMode;
    // Attack and release share one mode, so each variant below measures a single mode on both
    // slopes.
    settings.ReleaseMode = attackMode;
    settings.RMSLength = rmsLength;
    settings.PeakHold = hold;
    settings.TrueHold = trueHold;
    YEnvelopeFollower follower;
    follower.Prepare(settings);
    YEnvelopeFollowerChannel channel;
    follower.ResetChannel(channel);
    follower.ApplyToChannel(channel);
    std::vector<float> input(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        const float x = 0.5f * static_cast<float>(std::sin(i * 0.05)) * (i % 4000 < 2000 ? 1.0f : 0.01f);
        // The follower gets squared samples, which are never negative: a sample of 0.5 goes in as
        // 0.25.
        input[static_cast<std::size_t>(i)] = x * x;
    }
    std::vector<float> block(input);
    for (auto _ : state)
    {
        // Process overwrites the block with its result, so the input is restored first; otherwise
        // each pass would follow the previous envelope. The sizes match, so the copy needs no
        // allocation, but its time is part of the measurement.
        block = input;
        follower.Process(channel, block.data(), n);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FollowerPeakFast(benchmark::State& s) { FollowerBench(s, kFollowerFast, 0.0, 0.0, true); }
void BM_FollowerPeakSlow(benchmark::State& s) { FollowerBench(s, kFollowerSlow, 0.0, 0.0, true); }
void BM_FollowerTrueRmsExtreme(benchmark::State& s) { FollowerBench(s, kFollowerExtreme, 0.01, 0.0, true); }
void BM_FollowerTrueHold(benchmark::State& s) { FollowerBench(s, kFollowerFast, 0.0, 0.005, true); }

// Settings other than the sample rate stay at their defaults. Outputs have their own buffers here,
// so the inputs need no restoring between iterations.
void BM_FollowerLinkedStereo(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    YEnvelopeFollowerSettings settings;
    settings.sampleRate = 48000.0;
    YEnvelopeFollower follower;
    follower.Prepare(settings);
    YEnvelopeFollowerChannel channels[2];
    for (auto& c : channels)
    {
        follower.ResetChannel(c);
        follower.ApplyToChannel(c);
    }
    std::vector<float> left(static_cast<std::size_t>(n)), right(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        left[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(std::sin(i * 0.05));
        right[static_cast<std::size_t>(i)] = 0.3f * static_cast<float>(std::sin(i * 0.07));
    }
    std::vector<float> outL(left.size()), outR(right.size());
    const float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    for (auto _ : state)
    {
        follower.ProcessLinked(inputs, outputs, n, 2, channels, 0.5);
        benchmark::DoNotOptimize(outL.data());
    }
    // Both channels count: a block of 64 frames adds 128 items, which keeps the figure comparable
    // with the single-channel runs.
    state.SetItemsProcessed(state.iterations() * n * 2);
}

} // namespace

BENCHMARK(BM_FollowerPeakFast)->Arg(64)->Arg(1024);
BENCHMARK(BM_FollowerPeakSlow)->Arg(64)->Arg(1024);
BENCHMARK(BM_FollowerTrueRmsExtreme)->Arg(64)->Arg(1024);
BENCHMARK(BM_FollowerTrueHold)->Arg(64)->Arg(1024);
BENCHMARK(BM_FollowerLinkedStereo)->Arg(64)->Arg(1024);
