#include "bench/support/YLoopClock.h"
#include "dsp/oversampling/YOversampler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// ns per host sample of one channel: Upsample and Downsample of 256-sample blocks at 48 kHz, the
// oversampled input copied to the output in between; the second argument is HQ (1) or IIR (0).
void Oversampler(benchmark::State& state)
{
    const int32_t factor = static_cast<int32_t>(state.range(0));
    const bool hq = state.range(1) != 0;
    YOversampler os;
    os.Setup(48000.0, factor, hq);
    YOversamplerChannel channel;
    os.ResetChannel(channel);
    const int32_t block = 256;
    os.Reserve(channel, block);
    std::vector<float> in(block), out(block);
    for (int32_t i = 0; i < block; ++i)
        in[i] = static_cast<float>(0.5 * std::sin(0.07 * i));
    const YLoopClock clock;
    for (auto _ : state)
    {
        os.Upsample(channel, in.data(), block);
        std::copy(channel.m_input.begin(), channel.m_input.end(), channel.m_output.Data());
        os.Downsample(channel, out.data(), block, false);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
    clock.ReportNanosecondsPer(state, "ns_per_sample", block);
}
} // namespace

BENCHMARK(Oversampler)->ArgsProduct({{2, 4, 8}, {0, 1}});
// The IIR cascade on both sides of the factor from which its sections run one by one.
BENCHMARK(Oversampler)->Args({128, 0})->Args({256, 0});
