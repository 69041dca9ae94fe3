#include "bench/kernels/detail/BenchSupport.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/shapers/YWaveShaper.h"

#include <vector>

using KernelBench::CountSamples;
using KernelBench::Noise;

namespace KernelBench
{
template <>
constexpr int32_t kLevel<YKernelsAvx2::SelectShaperKernel> = 8;
template <>
constexpr int32_t kLevel<YKernelsAvx512::SelectShaperKernel> = 9;
}

namespace
{

/// One channel through the plain kernel that a form's selector hands out for shape type
/// state.range(1) (no threshold, full mix, no even-harmonic term), in place as the shaper runs it.
template <auto Select>
void ShaperBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Select>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    const int32_t type = static_cast<int32_t>(state.range(1));
    YWaveShaper shaper;
    shaper.Setup(type, 0.0, true, false);
    shaper.m_mix = 1.0f;
    shaper.m_evenHarmonics = 0.0f;
    const YShaperBlockKernel kernel = Select(false, false, type == 7 || type == 8, type);
    const auto source = Noise<float>(n, 1, 1.5);
    auto x = source;
    YShaperChannelState channel;
    for (auto _ : state)
    {
        kernel(&shaper, &channel, x.data(), x.data(), n);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

/// One channel through the antialiased kernel of shape type state.range(1) (full mix, no even-harmonic
/// term), from a fixed input that holds every eighth sample (so every turn shapes the same samples).
template <auto Select>
void AntialiasedShaperBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Select>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    const int32_t type = static_cast<int32_t>(state.range(1));
    YWaveShaper shaper;
    shaper.Setup(type, 0.0, true, true);
    shaper.m_mix = 1.0f;
    shaper.m_evenHarmonics = 0.0f;
    const YShaperBlockKernel kernel = Select(true, false, false, type);
    auto source = Noise<float>(n, 1, 1.5);
    for (size_t i = 7; i < source.size(); i += 8)
        source[i] = source[i - 1];
    YShaperChannelState channel;
    std::vector<float> out(source.size());
    for (auto _ : state)
    {
        kernel(&shaper, &channel, source.data(), out.data(), n);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

} // namespace

BENCHMARK(ShaperBench<YKernelsSse2::SelectShaperKernel>)->ArgsProduct({{64, 512, 4096}, {0, 1, 2, 3, 4, 5, 6}});
BENCHMARK(ShaperBench<YKernelsAvx2::SelectShaperKernel>)->ArgsProduct({{64, 512, 4096}, {0, 1, 2, 3, 4, 5, 6}});
BENCHMARK(ShaperBench<YKernelsAvx512::SelectShaperKernel>)->ArgsProduct({{64, 512, 4096}, {0, 1, 2, 3, 4, 5, 6}});
BENCHMARK(AntialiasedShaperBench<YKernelsSse2::SelectShaperKernel>)->ArgsProduct({{64, 512, 4096}, {0, 1, 2, 3, 4, 5, 6}});
BENCHMARK(AntialiasedShaperBench<YKernelsAvx2::SelectShaperKernel>)->ArgsProduct({{64, 512, 4096}, {0, 1, 2, 3, 4, 5, 6}});
BENCHMARK(AntialiasedShaperBench<YKernelsAvx512::SelectShaperKernel>)->ArgsProduct({{64, 512, 4096}, {1, 2, 4, 5, 6}});
