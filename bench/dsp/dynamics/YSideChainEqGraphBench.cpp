/*
 * Times the side-chain filter on one channel with its equalizer switched on. Setup runs before the
 * bands are edited, and the recompute flag is set after the last edit.
 */
#include "dsp/dynamics/YSideChainFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

// The side-chain equalizer alone: two peak bands, one with three harmonics, and a 24 dB high-pass,
// in ns per sample on one channel.
void SideChainEqualizer(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    YSideChainFilter filter;
    filter.Init();
    filter.m_eqEnabled = true;
    filter.m_eqHighPassFrequency = 2.0;
    filter.m_eqHighPassSlope = 3;
    filter.Setup(48000.0);
    EqBand& a = *filter.m_eq.m_bands[2];
    a.m_enabled = 1;
    a.m_y = 6.0;
    a.m_harmonicsDepth = 0.5;
    a.m_harmonicsMaxCount = 3;
    // Called once the band's fields have their final values, as for the second band below.
    a.Remember();
    EqBand& b = *filter.m_eq.m_bands[3];
    b.m_y = -4.0;
    b.Remember();
    // Marks the equalizer for recomputation, since its bands have changed after Setup.
    filter.m_eq.m_recompute = 1;
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(std::sin(i * 0.05));
    std::vector<float> y(x.size());
    // Starts value-initialised and is then carried through all iterations, so the filter runs on
    // continuously.
    YSideChainChannel channel{};
    for (auto _ : state)
    {
        filter.Process(channel, x.data(), y.data(), n, false);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(SideChainEqualizer)->Arg(64)->Arg(1024);
