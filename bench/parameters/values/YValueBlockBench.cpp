/*
 * Times in-place conversion of a block of normalised values for two value types, each in double
 * and float, through one template that picks the matching conversion call by sample size.
 */
#include "parameters/values/YValueFrequency.h"
#include "parameters/values/YValueTimeMsFourthRoot.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Normalised automation ramps turned into numbers a block at a time, in ns per sample.
template <class Value, typename T> void BlockFromNormalized(benchmark::State& state)
{
    Value value(YValueReference<double>(0.0), 20.0, 20000.0);
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::vector<T> ramp(static_cast<size_t>(n));
    // Divides by n, so the ramp stops short of 1: for n = 64 it ends at 63/64 = 0.984375.
    for (int32_t i = 0; i < n; ++i)
        ramp[static_cast<size_t>(i)] = static_cast<T>(i) / static_cast<T>(n);
    std::vector<T> block(ramp.size());
    for (auto _ : state)
    {
        // The conversion overwrites its input, so each pass restores the ramp first; without this
        // it would convert its own results. The copy is part of the measured time.
        block = ramp;
        if constexpr (sizeof(T) == sizeof(double))
            value.FromNormalizedDoubles(block.data(), n);
        else
            value.FromNormalizedFloats(block.data(), n);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
} // namespace

BENCHMARK(BlockFromNormalized<YValueFrequency, double>)->RangeMultiplier(4)->Range(64, 16384);
BENCHMARK(BlockFromNormalized<YValueFrequency, float>)->RangeMultiplier(4)->Range(64, 16384);
BENCHMARK(BlockFromNormalized<YValueTimeMsFourthRoot, double>)->RangeMultiplier(4)->Range(64, 16384);
BENCHMARK(BlockFromNormalized<YValueTimeMsFourthRoot, float>)->RangeMultiplier(4)->Range(64, 16384);
