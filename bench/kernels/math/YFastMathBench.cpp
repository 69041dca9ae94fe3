/*
 * Times the block kernels for logarithm and exponential in two forms, and the scalar exponential
 * one value at a time. Buffers are filled before the timed loop, so input generation stays out of
 * the figures. The block benchmarks take the length from range(0) and the form from range(1),
 * while ExpBench reads only the length.
 */
#include "bench/kernels/detail/BenchSupport.h"
#include "kernels/YKernelDispatch.h"
#include "kernels/math/YFastMath.h"

#include <cmath>

using KernelBench::CountSamples;

namespace
{

// Detector levels as the followers see them: 1e-15 .. 1.
std::vector<float> Levels(int32_t n)
{
    std::vector<float> v = KernelBench::Noise<float>(static_cast<std::size_t>(n), 4);
    // For noise in -1 .. 1 the result runs from exp(-34), about 1.7e-15, to exp(0) = 1. The levels
    // cover many decades and stay above zero, as a logarithm needs.
    for (float& x : v)
        x = std::exp(17.0f * (x - 1.0f));
    return v;
}

// The block benchmarks' second argument: 1 runs the SSE2 form, 0 the form dispatch installs here.
YKernelForm FormOf(const benchmark::State& state)
{
    // Where dispatch itself picks Sse2, both argument values time the same kernel.
    return state.range(1) != 0 ? YKernelForm::Sse2 : YKernelDispatch::ChooseForm();
}

void LnBlockBench(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    const std::vector<float> src = Levels(n);
    std::vector<float> dst(static_cast<std::size_t>(n));
    // The form is resolved once, ahead of the loop, so the lookup is not timed.
    const auto kernel = YFastMath::LnBlock.Form(FormOf(state));
    for (auto _ : state)
    {
        kernel(src.data(), dst.data(), n);
        // Makes the compiler assume memory is read here, so the stores to dst have to be carried
        // out in each iteration.
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

void ExpBlockBench(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::vector<float> src = KernelBench::Noise<float>(static_cast<std::size_t>(n), 5, 30.0);
    std::vector<float> dst(static_cast<std::size_t>(n));
    const auto kernel = YFastMath::ExpBlock.Form(FormOf(state));
    for (auto _ : state)
    {
        kernel(src.data(), dst.data(), n);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

void ExpToFloatBlockBench(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::vector<double> src = KernelBench::Noise<double>(static_cast<std::size_t>(n), 6, 30.0);
    std::vector<float> dst(static_cast<std::size_t>(n));
    const auto kernel = YFastMath::ExpToFloatBlock.Form(FormOf(state));
    for (auto _ : state)
    {
        kernel(src.data(), dst.data(), n);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

// Exp one value at a time, as the per-sample laws call it.
void ExpBench(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::vector<double> src = KernelBench::Noise<double>(static_cast<std::size_t>(n), 6, 30.0);
    std::vector<double> dst(static_cast<std::size_t>(n));
    for (auto _ : state)
    {
        for (int32_t i = 0; i < n; ++i)
            dst[static_cast<std::size_t>(i)] = YFastMath::Exp(src[static_cast<std::size_t>(i)]);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

} // namespace

// Three lengths by two forms give six runs per kernel. The inner lists must stay in the order of
// range(0) and range(1).
BENCHMARK(LnBlockBench)->ArgsProduct({{32, 256, 4096}, {1, 0}});
BENCHMARK(ExpBlockBench)->ArgsProduct({{32, 256, 4096}, {1, 0}});
BENCHMARK(ExpToFloatBlockBench)->ArgsProduct({{32, 256, 4096}, {1, 0}});
BENCHMARK(ExpBench)->KERNEL_BENCH_LENGTHS;
