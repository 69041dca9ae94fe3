#include "generators/generator/YFirFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

// One cyclic period of 2048 samples through 2n + 1 symmetric taps: n = 30 is the longest direct
// filter, 31 the shortest through the FFT, 255 a long one. The first call (set-up) is made before
// the loop; the loop's calls allocate nothing.
void BM_FirCyclic(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(0));
    constexpr int32_t kCount = 2048;
    std::vector<float> taps(static_cast<size_t>(2 * n + 1));
    for (int32_t i = 0; i <= 2 * n; ++i)
        taps[size_t(i)] = float(std::exp(-0.01 * (i - n) * (i - n)));
    std::vector<float> x(kCount), y(kCount);
    for (int32_t i = 0; i < kCount; ++i)
        x[size_t(i)] = float(std::sin(0.01 * i));
    YFirFilter filter;
    filter.SetTaps(taps.data(), n, 1.0f);
    filter.ProcessCyclic(y.data(), x.data(), kCount, true);
    for (auto _ : state)
    {
        filter.ProcessCyclic(y.data(), x.data(), kCount, true);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FirCyclic)->Arg(30)->Arg(31)->Arg(255);

} // namespace
