#pragma once

// Shared pieces of the kernel benchmarks: block lengths and the per-sample time counter.

#include "bench/support/YBenchSkip.h"
#include "kernels/YKernelDispatch.h"
#include "kernels/detail/YKernelForms.h"
#include "platform/cpu/YCpuProbe.h"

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

/// The instruction level a benchmarked form needs: 8 for the AVX2 forms (KERNEL_FORM_BENCH), 9 for
/// the AVX-512 forms (KERNEL_AVX512_FORM_BENCH), 0 for the others.
template <auto Kernel>
constexpr int32_t kLevel = 0;

/// Skips a benchmark of a form the processor cannot run, naming the level; true when it may run.
inline bool Runs(benchmark::State& state, int32_t level)
{
    static const int32_t s_level = YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware());
    if (s_level >= level)
        return true;
    SkipOnThisMachine(state, level >= 9 ? "the AVX-512 level (9) is not on this processor"
                                        : "the AVX2 level (8) is not on this processor");
    return false;
}

} // namespace KernelBench

// Block lengths of every kernel benchmark.
#define KERNEL_BENCH_LENGTHS Arg(32)->Arg(256)->Arg(4096)
// Block lengths of the comparisons of one slot's instruction-set forms in the same run.
#define KERNEL_FORM_BENCH_LENGTHS Arg(64)->Arg(512)->Arg(4096)

// A slot's AVX2 form against its SSE2 form in the same run, at 64, 512 and 4096 samples.
#define KERNEL_FORM_BENCH(bench, name)                                                                    \
    namespace KernelBench                                                                                 \
    {                                                                                                     \
    template <>                                                                                           \
    constexpr int32_t kLevel<YKernelsAvx2::name> = 8;                                                     \
    }                                                                                                     \
    BENCHMARK(bench<YKernelsSse2::name>)->KERNEL_FORM_BENCH_LENGTHS;                                      \
    BENCHMARK(bench<YKernelsAvx2::name>)->KERNEL_FORM_BENCH_LENGTHS;

// A slot's AVX-512 form, beside its AVX2 and SSE2 forms of KERNEL_FORM_BENCH in the same run; skipped
// on processors without AVX-512 (the tests' emulated build of the form is no measure of its speed).
#define KERNEL_AVX512_FORM_BENCH(bench, name)                                                             \
    namespace KernelBench                                                                                 \
    {                                                                                                     \
    template <>                                                                                           \
    constexpr int32_t kLevel<YKernelsAvx512::name> = 9;                                                   \
    }                                                                                                     \
    BENCHMARK(bench<YKernelsAvx512::name>)->KERNEL_FORM_BENCH_LENGTHS;
