#include "dsp/dynamiceq/YLevelBandDynamicsEqualizer.h"
#include "dsp/eq/YLevelBand.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;

YLevelBand& AddBand(YLevelBandDynamicsEqualizer& eq, int32_t type, double frequency, double gain, double depth)
{
    auto band = std::make_unique<YLevelBand>();
    band->m_x = std::log10(frequency);
    band->m_y = gain;
    band->m_type = type;
    band->m_dynamicGain = depth;
    band->Remember();
    YLevelBand& result = *band;
    eq.m_bands.push_back(std::move(band));
    eq.m_bandCount = static_cast<int32_t>(eq.m_bands.size());
    return result;
}

// Stereo blocks through the equalizer set up as its owner does; items/s is frames/s, so the
// reported time per item is ns per frame (both channels).
void RunStereo(benchmark::State& state, YLevelBandDynamicsEqualizer& eq)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    eq.SetupChannels(2, kRate);
    YBandChannelStateList states;
    states.Resize(2, true);
    for (YBandChannelState* s : states)
        eq.ResetState(*s);
    eq.Rebuild();
    for (YBandChannelState* s : states)
        eq.ApplyDetectorSettings(*s);
    // One second of two sines, copied into the blocks in turn (the copy costs a few ns per block).
    const int32_t length = 48000;
    std::vector<float> sourceLeft(static_cast<std::size_t>(length));
    std::vector<float> sourceRight(static_cast<std::size_t>(length));
    for (int32_t i = 0; i < length; ++i)
    {
        sourceLeft[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(std::sin(i * 0.031));
        sourceRight[static_cast<std::size_t>(i)] = 0.4f * static_cast<float>(std::sin(i * 0.017 + 1.0));
    }
    std::vector<float> left(static_cast<std::size_t>(n));
    std::vector<float> right(static_cast<std::size_t>(n));
    float* outputs[2] = {left.data(), right.data()};
    const float* inputs[2] = {left.data(), right.data()};
    int32_t position = 0;
    for (auto _ : state)
    {
        if (position + n > length)
            position = 0;
        std::copy_n(sourceLeft.data() + position, n, left.data());
        std::copy_n(sourceRight.data() + position, n, right.data());
        position += n;
        eq.ProcessBands(states, inputs, nullptr, outputs, n, 2);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// One static peak and one dynamic peak.
void StaticAndDynamicBand(benchmark::State& state)
{
    YLevelBandDynamicsEqualizer eq;
    AddBand(eq, kBandPeak, 300.0, 4.0, 0.0);
    AddBand(eq, kBandPeak, 2500.0, 0.0, -9.0);
    RunStereo(state, eq);
}

// Five dynamic bands: low shelf, three peaks, high shelf.
void FiveDynamicBands(benchmark::State& state)
{
    YLevelBandDynamicsEqualizer eq;
    AddBand(eq, kBandLowShelf, 100.0, 0.0, -6.0);
    AddBand(eq, kBandPeak, 400.0, 0.0, -6.0);
    AddBand(eq, kBandPeak, 1500.0, 0.0, 6.0);
    AddBand(eq, kBandPeak, 5000.0, 0.0, -6.0);
    AddBand(eq, kBandHighShelf, 10000.0, 0.0, 6.0);
    RunStereo(state, eq);
}

} // namespace

BENCHMARK(StaticAndDynamicBand)->Arg(128)->Arg(1024);
BENCHMARK(FiveDynamicBands)->Arg(128)->Arg(1024);
