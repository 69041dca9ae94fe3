#include "bench/kernels/detail/BenchSupport.h"
#include "kernels/YKernelReference.h"
#include "kernels/detail/YKernelForms.h"

using KernelBench::CountSamples;
using KernelBench::Noise;

namespace
{

const YCurveCubicParams kCubic{-0.4, 0.3, 1.1, -0.05};
const YCurvePowerParams kPower{0.5, 0.8, -0.25, 1.5, 1.7, 0.6};
const YCurvePeriodicParams kPeriodic{9.0, 0.15, -0.3, 0.8, 3.7, 2.9};

template <typename T, auto Kernel, const auto& Record>
void CurveFillBench(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::vector<T> dst(n);
    for (auto _ : state)
    {
        Kernel(&Record, dst.data(), -0.5, 1.0 / 4096.0, n);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <typename T, auto Kernel, const auto& Record>
void CurveMapBench(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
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
