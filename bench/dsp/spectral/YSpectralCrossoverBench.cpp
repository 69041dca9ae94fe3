/*
 * Times a two-channel, three-band spectral crossover in two modes and three frame sizes. The
 * settings are configured first, then the block size is prepared and the state reset; each timed
 * iteration asks for all bands of one block in ascending order.
 */
#include "dsp/spectral/YSpectralCrossover.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

// ns per sample per channel: items processed are samples x channels; every band is fetched.
void CrossoverBench(benchmark::State& state, int mode)
{
    const int frame = static_cast<int>(state.range(0));
    const int block = 512;
    YSpectralCrossoverSettings settings;
    settings.mode = mode;
    settings.channels = 2;
    settings.stride = 2;
    settings.frameSize = frame;
    settings.bands = 3;
    settings.overlap = 0.75;
    // Two levels for three bands: one boundary between each neighbouring pair.
    settings.levels.SetCount(2);
    settings.levels[0] = -50.0;
    settings.levels[1] = -20.0;
    settings.slope = 2.0;
    settings.tone = 3.0;
    settings.smoothingBins = 4;
    YSpectralCrossover crossover;
    crossover.Configure(settings);
    crossover.PrepareBlock(block);
    crossover.ResetAll();
    std::vector<float> input[2], output[2];
    for (int c = 0; c < 2; ++c)
    {
        input[c].resize(block);
        output[c].resize(block);
        // The channel number shifts the phase of the first sine, so the two channels carry
        // different signals.
        for (int i = 0; i < block; ++i)
            input[c][static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(i * 0.03 + c) + 0.1 * std::sin(i * 0.71));
    }
    const float* inputs[2] = {input[0].data(), input[1].data()};
    float* outputs[2] = {output[0].data(), output[1].data()};
    for (auto _ : state)
    {
        // All three bands go to the same output buffers, as only the time matters and the bands
        // are not summed here.
        for (int b = 0; b < 3; ++b)
            crossover.ProcessBand(b, inputs, outputs, block);
        benchmark::DoNotOptimize(output[0].data());
    }
    // Bands are not counted: an iteration adds 512 x 2 = 1024 items, so the time per item covers
    // all three band calls.
    state.SetItemsProcessed(state.iterations() * block * 2);
}

void BM_SpectralCrossoverSpectrum(benchmark::State& state)
{
    CrossoverBench(state, 0);
}

void BM_SpectralCrossoverTonalTransient(benchmark::State& state)
{
    CrossoverBench(state, 1);
}

} // namespace

BENCHMARK(BM_SpectralCrossoverSpectrum)->Arg(512)->Arg(2048)->Arg(8192);
BENCHMARK(BM_SpectralCrossoverTonalTransient)->Arg(512)->Arg(2048)->Arg(8192);
