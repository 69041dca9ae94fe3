/*
 * Times block kernels on doubles, plus a resampler and a spectral tilt on floats. The benches
 * share one shape: ask KernelBench::Runs, build noise input and a separate output, then time
 * nothing but the kernel call and a memory barrier. The kernel is a template argument, so one body
 * serves the reference, SSE2 and other forms with identical input and constants.
 */
#include "bench/kernels/detail/BenchSupport.h"
#include "kernels/YKernelReference.h"
#include "kernels/detail/YKernelForms.h"

using KernelBench::CountSamples;
using KernelBench::Noise;

namespace
{

template <auto Kernel>
void ScaleOffsetDoubleBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto src = Noise<double>(n, 1);
    std::vector<double> dst(n);
    for (auto _ : state)
    {
        Kernel(dst.data(), src.data(), n, 1.5, 0.25);
        // Nothing reads dst, so the barrier makes the compiler treat the stored results as used.
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <auto Kernel>
void ClampDoubleBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    // The limits below are -1 and 1, the range of the default noise, which such a clamp would
    // leave unchanged; hence the extra argument.
    auto src = Noise<double>(n, 1, 2.0);
    std::vector<double> dst(n);
    for (auto _ : state)
    {
        Kernel(dst.data(), src.data(), n, -1.0, 1.0);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <auto Kernel>
void Normalize2DBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    // The kernel's n counts pairs, so n = 64 needs 128 doubles each way. Widening before the
    // doubling keeps the size from overflowing int32_t.
    auto src = Noise<double>(2 * static_cast<size_t>(n), 1);
    std::vector<double> dst(2 * static_cast<size_t>(n));
    for (auto _ : state)
    {
        Kernel(dst.data(), src.data(), n);
        benchmark::ClobberMemory();
    }
    // Counts pairs, not single doubles, so this rate is not directly comparable with the scalar
    // benches.
    CountSamples(state, n);
}

template <auto Kernel>
void ResampleBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    // The kernel is given 2n floats starting at index 1, which leaves one element before them and
    // seven after. For n = 64 that is 136 floats, with 1 to 128 passed and 129 to 135 spare, so
    // close neighbours of the range are still inside the allocation.
    auto src = Noise<float>(2 * static_cast<size_t>(n) + 8, 1);
    std::vector<float> dst(n);
    for (auto _ : state)
    {
        Kernel(dst.data(), n, src.data() + 1, 2 * n, 0.5, 1.37);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <auto Kernel>
void SpectralTiltBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto src = KernelBench::Noise<float>(n, 1);
    std::vector<float> dst(n);
    for (auto _ : state)
    {
        Kernel(dst.data(), src.data(), n, -3.0, 48000.0);
        benchmark::ClobberMemory();
    }
    KernelBench::CountSamples(state, n);
}

} // namespace

BENCHMARK(ScaleOffsetDoubleBench<YKernelsSse2::ScaleOffsetDouble>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(ScaleOffsetDoubleBench<YKernelReference::ScaleOffsetDouble>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(ClampDoubleBench<YKernelsSse2::ClampDouble>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(ClampDoubleBench<YKernelReference::ClampDouble>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(Normalize2DBench<YKernelsSse2::Normalize2DDouble>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(Normalize2DBench<YKernelReference::Normalize2DDouble>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(ResampleBench<YKernelsSse2::ResampleFixedPoint>)->KERNEL_BENCH_LENGTHS;

// These lines repeat some kernels registered above, here through the macros that take a bench
// template and a bare kernel name.
KERNEL_FORM_BENCH(ScaleOffsetDoubleBench, ScaleOffsetDouble)
KERNEL_FORM_BENCH(ClampDoubleBench, ClampDouble)
KERNEL_FORM_BENCH(Normalize2DBench, Normalize2DDouble)
KERNEL_AVX512_FORM_BENCH(ScaleOffsetDoubleBench, ScaleOffsetDouble)
KERNEL_AVX512_FORM_BENCH(ClampDoubleBench, ClampDouble)
KERNEL_AVX512_FORM_BENCH(Normalize2DBench, Normalize2DDouble)
KERNEL_FORM_BENCH(ResampleBench, ResampleFixedPoint)
KERNEL_AVX512_FORM_BENCH(ResampleBench, ResampleFixedPoint)
KERNEL_FORM_BENCH(SpectralTiltBench, SpectralTilt)
KERNEL_AVX512_FORM_BENCH(SpectralTiltBench, SpectralTilt)
