/*
 * Times the kernels that work on blocks of floats, such as mixing, balance, clamping, decimation
 * and power sums. Every template follows one course: return early if Runs refuses the kernel's
 * level, fill the input with seeded noise, call the kernel once per turn and report the time per
 * sample through CountSamples. Noise restarts its generator from the given seed, so all forms of a
 * kernel begin with identical input. The first registrations set SSE2 forms mostly against the
 * reference; the macro lines compare instruction sets.
 */
#include "bench/kernels/detail/BenchSupport.h"
#include "kernels/YKernelReference.h"
#include "kernels/detail/YKernelForms.h"

using KernelBench::CountSamples;
using KernelBench::Noise;

namespace
{

template <auto Kernel>
void NegateBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto x = Noise<float>(n, 1);
    for (auto _ : state)
    {
        // The block is negated in place and never refilled. Two turns bring back the original
        // signs and the magnitudes stay as they were, so the data keeps its character however many
        // turns run.
        Kernel(x.data(), n);
        // Makes the compiler assume that memory is read here, so the kernel's writes count as
        // needed although nothing in the benchmark looks at them.
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <auto Kernel>
void MixBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto a = Noise<float>(n, 1);
    auto b = Noise<float>(n, 2);
    std::vector<float> dst(n);
    for (auto _ : state)
    {
        Kernel(dst.data(), a.data(), b.data(), n, 0.25f, 0.75f);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <auto Kernel>
void BalanceBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto l = Noise<float>(n, 1);
    auto r = Noise<float>(n, 2);
    for (auto _ : state)
    {
        // The same two blocks serve as input and output, so this times the in-place use.
        Kernel(l.data(), r.data(), l.data(), r.data(), n, 1.0f, -0.2f, 0, nullptr);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <auto Kernel>
void DecimateBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    // n counts output samples. The source is 4 * n long to match the factor 4 passed to the
    // kernel, so the two must change together: n = 512 needs 2048 source samples.
    auto src = Noise<float>(4 * static_cast<size_t>(n), 1);
    std::vector<float> dst(n);
    for (auto _ : state)
    {
        Kernel(dst.data(), src.data(), n, 4);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <auto Kernel>
void AddScaledBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto src = Noise<float>(n, 1);
    auto dst = Noise<float>(n, 2);
    for (auto _ : state)
    {
        Kernel(dst.data(), src.data(), n, 1e-3f);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <auto Kernel>
void ClampBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    // The noise spans -2 to 2 while the limits are -1 and 1, so about half the samples lie outside
    // them: 1.5 has to become 1, while 0.4 passes unchanged. Noise of the default range would
    // hardly exercise the limits.
    auto src = Noise<float>(n, 1, 2.0);
    std::vector<float> dst(n);
    for (auto _ : state)
    {
        Kernel(dst.data(), src.data(), n, -1.0f, 1.0f);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <auto Kernel>
void MixRampedBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto a = Noise<float>(n, 1);
    auto b = Noise<float>(n, 2);
    std::vector<float> dst(n);
    for (auto _ : state)
    {
        // The two weights start at 1.0 and 0.0 and move by opposite steps, so their sum stays 1:
        // after 1000 samples they are about 0.9 and 0.1. The start values are constants, so every
        // turn repeats the same ramps.
        Kernel(dst.data(), a.data(), b.data(), n, 1.0, -1e-4, 0.0, 1e-4);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <auto Kernel>
void BalanceRampedBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto l = Noise<float>(n, 1);
    auto r = Noise<float>(n, 2);
    for (auto _ : state)
    {
        // The starting values are those of BalanceBench, 1.0 and -0.2, each now followed by its
        // step. Over 4096 samples the second value moves by about 0.041 and the first stays put.
        Kernel(l.data(), r.data(), l.data(), r.data(), n, 1.0f, 0.0f, -0.2f, 1e-5f, 0, nullptr);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <auto Kernel>
void StereoWidthRampedBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto l = Noise<float>(n, 1);
    auto r = Noise<float>(n, 2);
    for (auto _ : state)
    {
        Kernel(l.data(), r.data(), l.data(), r.data(), n, 1.2, 1e-6, 1);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

/// The power sum of Channels channel blocks (two as the stereo detectors have, more for
/// surround inputs), scaled.
template <auto Kernel, int32_t Channels = 2>
void SumOfSquaresBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::vector<std::vector<float>> blocks;
    std::vector<const float*> channels;
    for (int32_t c = 0; c < Channels; ++c)
        blocks.push_back(Noise<float>(n, 1 + c));
    // The pointers are collected once all blocks exist, and blocks must outlive the loop because
    // channels owns no samples.
    for (const auto& block : blocks)
        channels.push_back(block.data());
    std::vector<float> dst(n);
    for (auto _ : state)
    {
        Kernel(dst.data(), channels.data(), Channels, n, 0.5f);
        benchmark::ClobberMemory();
    }
    // Counts output samples, not inputs: with six channels one counted sample stands for six input
    // values, so rows with different channel counts are not times per input.
    CountSamples(state, n);
}

template <auto Kernel>
void FractionBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    // With a range of 100 only about one sample in a hundred lies between -1 and 1, so nearly all
    // have a whole part to remove, and both signs occur.
    auto src = Noise<float>(n, 1, 100.0);
    std::vector<float> dst(n);
    for (auto _ : state)
    {
        Kernel(dst.data(), src.data(), n);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <auto Kernel>
void MovingAverageBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto src = Noise<float>(n, 1);
    std::vector<float> dst(n);
    for (auto _ : state)
    {
        Kernel(dst.data(), src.data(), n, 9, 1);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

} // namespace

// Neither side of these pairs has a raised kLevel, so they ask for no instruction level beyond the
// default 0.
BENCHMARK(AddScaledBench<YKernelsSse2::AddScaled>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(AddScaledBench<YKernelReference::AddScaled>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(ClampBench<YKernelsSse2::Clamp>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(ClampBench<YKernelReference::Clamp>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(MixRampedBench<YKernelsSse2::MixRamped>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(MixRampedBench<YKernelReference::MixRamped>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(BalanceRampedBench<YKernelsSse2::BalanceRamped>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(BalanceRampedBench<YKernelReference::BalanceRamped>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(StereoWidthRampedBench<YKernelsSse2::StereoWidthRamped>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(StereoWidthRampedBench<YKernelReference::StereoWidthRamped>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(SumOfSquaresBench<YKernelsSse2::SumOfSquaresScaled>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(SumOfSquaresBench<YKernelReference::SumOfSquaresScaled>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(FractionBench<YKernelsSse2::Fraction>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(FractionBench<YKernelReference::Fraction>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(MovingAverageBench<YKernelsSse2::CenteredMovingAverage>)->KERNEL_BENCH_LENGTHS;

KERNEL_FORM_BENCH(NegateBench, Negate)
KERNEL_AVX512_FORM_BENCH(NegateBench, Negate)
KERNEL_FORM_BENCH(AddScaledBench, AddScaled)
KERNEL_AVX512_FORM_BENCH(AddScaledBench, AddScaled)
KERNEL_FORM_BENCH(MixBench, Mix)
KERNEL_AVX512_FORM_BENCH(MixBench, Mix)
KERNEL_FORM_BENCH(MixRampedBench, MixRamped)
KERNEL_FORM_BENCH(FractionBench, Fraction)
KERNEL_AVX512_FORM_BENCH(FractionBench, Fraction)
KERNEL_FORM_BENCH(ClampBench, Clamp)
KERNEL_AVX512_FORM_BENCH(ClampBench, Clamp)
KERNEL_FORM_BENCH(SumOfSquaresBench, SumOfSquaresScaled)
BENCHMARK(SumOfSquaresBench<YKernelsSse2::SumOfSquaresScaled, 1>)->KERNEL_FORM_BENCH_LENGTHS;
// SumOfSquaresBench is registered by the macro above with its default of two channels; other
// counts need a second template argument, which the macro cannot pass. That macro line has already
// set kLevel for the AVX2 form, so it must stay ahead of these.
BENCHMARK(SumOfSquaresBench<YKernelsAvx2::SumOfSquaresScaled, 1>)->KERNEL_FORM_BENCH_LENGTHS;
BENCHMARK(SumOfSquaresBench<YKernelsSse2::SumOfSquaresScaled, 3>)->KERNEL_FORM_BENCH_LENGTHS;
BENCHMARK(SumOfSquaresBench<YKernelsAvx2::SumOfSquaresScaled, 3>)->KERNEL_FORM_BENCH_LENGTHS;
BENCHMARK(SumOfSquaresBench<YKernelsSse2::SumOfSquaresScaled, 6>)->KERNEL_FORM_BENCH_LENGTHS;
BENCHMARK(SumOfSquaresBench<YKernelsAvx2::SumOfSquaresScaled, 6>)->KERNEL_FORM_BENCH_LENGTHS;
KERNEL_FORM_BENCH(DecimateBench, Decimate)
KERNEL_FORM_BENCH(BalanceBench, Balance)
KERNEL_FORM_BENCH(BalanceRampedBench, BalanceRamped)
KERNEL_FORM_BENCH(StereoWidthRampedBench, StereoWidthRamped)
KERNEL_FORM_BENCH(MovingAverageBench, CenteredMovingAverage)
