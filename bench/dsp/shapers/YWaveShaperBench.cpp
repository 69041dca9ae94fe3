#include "bench/support/YLoopClock.h"
#include "kernels/shapers/YWaveShaper.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// ns per sample of one channel of 512 samples through the block kernel of a shape; the second
// argument selects plain (0), threshold 0.2 (1) or antialiased (2).
void WaveShaper(benchmark::State& state)
{
    const int32_t type = static_cast<int32_t>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    YWaveShaper shaper;
    shaper.Setup(type, mode == 1 ? 0.2 : 0.0, true, mode == 2);
    const int32_t block = 512;
    std::vector<float> in(block), out(block);
    for (int32_t i = 0; i < block; ++i)
        in[i] = static_cast<float>(1.3 * std::sin(0.05 * i));
    YShaperChannelState channel;
    const float* inputs[1] = {in.data()};
    float* outputs[1] = {out.data()};
    const YLoopClock clock;
    for (auto _ : state)
    {
        shaper.ProcessChannels(&channel, inputs, outputs, block, 1, false, 1.0, 0.0, 1.0, 0.0, 0.3, 0.0);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
    clock.ReportNanosecondsPer(state, "ns_per_sample", block);
}
} // namespace

BENCHMARK(WaveShaper)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2}});
