/*
 * Times curve kernels, which evaluate a curve given by a parameter record over a block of n
 * values: a fill form takes a start and a step, a map form an input array. The first group of
 * benches has element type, kernel and record spelled out at each registration. The second takes
 * element type and record from the kernel's signature through CurveKernel and Record, and asks
 * KernelBench::Runs before calling the kernel. Buffers are set up ahead of the loop, so their
 * allocation and noise stay out of the timing.
 */
#include "bench/kernels/detail/BenchSupport.h"
#include "kernels/YKernelReference.h"
#include "kernels/detail/YKernelForms.h"

using KernelBench::CountSamples;
using KernelBench::Noise;

namespace
{

// The records are namespace-scope objects because the first group binds them as reference template
// arguments, which need static storage. Record hands out kCubic and kPeriodic again in the second
// group, so an edit to either shifts both groups' work; kPower serves the first group alone.
const YCurveCubicParams kCubic{-0.4, 0.3, 1.1, -0.05};
const YCurvePowerParams kPower{0.5, 0.8, -0.25, 1.5, 1.7, 0.6};
const YCurvePeriodicParams kPeriodic{9.0, 0.15, -0.3, 0.8, 3.7, 2.9};

// T must be the kernel's own element type, or the call does not compile. Runs is not asked here,
// so this suits kernels that every machine running the benchmark can execute.
template <typename T, auto Kernel, const auto& Record>
void CurveFillBench(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::vector<T> dst(n);
    for (auto _ : state)
    {
        // The step is a power of two, so the ramp's points are exact in binary: for n = 4096 they
        // run from -0.5 to -0.5 + 4095/4096, about 0.49976.
        Kernel(&Record, dst.data(), -0.5, 1.0 / 4096.0, n);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <typename T, auto Kernel, const auto& Record>
void CurveMapBench(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    // One noise block serves all iterations, and dst is separate from it, so a pass never feeds on
    // the output of the one before.
    auto src = Noise<T>(n, 1);
    std::vector<T> dst(n);
    for (auto _ : state)
    {
        Kernel(&Record, dst.data(), src.data(), n);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

} // namespace

// Cubic and triangle fills are registered for both the SSE2 and the reference kernel on the same
// record, which makes those pairs directly comparable.
BENCHMARK(CurveFillBench<float, YKernelsSse2::CurveCubicFillFloat, kCubic>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(CurveFillBench<float, YKernelReference::CurveCubicFillFloat, kCubic>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(CurveMapBench<float, YKernelsSse2::CurveCubicMapFloat, kCubic>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(CurveMapBench<double, YKernelsSse2::CurveCubicMapDouble, kCubic>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(CurveFillBench<float, YKernelsSse2::CurvePowerFillFloat, kPower>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(CurveMapBench<double, YKernelsSse2::CurvePowerAltMapDouble, kPower>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(CurveFillBench<float, YKernelsSse2::CurveTriangleFillFloat, kPeriodic>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(CurveFillBench<float, YKernelReference::CurveTriangleFillFloat, kPeriodic>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(CurveMapBench<double, YKernelsSse2::CurveStairMapDouble, kPeriodic>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(CurveMapBench<float, YKernelsSse2::CurveSineMapFloat, kPeriodic>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(CurveFillBench<double, YKernelsSse2::CurveSineFillDouble, kPeriodic>)->KERNEL_BENCH_LENGTHS;

namespace
{

const YCurveQuadraticParams kQuadratic{0.7, -1.25, 0.125};
const YCurveSqrtQuadraticParams kSqrtQuadratic{0.5, -0.75, 0.2, 0, 99.0, 0.1, 0.3, 1.7, 0.9};
const YCurveOffsetPolyParams kOffsetPoly{0.3, 0.05, -0.2, 0.6, 1.2, -0.1};
const YCurveTwoSidedParams kTwoSided{{0.3, 0.05, -0.2, 0.6, 1.2, -0.1}, {-0.2, -0.1, 0.4, -0.3, 0.8, 0.5}, 0.25};

// The record and element type of a curve kernel, from its signature.
template <typename F>
struct CurveKernel;
// Rest swallows the differing tails of fill and map kernels, so one specialization serves both.
// The match is exact: a kernel that returns a value or is declared noexcept falls to the undefined
// primary template and does not compile.
template <typename P, typename T, typename... Rest>
struct CurveKernel<void (*)(const P*, T*, Rest...)>
{
    using Params = P;
    using Value = T;
};

// Declared without a body on purpose of lookup by type: a kernel with a new record type needs its
// own specialization below before it can be built into a bench.
template <typename P>
const P& Record();
template <>
const YCurveQuadraticParams& Record() { return kQuadratic; }
template <>
const YCurveSqrtQuadraticParams& Record() { return kSqrtQuadratic; }
template <>
const YCurveCubicParams& Record() { return kCubic; }
template <>
const YCurveOffsetPolyParams& Record() { return kOffsetPoly; }
template <>
const YCurveTwoSidedParams& Record() { return kTwoSided; }
template <>
const YCurvePeriodicParams& Record() { return kPeriodic; }
// Power records whose t = (x + 1) / 2 runs over [0, 1] for the map forms' noise in [-1, 1].
const YCurvePowerParams kUnitPower{1.0, 0.5, -0.25, 1.5, 1.7, 1.0 / 1.7};
// Copies kUnitPower, so it has to stay below it. In both halves the last entry is the reciprocal
// of the one before (1.7 and 1 / 1.7, 2.5 and 0.4); change such a pair together.
const YCurvePowerTwoSidedParams kUnitTwoSidedPower{kUnitPower, {1.0, 0.5, 0.1, -0.9, 2.5, 0.4}, 0.0};
template <>
const YCurvePowerParams& Record() { return kUnitPower; }
template <>
const YCurvePowerTwoSidedParams& Record() { return kUnitTwoSidedPower; }

// A fill form over a ramp from -0.5 by 1/4096, at each block length.
template <auto Kernel>
void FormFillBench(benchmark::State& state)
{
    // Asked first, so that a refused kernel is neither called nor given buffers.
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    using Traits = CurveKernel<decltype(Kernel)>;
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::vector<typename Traits::Value> dst(n);
    for (auto _ : state)
    {
        Kernel(&Record<typename Traits::Params>(), dst.data(), -0.5, 1.0 / 4096.0, n);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

// A map form over noise in [-1, 1], at each block length.
template <auto Kernel>
void FormMapBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    using Traits = CurveKernel<decltype(Kernel)>;
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto src = Noise<typename Traits::Value>(n, 1);
    std::vector<typename Traits::Value> dst(n);
    for (auto _ : state)
    {
        Kernel(&Record<typename Traits::Params>(), dst.data(), src.data(), n);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

} // namespace

// The bench named must fit the kernel's form: a map kernel under FormFillBench fails to compile,
// as -0.5 is no input pointer. AVX-512 runs have a macro of their own, so a kernel wanting them
// takes a second line; the stair, pulse, tooth and triangle kernels use the plain macro only.
KERNEL_FORM_BENCH(FormFillBench, CurveQuadraticFillFloat)
KERNEL_FORM_BENCH(FormMapBench, CurveQuadraticMapFloat)
KERNEL_FORM_BENCH(FormMapBench, CurveSqrtQuadraticMapFloat)
KERNEL_FORM_BENCH(FormFillBench, CurveCubicFillFloat)
KERNEL_FORM_BENCH(FormMapBench, CurveCubicMapFloat)
KERNEL_FORM_BENCH(FormMapBench, CurveOffsetPolyMapFloat)
KERNEL_FORM_BENCH(FormMapBench, CurveTwoSidedMapFloat)
KERNEL_AVX512_FORM_BENCH(FormFillBench, CurveQuadraticFillFloat)
KERNEL_AVX512_FORM_BENCH(FormMapBench, CurveQuadraticMapFloat)
KERNEL_AVX512_FORM_BENCH(FormMapBench, CurveSqrtQuadraticMapFloat)
KERNEL_AVX512_FORM_BENCH(FormFillBench, CurveCubicFillFloat)
KERNEL_AVX512_FORM_BENCH(FormMapBench, CurveCubicMapFloat)
KERNEL_AVX512_FORM_BENCH(FormMapBench, CurveOffsetPolyMapFloat)
KERNEL_AVX512_FORM_BENCH(FormMapBench, CurveTwoSidedMapFloat)
KERNEL_FORM_BENCH(FormFillBench, CurveStairFillFloat)
KERNEL_FORM_BENCH(FormMapBench, CurvePulseMapFloat)
KERNEL_FORM_BENCH(FormMapBench, CurveToothMapFloat)
KERNEL_FORM_BENCH(FormFillBench, CurveTriangleFillFloat)
KERNEL_FORM_BENCH(FormMapBench, CurveQuadraticMapDouble)
KERNEL_FORM_BENCH(FormMapBench, CurveSqrtQuadraticMapDouble)
KERNEL_FORM_BENCH(FormFillBench, CurveCubicFillDouble)
KERNEL_FORM_BENCH(FormMapBench, CurveTwoSidedMapDouble)
KERNEL_FORM_BENCH(FormMapBench, CurveStairMapDouble)
KERNEL_FORM_BENCH(FormFillBench, CurvePulseFillDouble)
KERNEL_FORM_BENCH(FormMapBench, CurveToothMapDouble)
KERNEL_FORM_BENCH(FormMapBench, CurveTriangleMapDouble)
KERNEL_FORM_BENCH(FormFillBench, CurvePowerFillFloat)
KERNEL_FORM_BENCH(FormMapBench, CurvePowerAltMapFloat)
KERNEL_FORM_BENCH(FormMapBench, CurvePowerMapFloat)
KERNEL_FORM_BENCH(FormFillBench, CurveSineFillFloat)
KERNEL_FORM_BENCH(FormMapBench, CurveSineMapFloat)
KERNEL_FORM_BENCH(FormFillBench, CurvePowerFillDouble)
KERNEL_FORM_BENCH(FormMapBench, CurvePowerAltMapDouble)
KERNEL_FORM_BENCH(FormMapBench, CurvePowerMapDouble)
KERNEL_FORM_BENCH(FormFillBench, CurveSineFillDouble)
KERNEL_FORM_BENCH(FormMapBench, CurveSineMapDouble)
KERNEL_AVX512_FORM_BENCH(FormFillBench, CurvePowerFillFloat)
KERNEL_AVX512_FORM_BENCH(FormMapBench, CurvePowerAltMapFloat)
KERNEL_AVX512_FORM_BENCH(FormMapBench, CurvePowerMapFloat)
KERNEL_AVX512_FORM_BENCH(FormFillBench, CurveSineFillFloat)
KERNEL_AVX512_FORM_BENCH(FormMapBench, CurveSineMapFloat)
KERNEL_AVX512_FORM_BENCH(FormFillBench, CurvePowerFillDouble)
KERNEL_AVX512_FORM_BENCH(FormMapBench, CurvePowerAltMapDouble)
KERNEL_AVX512_FORM_BENCH(FormMapBench, CurvePowerMapDouble)
KERNEL_AVX512_FORM_BENCH(FormFillBench, CurveSineFillDouble)
KERNEL_AVX512_FORM_BENCH(FormMapBench, CurveSineMapDouble)
