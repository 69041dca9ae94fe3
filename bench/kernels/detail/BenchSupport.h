#pragma once

// Shared pieces of the kernel benchmarks: block lengths and the per-sample time counter.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace KernelBench
{

/// Reports the time per processed sample as the counter "per_sample" (seconds, with SI prefix).
inline void CountSamples(benchmark::State& state, int64_t samplesPerIteration)
{
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(samplesPerIteration),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

template <typename T>
std::vector<T> Noise(size_t count, uint32_t seed, double range = 1.0)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-range, range);
    std::vector<T> v(count);
    for (auto& x : v)
        x = static_cast<T>(uniform(random));
    return v;
}

} // namespace KernelBench

// Block lengths of every kernel benchmark.
#define KERNEL_BENCH_LENGTHS Arg(32)->Arg(256)->Arg(4096)
