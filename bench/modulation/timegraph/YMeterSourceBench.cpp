/*
 * Measures the cost per sample of feeding a level source, and compares two block reductions with
 * simple scalar loops. Feed builds a graph with one source and pushes the same sine block into
 * each channel in turn. The reduction benchmarks work on identical data from Samples, so a kernel
 * and its plain counterpart differ only in the code that scans the block.
 */
#include "kernels/YKernels.h"
#include "modulation/timegraph/YMeterSource.h"
#include "modulation/timegraph/YTimeGraph.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// A level source fed as a processor feeds it, channel by channel, with a history of 1,920 pixels;
// and the block reductions it runs per channel against a plain loop.

namespace
{
// ns per sample; range(0) channels, range(1) block length, range(2) samples per pixel.
void Feed(benchmark::State& state)
{
    const auto channels = static_cast<int32_t>(state.range(0));
    const auto frames = static_cast<int32_t>(state.range(1));
    const double rate = 48000.0;
    YTimeGraph graph;
    // 240 samples per pixel at 48 kHz make 5 ms per pixel, so 1,920 pixels hold 9.6 s. A block of
    // 32 then fills only part of a pixel, while 4096 frames at one sample per pixel span more than
    // the whole history.
    graph.m_secondsPerPixel = state.range(2) / rate;
    // Ownership passes to the graph, so the reference must not be used after the graph is gone.
    YLevelSource& source = graph.AddSource(std::make_unique<YLevelSource>("Level"));
    graph.SetChannels(channels, rate);
    source.SetHistoryLength(1920);
    std::vector<float> block(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
        block[i] = static_cast<float>(std::sin(i * 0.01));
    for (auto _ : state)
        for (int32_t c = 0; c < channels; ++c)
            source.InputChannel(c, block.data(), frames);
    benchmark::DoNotOptimize(source.GetCurrent());
    state.SetItemsProcessed(state.iterations() * frames * channels);
    // The count already includes the iterations, so a plain rate is enough; inverted it is time
    // per sample. 1000 iterations of 512 frames on 2 channels are 1,024,000 samples, and 1.024 ms
    // for them gives 1 ns.
    state.counters["ns/sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames * channels,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<float> Samples(int32_t n)
{
    std::vector<float> block(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        block[i] = static_cast<float>(std::sin(i * 0.37) * 0.9);
    return block;
}

void MaxAbsKernel(benchmark::State& state)
{
    const std::vector<float> block = Samples(static_cast<int32_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(YKernels::MaxAbs(block.data(), static_cast<int32_t>(block.size())));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void MaxAbsPlain(benchmark::State& state)
{
    const std::vector<float> block = Samples(static_cast<int32_t>(state.range(0)));
    for (auto _ : state)
    {
        // Zero is a valid start because no absolute value is below it; an empty block would give
        // 0.
        float largest = 0.0f;
        for (const float v : block)
            largest = std::fabs(v) > largest ? std::fabs(v) : largest;
        benchmark::DoNotOptimize(largest);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void MinKernel(benchmark::State& state)
{
    const std::vector<float> block = Samples(static_cast<int32_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(YKernels::Min(block.data(), static_cast<int32_t>(block.size())));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void MinPlain(benchmark::State& state)
{
    const std::vector<float> block = Samples(static_cast<int32_t>(state.range(0)));
    for (auto _ : state)
    {
        // Starts just below the largest float, so the first sample, within -0.9 .. 0.9 here,
        // replaces it.
        float smallest = 3.4e38f;
        for (const float v : block)
            smallest = v < smallest ? v : smallest;
        benchmark::DoNotOptimize(smallest);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

// The names follow the order of range(0) to range(2); three values each make 27 runs.
BENCHMARK(Feed)
    ->ArgNames({"channels", "block", "spp"})
    ->ArgsProduct({{1, 2, 8}, {32, 512, 4096}, {1, 64, 240}});
BENCHMARK(MaxAbsKernel)->Arg(64)->Arg(4096);
BENCHMARK(MaxAbsPlain)->Arg(64)->Arg(4096);
BENCHMARK(MinKernel)->Arg(64)->Arg(4096);
BENCHMARK(MinPlain)->Arg(64)->Arg(4096);
