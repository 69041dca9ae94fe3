/*
 * Times kernels that turn phases into waveform samples, along with the phase ramp and the
 * wavetable readers. The shape and wavetable benchmarks read one shared sine table, handed over as
 * the address of its pointer. Shape kernels take a prepared block of phases, whereas the ramp and
 * wavetable kernels advance a phase themselves and return it for the next turn. Which template a
 * kernel is registered with follows from its parameter list: with or without widths, with phases
 * or with a start and step.
 */
#include "bench/kernels/detail/BenchSupport.h"
#include "kernels/detail/YKernelForms.h"

#include <cmath>

using KernelBench::CountSamples;

namespace
{

// A shape table of 8192 samples with its guard points, and its pointer as the kernels take it.
struct ShapeTable
{
    // Storage index i holds the sine at table position i - 1, giving one guard point before the
    // cycle and two after it. Position -1 repeats 8191, and 8192 and 8193 repeat 0 and 1 up to
    // rounding, so a four-point read between 8191 and 8192 can use 8190 to 8193 without wrapping.
    ShapeTable() : m_storage(8195)
    {
        for (int32_t i = 0; i < 8195; ++i)
            m_storage[static_cast<size_t>(i)] = static_cast<float>(std::sin(6.283185307179586 * (i - 1) / 8192.0));
        m_table = m_storage.data() + 1;
    }
    std::vector<float> m_storage;
    // Points into m_storage at position 0, so indices from -1 to 8193 are valid. It owns nothing
    // and holds only while m_storage keeps its buffer.
    const float* m_table;
};

const ShapeTable& Table()
{
    // Built at the first call and kept until the program ends, so the address of m_table given to
    // the kernels stays valid.
    static const ShapeTable s_table;
    return s_table;
}

// Phases of a few cycles through the block.
std::vector<float> Phases(int32_t n)
{
    std::vector<float> phase(static_cast<size_t>(n));
    // fmod keeps each phase at or above 0 and below 1: i = 100 gives 1.37 and thus 0.37. A cycle
    // takes about 73 samples, so 512 samples hold about seven.
    for (int32_t i = 0; i < n; ++i)
        phase[static_cast<size_t>(i)] = std::fmod(static_cast<float>(i) * 0.0137f, 1.0f);
    return phase;
}

// A shape kernel over a block of phases with one width for the block (shift 30), linear reads.
template <auto Kernel>
void ShapeBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    const std::vector<float> phase = Phases(n);
    const float width[1] = {0.35f};
    std::vector<float> dst(static_cast<size_t>(n));
    for (auto _ : state)
    {
        // The shift maps a sample index to a width index: for any i below 2^30, i >> 30 is 0, so
        // the single element serves the whole block. A smaller shift could index past the array.
        // The final 0 selects linear reads.
        Kernel(&Table().m_table, dst.data(), phase.data(), width, 30, n, 0);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

// The same with one width per sample (shift 0) and four-point reads.
template <auto Kernel>
void ShapePerSampleCubicBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    const std::vector<float> phase = Phases(n);
    std::vector<float> widths(static_cast<size_t>(n));
    // Maps phases to widths from 0.2 up to just under 0.8, so the width changes from sample to
    // sample: phase 0.37 gives 0.422.
    for (int32_t i = 0; i < n; ++i)
        widths[static_cast<size_t>(i)] = 0.2f + 0.6f * phase[static_cast<size_t>(i)];
    std::vector<float> dst(static_cast<size_t>(n));
    for (auto _ : state)
    {
        Kernel(&Table().m_table, dst.data(), phase.data(), widths.data(), 0, n, 1);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <auto Kernel>
void PlainShapeBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    const std::vector<float> phase = Phases(n);
    std::vector<float> dst(static_cast<size_t>(n));
    for (auto _ : state)
    {
        Kernel(&Table().m_table, dst.data(), phase.data(), n);
        benchmark::ClobberMemory();
    }
    CountSamples(state, n);
}

template <auto Kernel>
void PhaseRampBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::vector<float> dst(static_cast<size_t>(n));
    double phase = 0.1;
    for (auto _ : state)
    {
        // The returned phase starts the next block, so the ramp runs on across turns instead of
        // repeating the one that begins at 0.1.
        phase = Kernel(dst.data(), phase, 0.0123, n);
        benchmark::ClobberMemory();
    }
    // Keeps the last returned phase in use, so the compiler cannot treat the value carried through
    // the loop as unneeded.
    benchmark::DoNotOptimize(phase);
    CountSamples(state, n);
}

template <auto Kernel>
void WavetableBench(benchmark::State& state)
{
    if (!KernelBench::Runs(state, KernelBench::kLevel<Kernel>))
        return;
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::vector<float> dst(static_cast<size_t>(n));
    double phase = 0.1;
    for (auto _ : state)
    {
        // Uses the start and step of PhaseRampBench but reads the table too, so no block of phases
        // has to be prepared.
        phase = Kernel(&Table().m_table, dst.data(), phase, 0.0123, n);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(phase);
    CountSamples(state, n);
}

} // namespace

// Each pair of macro lines gives one kernel its SSE2, AVX2 and AVX-512 rows at the same lengths.
// Only the ShapeType0 kernels use PlainShapeBench, as they take no widths.
KERNEL_FORM_BENCH(PlainShapeBench, ShapeType0)
KERNEL_AVX512_FORM_BENCH(PlainShapeBench, ShapeType0)
KERNEL_FORM_BENCH(PlainShapeBench, ShapeType0Flagged)
KERNEL_AVX512_FORM_BENCH(PlainShapeBench, ShapeType0Flagged)
KERNEL_FORM_BENCH(PhaseRampBench, PhaseRamp)
KERNEL_AVX512_FORM_BENCH(PhaseRampBench, PhaseRamp)
KERNEL_FORM_BENCH(WavetableBench, WavetableLinear)
KERNEL_AVX512_FORM_BENCH(WavetableBench, WavetableLinear)
KERNEL_FORM_BENCH(WavetableBench, WavetableCubic)
KERNEL_AVX512_FORM_BENCH(WavetableBench, WavetableCubic)
KERNEL_FORM_BENCH(ShapeBench, ShapeType1)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType1)
KERNEL_FORM_BENCH(ShapeBench, ShapeType2)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType2)
KERNEL_FORM_BENCH(ShapeBench, ShapeType3)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType3)
KERNEL_FORM_BENCH(ShapeBench, ShapeType4)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType4)
KERNEL_FORM_BENCH(ShapeBench, ShapeType5)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType5)
KERNEL_FORM_BENCH(ShapeBench, ShapeType6)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType6)
KERNEL_FORM_BENCH(ShapeBench, ShapeType7)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType7)
KERNEL_FORM_BENCH(ShapeBench, ShapeType8)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType8)
KERNEL_FORM_BENCH(ShapeBench, ShapeType9)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType9)
KERNEL_FORM_BENCH(ShapeBench, ShapeType10)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType10)
KERNEL_FORM_BENCH(ShapeBench, ShapeType11)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType11)
KERNEL_FORM_BENCH(ShapeBench, ShapeType12)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType12)
KERNEL_FORM_BENCH(ShapeBench, ShapeType13)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType13)
KERNEL_FORM_BENCH(ShapeBench, ShapeType14)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType14)
KERNEL_FORM_BENCH(ShapeBench, ShapeType15)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType15)
KERNEL_FORM_BENCH(ShapeBench, ShapeType16)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType16)
KERNEL_FORM_BENCH(ShapeBench, ShapeType17)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType17)
KERNEL_FORM_BENCH(ShapeBench, ShapeType18)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType18)
KERNEL_FORM_BENCH(ShapeBench, ShapeType19)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType19)
KERNEL_FORM_BENCH(ShapeBench, ShapeType20)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType20)
KERNEL_FORM_BENCH(ShapeBench, ShapeType21)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType21)
KERNEL_FORM_BENCH(ShapeBench, ShapeType22)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType22)
KERNEL_FORM_BENCH(ShapeBench, ShapeType23)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType23)
KERNEL_FORM_BENCH(ShapeBench, ShapeType24)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType24)
KERNEL_FORM_BENCH(ShapeBench, ShapeType25)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType25)
KERNEL_FORM_BENCH(ShapeBench, ShapeType26)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType26)
KERNEL_FORM_BENCH(ShapeBench, ShapeType27)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType27)
KERNEL_FORM_BENCH(ShapeBench, ShapeType28)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType28)
KERNEL_FORM_BENCH(ShapeBench, ShapeType29)
KERNEL_AVX512_FORM_BENCH(ShapeBench, ShapeType29)
BENCHMARK(ShapePerSampleCubicBench<YKernelsSse2::ShapeType17>)->KERNEL_FORM_BENCH_LENGTHS;
// Registered without the macros, because the ShapeBench lines above have already specialised
// kLevel for these kernels and a second specialisation would not compile. The levels set there
// still guard these rows.
BENCHMARK(ShapePerSampleCubicBench<YKernelsAvx2::ShapeType17>)->KERNEL_FORM_BENCH_LENGTHS;
BENCHMARK(ShapePerSampleCubicBench<YKernelsAvx512::ShapeType17>)->KERNEL_FORM_BENCH_LENGTHS;
BENCHMARK(ShapePerSampleCubicBench<YKernelsSse2::ShapeType2>)->KERNEL_FORM_BENCH_LENGTHS;
BENCHMARK(ShapePerSampleCubicBench<YKernelsAvx2::ShapeType2>)->KERNEL_FORM_BENCH_LENGTHS;
BENCHMARK(ShapePerSampleCubicBench<YKernelsAvx512::ShapeType2>)->KERNEL_FORM_BENCH_LENGTHS;
