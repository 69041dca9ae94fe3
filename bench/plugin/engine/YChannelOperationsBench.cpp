#include "plugin/YAudioPlugin.h"

#include "parameters/classes/YParameterGainSqrtRamped.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

class BenchPlugin final : public YAudioPlugin
{
public:
    BenchPlugin() : YAudioPlugin(Record()) { m_activeChannelCount = 2; }

    static YPluginCreationRecord Record()
    {
        YPluginCreationRecord record;
        record.name = YString("Bench");
        return record;
    }
};

/// Stereo blocks of state.range(0) frames through a gain parameter that moves every block
/// (state.range(1) 1) or stays (0), in place or mixed into a second pair; samples per second.
template <int Operation> void BM_GainParameter(benchmark::State& state)
{
    const int32_t frames = static_cast<int32_t>(state.range(0));
    const bool moving = state.range(1) != 0;
    BenchPlugin plugin;
    YParameterGainSqrtRamped gain(YValueReference<double>(1.0), 0.0, 2.0);
    gain.Init(nullptr, YString("Gain"), YString(), YString());
    std::vector<float> a[2];
    std::vector<float> b[2];
    float* pa[2];
    float* pb[2];
    for (int c = 0; c < 2; ++c)
    {
        a[c].assign(static_cast<std::size_t>(frames), 0.5f);
        b[c].assign(static_cast<std::size_t>(frames), 0.25f);
        pa[c] = a[c].data();
        pb[c] = b[c].data();
    }
    bool up = false;
    for (auto _ : state)
    {
        if (moving)
        {
            gain.OnChanged(up ? 0.51 : 0.49);
            up = !up;
        }
        if (Operation == 0)
            plugin.ApplyGainParameter(gain, pa, frames, 1.0);
        else
            plugin.MixGainParameter(gain, pa, pb, frames, 1.0, true);
        benchmark::DoNotOptimize(pa[0]);
        benchmark::DoNotOptimize(pb[0]);
    }
    state.SetItemsProcessed(state.iterations() * frames * 2);
}

} // namespace

BENCHMARK_TEMPLATE(BM_GainParameter, 0)->ArgsProduct({{64, 1024}, {0, 1}});
BENCHMARK_TEMPLATE(BM_GainParameter, 1)->ArgsProduct({{64, 1024}, {0, 1}});
