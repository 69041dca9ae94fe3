/*
 * Times the pitch detector for three frame sizes and two detection methods, configured in the
 * order rate, method, block size, size and reset before any samples arrive.
 */
#include "bench/support/YLoopClock.h"
#include "dsp/pitch/YPitchDetector.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// ns per sample of a steady harmonic tone fed in 256-sample blocks.
void PitchDetector(benchmark::State& state)
{
    const int frameSize = static_cast<int>(state.range(0));
    const int method = static_cast<int>(state.range(1));
    YPitchDetector d;
    d.Analysis().SetSampleRate(48000.0);
    d.Analysis().SetMethod(method);
    d.SetBlockSize(frameSize);
    d.SetSize();
    d.Reset();
    const int length = 48000;
    std::vector<float> x(length);
    for (int i = 0; i < length; ++i)
    {
        // A 196 Hz fundamental with second and third harmonics at a half and a quarter of its
        // amplitude.
        const double t = 6.283185307179586 * 196.0 * i / 48000.0;
        x[i] = static_cast<float>(0.5 * std::sin(t) + 0.25 * std::sin(2 * t) + 0.125 * std::sin(3 * t));
    }
    const int block = 256;
    int pos = 0;
    const YLoopClock clock;
    for (auto _ : state)
    {
        d.Process(x.data() + pos, block);
        pos += block;
        // Keeps the next read inside the buffer: 187 blocks cover 47872 samples, another would end
        // at 48128, so reading restarts at 0 with a jump in the tone's phase.
        if (pos + block > length)
            pos = 0;
    }
    benchmark::DoNotOptimize(d.Analysis().Pitch());
    state.SetItemsProcessed(state.iterations() * block);
    clock.ReportNanosecondsPer(state, "ns_per_sample", block);
}
} // namespace

BENCHMARK(PitchDetector)->ArgsProduct({{1024, 2048, 4096}, {0, 1}});
