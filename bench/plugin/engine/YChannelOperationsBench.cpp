/*
 * Times the channel operations of a plug-in by calling them directly on prepared buffers, with no
 * host and no block engine in between. Each benchmark template picks one operation through its
 * integer argument, and the run arguments choose the block length and whether the parameter is
 * steady or changing. Parameters are set up before the timed loop, and in the moving cases are
 * changed inside it. The buffers are filled once and carry over from one iteration to the next.
 */
#include "plugin/YAudioPlugin.h"

#include "parameters/base/YParameterModulation.h"
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterGainSqrtRamped.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

class BenchPlugin final : public YAudioPlugin
{
public:
    // No host sets the channel counts here, so the constructor sets the active count to the two
    // channels that the buffers have.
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
    // The parameter is initialised without an owning plug-in; the operations receive it as an
    // argument instead.
    gain.Init(nullptr, YString("Gain"), YString(), YString());
    std::vector<float> a[2];
    std::vector<float> b[2];
    // The operations take an array of channel pointers. These stay valid throughout because the
    // vectors are not resized after this setup.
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
            // The value flips between two nearby settings, 0.49 first and then 0.51, so that every
            // block has a change to follow. Setting the same value each time would measure the
            // steady case.
            gain.OnChanged(up ? 0.51 : 0.49);
            up = !up;
        }
        // Operation is a template argument, so this choice is a constant in each instance and need
        // not cost a branch in the timed loop.
        if (Operation == 0)
            plugin.ApplyGainParameter(gain, pa, frames, 1.0);
        else
            plugin.MixGainParameter(gain, pa, pb, frames, 1.0, true);
        benchmark::DoNotOptimize(pa[0]);
        benchmark::DoNotOptimize(pb[0]);
    }
    // Both channels count: 64 frames are 128 items.
    state.SetItemsProcessed(state.iterations() * frames * 2);
}

/// Stereo blocks of state.range(0) frames through the balance (0), the balance with a level (1),
/// the channel pan (2) and the width (3), with parameters that move every block (state.range(1)
/// 1) or stay (0), from one pair into a second; samples per second.
template <int Operation> void BM_StereoParameter(benchmark::State& state)
{
    const int32_t frames = static_cast<int32_t>(state.range(0));
    const bool moving = state.range(1) != 0;
    BenchPlugin plugin;
    // This one parameter serves as balance, as left pan or as width, depending on the operation.
    YParameterDouble pan(YValueReference<double>(0.0), -1.0, 1.0);
    YParameterDouble rightPan(YValueReference<double>(0.0), -1.0, 1.0);
    YParameterDouble level(YValueReference<double>(0.0), -12.0, 12.0);
    pan.Init(nullptr, YString("Pan"), YString(), YString());
    rightPan.Init(nullptr, YString("Right Pan"), YString(), YString());
    level.Init(nullptr, YString("Pan Law"), YString(), YString());
    level.SetBoth(0.0);
    // The right pan has its value and its ramp start both at 0.7, and the loop never changes it.
    // In the moving case of the channel pan only the left one moves.
    rightPan.SetBoth(0.7);
    rightPan.SetRampStart(0.7);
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
    // Value and ramp start agree at 0.3, so the steady case has no ramp to run. The first moving
    // block goes to -0.3, a change from the very start.
    pan.SetBoth(0.3);
    pan.SetRampStart(0.3);
    for (auto _ : state)
    {
        if (moving)
        {
            pan.SetBoth(up ? 0.3 : -0.3);
            up = !up;
        }
        // The first three operations read the first pair and write the second. The width takes a
        // single pair and works on the second in place. Any other number would also end up in the
        // width branch.
        if (Operation == 0)
            plugin.ApplyBalanceParameter(pan, pa[0], pa[1], pb[0], pb[1], frames, false);
        else if (Operation == 1)
            plugin.ApplyBalanceWidthParameters(pan, level, pa[0], pa[1], pb[0], pb[1], frames, false);
        else if (Operation == 2)
            plugin.ApplyChannelPanParameters(pan, rightPan, pa, pb, frames, false);
        else
            plugin.ApplyWidthParameter(pan, pb, frames, false);
        benchmark::DoNotOptimize(pb[0]);
        benchmark::DoNotOptimize(pb[1]);
    }
    state.SetItemsProcessed(state.iterations() * frames * 2);
}

/// A modulation object: its presence makes a parameter move within the block.
class BenchModulation : public YParameterModulation
{
public:
    // The override is needed to make the class concrete; it writes nothing because no state is
    // saved here.
    void Store(const YStoreContext&) override {}
};

/// Stereo blocks of state.range(0) frames through the modulated width (0), gain (1), squared
/// gain (2), balance (3) and dry/wet (4), with block values (state.range(1) 0) or per-sample
/// values (1); samples per second.
template <int Operation> void BM_ModulatedOperation(benchmark::State& state)
{
    const int32_t frames = static_cast<int32_t>(state.range(0));
    const bool perSample = state.range(1) != 0;
    BenchPlugin plugin;
    YParameterDouble value(YValueReference<double>(0.4), -1.0, 1.0);
    YParameterDouble level(YValueReference<double>(0.0), -12.0, 12.0);
    value.Init(nullptr, YString("Value"), YString(), YString());
    level.Init(nullptr, YString("Level"), YString(), YString());
    value.SetBoth(0.4);
    // With per-sample values the ramp runs from -0.4 to 0.4, across zero; with block values start
    // and end are both 0.4, leaving nothing to ramp.
    value.SetRampStart(perSample ? -0.4 : 0.4);
    level.SetBoth(0.0);
    level.SetRampStart(0.0);
    // The parameter takes ownership of the modulation object. It is attached only for per-sample
    // runs, and together with the differing ramp start it separates the two cases.
    if (perSample)
        value.SetModulation(std::make_unique<BenchModulation>());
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
    for (auto _ : state)
    {
        // The width again works in place on the second pair, while the other operations are given
        // both pairs. The level parameter matters only to the balance.
        if (Operation == 0)
            plugin.ApplyModulatedWidth(value, pb, frames);
        else if (Operation == 1)
            plugin.ApplyModulatedGain(value, pa, pb, frames, 1.0, 2);
        else if (Operation == 2)
            plugin.ApplyModulatedSquaredGain(value, pa, pb, frames, false);
        else if (Operation == 3)
            plugin.ApplyModulatedBalance(value, level, pa, pb, frames, false);
        else
            plugin.ApplyModulatedDryWet(value, pa, pb, frames, true);
        benchmark::DoNotOptimize(pb[0]);
        benchmark::DoNotOptimize(pb[1]);
    }
    state.SetItemsProcessed(state.iterations() * frames * 2);
}

} // namespace

// Each line registers four runs, both block lengths with block values and with per-sample values.
// The template number must match the branch order in the benchmark, as the last branch takes every
// number not tested before it.
BENCHMARK_TEMPLATE(BM_ModulatedOperation, 0)->ArgsProduct({{64, 1024}, {0, 1}});
BENCHMARK_TEMPLATE(BM_ModulatedOperation, 1)->ArgsProduct({{64, 1024}, {0, 1}});
BENCHMARK_TEMPLATE(BM_ModulatedOperation, 2)->ArgsProduct({{64, 1024}, {0, 1}});
BENCHMARK_TEMPLATE(BM_ModulatedOperation, 3)->ArgsProduct({{64, 1024}, {0, 1}});
BENCHMARK_TEMPLATE(BM_ModulatedOperation, 4)->ArgsProduct({{64, 1024}, {0, 1}});
// Here the second list selects steady or moving parameters.
BENCHMARK_TEMPLATE(BM_StereoParameter, 0)->ArgsProduct({{64, 1024}, {0, 1}});
BENCHMARK_TEMPLATE(BM_StereoParameter, 1)->ArgsProduct({{64, 1024}, {0, 1}});
BENCHMARK_TEMPLATE(BM_StereoParameter, 2)->ArgsProduct({{64, 1024}, {0, 1}});
BENCHMARK_TEMPLATE(BM_StereoParameter, 3)->ArgsProduct({{64, 1024}, {0, 1}});
// Instance 0 applies the gain in place; instance 1 mixes the first pair into the second.
BENCHMARK_TEMPLATE(BM_GainParameter, 0)->ArgsProduct({{64, 1024}, {0, 1}});
BENCHMARK_TEMPLATE(BM_GainParameter, 1)->ArgsProduct({{64, 1024}, {0, 1}});
