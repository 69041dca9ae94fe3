/*
 * Measures several ways of splitting the same stereo test signal into bands: analog-style filters,
 * convolution with linear-phase kernels, splitting by level, by stereo position, and in the
 * spectrum. Each benchmark designs its crossover and reserves its state before the timed loop. It
 * then fills every band of both channels from one shared set of buffers, so the results can be
 * compared directly.
 */
#include "dsp/spectral/YSpectralCrossover.h"
#include "plugins/multiband/YAnalogCrossover.h"
#include "plugins/multiband/YLevelCrossover.h"
#include "plugins/multiband/YLinearPhaseCrossover.h"
#include "plugins/multiband/YPanoramaCrossover.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// Splitting a stereo signal into six bands, in blocks of 512 frames at 48 kHz. Items processed are
// frames, so the reported time per item is ns per stereo frame for all six bands.
namespace
{

constexpr int32_t kBands = 6;
constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;
// Six bands need five limits, in ascending order; the array size follows from the band count.
const double kLimits[kBands - 1] = {100.0, 300.0, 1000.0, 3000.0, 8000.0};

// The input and all band outputs of one block, allocated once so that the timed loops allocate no
// buffers of their own.
struct Stereo
{
    std::vector<float> input[2];
    std::vector<float> bands[kBands][2];
    Stereo()
    {
        for (int c = 0; c < 2; ++c)
        {
            input[c].resize(kBlock);
            // Two sines at about 237 Hz and 5.6 kHz at this rate, so bands both low and high
            // receive signal. The channel number shifts the phase of the lower one, which makes
            // left and right differ.
            for (int i = 0; i < kBlock; ++i)
                input[c][static_cast<size_t>(i)] =
                    static_cast<float>(0.5 * std::sin(i * 0.031 + c) + 0.2 * std::sin(i * 0.73));
            for (auto& band : bands)
                band[c].resize(kBlock);
        }
    }
};

void AnalogBench(benchmark::State& state)
{
    const int32_t mode = static_cast<int32_t>(state.range(0));
    YAnalogCrossover design;
    design.Design(kBands, kLimits, kRate, mode);
    // One state per channel, shared by all bands of that channel, while the design is common to
    // both channels.
    auto channels = std::make_unique<YAnalogCrossoverState[]>(2);
    Stereo s;
    for (int c = 0; c < 2; ++c)
        channels[c].Reserve(kBlock);
    for (auto _ : state)
    {
        // Bands run from lowest to highest for each channel, because they all pass through the
        // same channel state.
        for (int32_t b = 0; b < kBands; ++b)
            for (int c = 0; c < 2; ++c)
                design.ProcessBand(channels[c], b, s.input[c].data(), s.bands[b][c].data(), kBlock);
        benchmark::DoNotOptimize(s.bands[kBands - 1][1].data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void LinearBench(benchmark::State& state)
{
    // 0 "Analog LP" (24dB/oct, L 2048), 1 "Linear-phase", 2 "Hybrid"
    const int64_t kind = state.range(0);
    YAnalogCrossover design;
    YLinearPhaseCrossover crossover;
    // All three kinds end up as one kernel per band, so the timed loop is the same for each and
    // only the way the kernels are built differs.
    if (kind == 0)
    {
        design.Design(kBands, kLimits, kRate, 3);
        crossover.BuildFromAnalog(kBands, design, 2048);
    }
    else
        crossover.BuildWindowedSinc(kBands, kLimits, kRate, 2048, kind == 2);
    // A convolver state carries history from block to block, so every pair of band and channel
    // needs its own: 12 in all, with band 5 right at index 11. The kernel itself is shared by the
    // two channels.
    std::vector<YFFTConvolverState> states(2 * kBands);
    for (int32_t b = 0; b < kBands; ++b)
        for (int c = 0; c < 2; ++c)
            crossover.Kernel(b).Reserve(states[static_cast<size_t>(2 * b + c)], kBlock);
    Stereo s;
    for (auto _ : state)
    {
        for (int32_t b = 0; b < kBands; ++b)
            for (int c = 0; c < 2; ++c)
                crossover.Kernel(b).Process(states[static_cast<size_t>(2 * b + c)], s.input[c].data(),
                                            s.bands[b][c].data(), kBlock);
        benchmark::DoNotOptimize(s.bands[kBands - 1][1].data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void LevelBench(benchmark::State& state)
{
    YLevelCrossover crossover;
    const double thresholds[kBands - 1] = {-60.0, -48.0, -36.0, -24.0, -12.0};
    crossover.Setup(kBands, thresholds, 1.35);
    Stereo s;
    std::vector<float> levels(kBlock);
    // The levels rise evenly from -70 to just under 0 and so cross all five thresholds within one
    // block. Both channels use the same curve.
    for (int i = 0; i < kBlock; ++i)
        levels[static_cast<size_t>(i)] = static_cast<float>(-70.0 + 70.0 * i / kBlock);
    for (auto _ : state)
    {
        for (int32_t b = 0; b < kBands; ++b)
            for (int c = 0; c < 2; ++c)
                crossover.ApplyBand(b, s.input[c].data(), s.bands[b][c].data(), kBlock, levels.data());
        benchmark::DoNotOptimize(s.bands[kBands - 1][1].data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void PanoramaBench(benchmark::State& state)
{
    YPanoramaCrossover crossover;
    const double positions[kBands - 1] = {0.2, 0.35, 0.5, 0.65, 0.8};
    crossover.SetBands(kBands, positions, state.range(0) != 0);
    Stereo s;
    for (auto _ : state)
    {
        // Position depends on left and right together, so a band is computed for both channels in
        // one call.
        for (int32_t b = 0; b < kBands; ++b)
            crossover.ApplyBand(b, s.input[0].data(), s.input[1].data(), s.bands[b][0].data(), s.bands[b][1].data(),
                                kBlock);
        benchmark::DoNotOptimize(s.bands[kBands - 1][1].data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void SpectralBench(benchmark::State& state)
{
    YSpectralCrossoverSettings settings;
    settings.mode = static_cast<int32_t>(state.range(0));
    settings.channels = 2;
    settings.stride = 2;
    settings.frameSize = 2048;
    settings.bands = kBands;
    settings.sampleRate = kRate;
    settings.overlap = 0.75;
    // The count is set before the elements are written. The loop then yields -60, -48, -36, -24
    // and -12, the thresholds of the level benchmark.
    settings.levels.SetCount(kBands - 1);
    for (int32_t j = 0; j < kBands - 1; ++j)
        settings.levels[j] = -60.0 + 12.0 * j;
    settings.slope = 1.35;
    YSpectralCrossover crossover;
    // Configuration comes first, then the block size, then the reset, all before any band is
    // processed.
    crossover.Configure(settings);
    crossover.PrepareBlock(kBlock);
    crossover.ResetAll();
    Stereo s;
    const float* inputs[2] = {s.input[0].data(), s.input[1].data()};
    for (auto _ : state)
    {
        for (int32_t b = 0; b < kBands; ++b)
        {
            float* outputs[2] = {s.bands[b][0].data(), s.bands[b][1].data()};
            crossover.ProcessBand(b, inputs, outputs, kBlock);
        }
        benchmark::DoNotOptimize(s.bands[kBands - 1][1].data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

} // namespace

// Analog modes 0 to 7 ("6dB/oct A" to "120dB/oct").
BENCHMARK(AnalogBench)->DenseRange(0, 7);
// One run for each kind listed in the benchmark.
BENCHMARK(LinearBench)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(LevelBench);
BENCHMARK(PanoramaBench)->Arg(0)->Arg(1);
BENCHMARK(SpectralBench)->Arg(0)->Arg(1);
