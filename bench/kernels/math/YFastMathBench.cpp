#include "bench/kernels/detail/BenchSupport.h"
#include "kernels/math/YFastMath.h"

#include <cmath>

using KernelBench::CountSamples;

namespace
{

// Detector levels as the followers see them: 1e-15 .. 1.
std::vector<float> Levels(int32_t n)
{
    std::vector<float> v = KernelBench::Noise<float>(static_cast<std::size_t>(n), 4);
    for (float& x : v)
        x = std::exp(17.0f * (x - 1.0f));
    return v;
}

void LnBlockBench(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    const std::vector<float> src = Levels(n);
    std::vector<float> dst(static_cast<std::size_t>(n));
    for (auto _ : state)
    {
        YFastMath::LnBlock(src.data(), dst.data(), n);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

void ExpBlockBench(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::vector<float> src = KernelBench::Noise<float>(static_cast<std::size_t>(n), 5, 30.0);
    std::vector<float> dst(static_cast<std::size_t>(n));
    for (auto _ : state)
    {
        YFastMath::ExpBlock(src.data(), dst.data(), n);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

void ExpToFloatBlockBench(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::vector<double> src = KernelBench::Noise<double>(static_cast<std::size_t>(n), 6, 30.0);
    std::vector<float> dst(static_cast<std::size_t>(n));
    for (auto _ : state)
    {
        YFastMath::ExpToFloatBlock(src.data(), dst.data(), n);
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

BENCHMARK(LnBlockBench)->KERNEL_BENCH_LENGTHS;
BENCHMARK(ExpBlockBench)->KERNEL_BENCH_LENGTHS;
BENCHMARK(ExpToFloatBlockBench)->KERNEL_BENCH_LENGTHS;
BENCHMARK(ExpBench)->KERNEL_BENCH_LENGTHS;
