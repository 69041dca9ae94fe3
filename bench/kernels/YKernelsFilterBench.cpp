/*
 * Times the biquad, cascade, one-pole and coefficient preparation kernels in their reference and
 * instruction-set forms. Most benchmark templates take the kernel as a template argument, so one
 * body serves every form with the same signature. A body asks Runs whether the processor has the
 * kernel's level, builds input and filters outside the timed loop, calls the kernel in the loop
 * and gives CountSamples the work of one turn. CascadeAtLevelBench instead goes through YKernels
 * and changes the dispatch cap while it runs.
 */
#include "bench/kernels/detail/BenchSupport.h"
#include "kernels/YKernelReference.h"
#include "kernels/YKernels.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/filters/YBiquadFilter.h"
#include "kernels/filters/YBiquadPairHolder.h"
#include "kernels/filters/YBiquadState.h"

using KernelBench::CountSamples;
using KernelBench::Noise;

namespace
{

template <auto Kernel>
void BiquadFloatBench(benchmark::State& state)
{
    // The check stands before the buffers and the timed loop, because a kernel whose kLevel is 8
    // or 9 would execute instructions that the processor may lack.
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto x = Noise<float>(n, 1);
    std::vector<float> y(n);
    YBiquadFilter section;
    section.Set(YBiquadFilter::kPeak, 6.0, 1000.0, 48000.0, 1.0);
    YBiquadState st{};
    // The state st is not cleared between turns, so the same noise block is filtered over and over
    // as one running signal.
    for (auto _ : state)
    {
        Kernel(&section, &st, x.data(), y.data(), n);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

// Time per stereo frame: both channels through one section.
template <auto Kernel>
void BiquadStereoBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto l = Noise<float>(n, 1);
    auto r = Noise<float>(n, 2);
    std::vector<float> y0(n), y1(n);
    YBiquadFilter section;
    section.Set(YBiquadFilter::kPeak, 6.0, 1000.0, 48000.0, 1.0);
    YBiquadState s0{}, s1{};
    for (auto _ : state)
    {
        // Two channels with their own states share one set of coefficients. As n counts frames, a
        // result below twice that of BiquadFloatBench means the joint call beats two single ones.
        Kernel(&section, &s0, &s1, l.data(), r.data(), y0.data(), y1.data(), n);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <auto Kernel>
void BiquadDoubleBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto x = Noise<double>(n, 1);
    std::vector<double> y(n);
    YBiquadFilter section;
    section.Set(YBiquadFilter::kLowPass, 0.0, 1000.0, 48000.0, 0.7);
    YBiquadState st{};
    for (auto _ : state)
    {
        Kernel(&section, &st, x.data(), y.data(), n);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

// Time per sample and section: four sections, singly or as two fourth-order pairs.
template <auto Kernel, bool Pairs>
void CascadeBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto x = Noise<float>(n, 1);
    std::vector<float> y(n);
    YBiquadFilter sections[4];
    YBiquadState states[4];
    for (int32_t i = 0; i < 4; ++i)
        sections[i].Set(YBiquadFilter::kLowPass, 0.0, 2000.0 + 1000.0 * i, 48000.0, 0.7);
    if (Pairs)
        YBiquadFilter::AllowPairs(sections, 4);
    for (auto _ : state)
    {
        Kernel(sections, states, 4, x.data(), y.data(), n, 1);
        benchmark::ClobberMemory();
    }
    // Work is samples times sections: n = 512 counts 4 * 512 = 2048 per turn, and the reported
    // time is the turn's time divided by 2048.
    CountSamples(state, 4 * static_cast<int64_t>(n));
}

// The cascade through the table with its sections and pairs at the level state.range(1) (7: the
// SSE2 forms, 8: the AVX2 forms, 9: the AVX-512 forms): time per sample and section, four sections
// singly or as two fourth-order pairs (state.range(2)).
void CascadeAtLevelBench(benchmark::State& state)
{
    const int32_t level = static_cast<int32_t>(state.range(1));
    // The level comes from the benchmark's argument, not from kLevel, as no kernel is named in a
    // template argument here. Returning at this point leaves the cap untouched, so nothing needs
    // restoring.
    if (!KernelBench::Runs(state, level))
        return;
    // The cap has to be in place before the reset, so that the kernels chosen after the reset fall
    // under it. The input and filters are built only after both calls.
    YKernelDispatch::SetLevelCap(level);
    YKernels::ResetForTesting();
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto x = Noise<float>(n, 1);
    std::vector<float> y(n);
    YBiquadFilter sections[4];
    YBiquadState states[4];
    for (int32_t i = 0; i < 4; ++i)
        sections[i].Set(YBiquadFilter::kLowPass, 0.0, 2000.0 + 1000.0 * i, 48000.0, 0.7);
    if (state.range(2) != 0)
        YBiquadFilter::AllowPairs(sections, 4);
    for (auto _ : state)
    {
        YKernels::ProcessBiquadCascade(sections, states, 4, x.data(), y.data(), n, 1);
        benchmark::ClobberMemory();
    }
    CountSamples(state, 4 * static_cast<int64_t>(n));
    // Puts the cap back to 9 and resets again, because the setting outlives this function and
    // would carry over into later benchmarks. A new early return after the cap is lowered would
    // have to do the same.
    YKernelDispatch::SetLevelCap(9);
    YKernels::ResetForTesting();
}

// Time per stereo frame and section: both channels through four sections, singly or in pairs.
template <auto Kernel, bool Pairs>
void CascadeStereoBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto l = Noise<float>(n, 1);
    auto r = Noise<float>(n, 2);
    std::vector<float> y0(n), y1(n);
    YBiquadFilter sections[4];
    YBiquadState first[4], second[4];
    for (int32_t i = 0; i < 4; ++i)
        sections[i].Set(YBiquadFilter::kLowPass, 0.0, 2000.0 + 1000.0 * i, 48000.0, 0.7);
    if (Pairs)
        YBiquadFilter::AllowPairs(sections, 4);
    for (auto _ : state)
    {
        Kernel(sections, first, second, 4, l.data(), r.data(), y0.data(), y1.data(), n, 1);
        benchmark::ClobberMemory();
    }
    // A frame counts once for both channels: n = 64 gives 4 * 64 = 256 per turn, although 512
    // channel samples pass through a section.
    CountSamples(state, 4 * static_cast<int64_t>(n));
}

// The saturated section with its feedback fully soft-clipped, one sample at a time in every form.
template <auto Kernel>
void BiquadSaturatedBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto x = Noise<float>(n, 1);
    std::vector<float> y(n);
    YBiquadFilter section;
    section.Set(YBiquadFilter::kPeak, 6.0, 1000.0, 48000.0, 1.0);
    YBiquadState st{};
    for (auto _ : state)
    {
        // Apart from the extra last argument, the setup is that of BiquadFloatBench, so comparing
        // the two results shows what saturation costs.
        Kernel(&section, &st, x.data(), y.data(), n, 1.0);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <auto Kernel>
void OnePoleBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    auto x = Noise<float>(n, 1);
    std::vector<float> out(n);
    double y = 0.0;
    for (auto _ : state)
    {
        // The returned value goes back in as the last argument, so each block continues where the
        // previous one ended and each call depends on the one before.
        y = Kernel(out.data(), x.data(), n, 0.01, 0.99, y);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

// Time per call of the preparation kernels (what a redesign of a pair costs before its next block):
// the product of two sections, a section's layout and a pair's layout, on a bank of `range(0)`
// records so that the calls do not depend on one another.
template <auto Kernel>
void MultiplyBiquadsBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    YBiquadFilter a;
    YBiquadFilter b;
    a.Set(YBiquadFilter::kPeak, 6.0, 1000.0, 48000.0, 1.0);
    b.Set(YBiquadFilter::kLowShelf, -3.0, 200.0, 48000.0, 0.7);
    std::vector<YBiquadPairHolder> holders(static_cast<size_t>(n));
    for (auto _ : state)
    {
        // Both factors stay fixed and each call writes to its own holder, so a turn makes n
        // products and the counter gives the time of one.
        for (YBiquadPairHolder& h : holders)
            Kernel(&h, &a, &b);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <auto Kernel>
void PrepareBiquadLayoutBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::vector<YBiquadFilter> sections(static_cast<size_t>(n));
    for (YBiquadFilter& s : sections)
        s.Set(YBiquadFilter::kPeak, 6.0, 1000.0, 48000.0, 1.0);
    for (auto _ : state)
    {
        for (YBiquadFilter& s : sections)
            Kernel(&s);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <auto Kernel>
void PrepareFourthOrderLayoutBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    YBiquadFilter a;
    YBiquadFilter b;
    a.Set(YBiquadFilter::kPeak, 6.0, 1000.0, 48000.0, 1.0);
    b.Set(YBiquadFilter::kLowShelf, -3.0, 200.0, 48000.0, 0.7);
    std::vector<YBiquadPairHolder> holders(static_cast<size_t>(n));
    // The SSE2 form makes the products whichever layout form is timed, so every form starts from
    // holders filled the same way. This must precede the loop, as the kernel receives nothing but
    // the holder.
    for (YBiquadPairHolder& h : holders)
        YKernelsSse2::MultiplyBiquads(&h, &a, &b);
    for (auto _ : state)
    {
        for (YBiquadPairHolder& h : holders)
            Kernel(&h);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

} // namespace

BENCHMARK(BiquadFloatBench<YKernelsSse2::ProcessBiquadFloat>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(BiquadFloatBench<YKernelReference::ProcessBiquadFloat>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(BiquadDoubleBench<YKernelsSse2::ProcessBiquadDouble>)->KERNEL_BENCH_LENGTHS;
// Adds 64 and 512 to the usual 32, 256 and 4096, so these SSE2 rows share the lengths 64, 512 and
// 4096 with the AVX2 cascade rows further down.
BENCHMARK(CascadeBench<YKernelsSse2::ProcessBiquadCascade, false>)->KERNEL_BENCH_LENGTHS->Arg(64)->Arg(512);
BENCHMARK(CascadeBench<YKernelsSse2::ProcessBiquadCascade, true>)->KERNEL_BENCH_LENGTHS->Arg(64)->Arg(512);
BENCHMARK(CascadeBench<YKernelReference::ProcessBiquadCascade, false>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(OnePoleBench<YKernelsSse2::OnePoleLowpass>)->KERNEL_BENCH_LENGTHS;
BENCHMARK(OnePoleBench<YKernelReference::OnePoleLowpass>)->KERNEL_BENCH_LENGTHS;

// Each macro line specialises kLevel for its kernel before registering it. A kernel name can
// therefore go through the same macro only once here; a second use would define the specialisation
// twice.
KERNEL_FORM_BENCH(BiquadFloatBench, ProcessBiquadFloat)
KERNEL_FORM_BENCH(BiquadDoubleBench, ProcessBiquadDouble)
KERNEL_AVX512_FORM_BENCH(BiquadFloatBench, ProcessBiquadFloat)
KERNEL_AVX512_FORM_BENCH(BiquadDoubleBench, ProcessBiquadDouble)
KERNEL_FORM_BENCH(BiquadStereoBench, ProcessBiquadFloatStereo)
BENCHMARK(CascadeAtLevelBench)->ArgsProduct({{64, 512, 4096}, {7, 8, 9}, {0, 1}});
namespace KernelBench
{
// Written by hand because KERNEL_FORM_BENCH spells only bench<Kernel>, while the cascade templates
// also need the Pairs argument. Both specialisations must precede the registrations that use them;
// at the default level 0, Runs would let AVX2 code start on a processor without it.
template <>
constexpr int32_t kLevel<YKernelsAvx2::ProcessBiquadCascadeStereo> = 8;
template <>
constexpr int32_t kLevel<YKernelsAvx2::ProcessBiquadCascade> = 8;
}
// The one-channel cascade's forms with the table's section and pair runners at the machine's level.
BENCHMARK(CascadeBench<YKernelsAvx2::ProcessBiquadCascade, false>)->KERNEL_FORM_BENCH_LENGTHS;
BENCHMARK(CascadeBench<YKernelsAvx2::ProcessBiquadCascade, true>)->KERNEL_FORM_BENCH_LENGTHS;
BENCHMARK(CascadeStereoBench<YKernelsSse2::ProcessBiquadCascadeStereo, false>)->KERNEL_FORM_BENCH_LENGTHS;
BENCHMARK(CascadeStereoBench<YKernelsAvx2::ProcessBiquadCascadeStereo, false>)->KERNEL_FORM_BENCH_LENGTHS;
BENCHMARK(CascadeStereoBench<YKernelsSse2::ProcessBiquadCascadeStereo, true>)->KERNEL_FORM_BENCH_LENGTHS;
BENCHMARK(CascadeStereoBench<YKernelsAvx2::ProcessBiquadCascadeStereo, true>)->KERNEL_FORM_BENCH_LENGTHS;
KERNEL_FORM_BENCH(OnePoleBench, OnePoleLowpass)
KERNEL_AVX512_FORM_BENCH(OnePoleBench, OnePoleLowpass)
KERNEL_FORM_BENCH(BiquadSaturatedBench, ProcessBiquadSaturated)
KERNEL_FORM_BENCH(MultiplyBiquadsBench, MultiplyBiquads)
KERNEL_FORM_BENCH(PrepareBiquadLayoutBench, PrepareBiquadLayout)
KERNEL_FORM_BENCH(PrepareFourthOrderLayoutBench, PrepareFourthOrderLayout)
