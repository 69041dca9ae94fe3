/*
 * Compares the cost of one audio block in several modules when it arrives through the host
 * adapter, by a direct call or by the state calls. One template does the work: it attaches a
 * module to a silent adapter, sets rate and channels, completes the set-up, and then runs the
 * chosen road in the timed loop. Thin wrappers fix the module type and the road, so each pair gets
 * its own benchmark name. Subtracting the direct figure from the host figure of the same module
 * and length shows what the interface adds.
 */
#include "modules/distortion/YDistortionModule.h"
#include "modules/inputstage/YInputStageModule.h"
#include "modules/levelrider/YLevelRiderModule.h"
#include "modules/outputstage/YOutputStageModule.h"
#include "plugin/YAudioPluginInterface.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

/// A host that records nothing.
class QuietAdapter : public YAudioPluginInterface
{
public:
    void BeginParameterEdit(int32_t) override {}
    void SetParameterAutomated(int32_t, double) override {}
    void EndParameterEdit(int32_t) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

/// How a block reaches the module.
enum class Road
{
    kHost,   ///< the interface and the module's block engine
    kDirect, ///< the module's own processing only
    kState   ///< the state road's update and block (the record is not read by the stages)
};

/// Stereo 48 kHz blocks of a module at its defaults, state.range(0) frames each, by the road.
/// Reported as ns per frame.
template <class Module> void StageBlocks(benchmark::State& state, Road road)
{
    const int32_t frames = static_cast<int32_t>(state.range(0));
    QuietAdapter adapter;
    adapter.AttachPlugin(Module::Create(YPluginCreationRecord{}), YString("Bench"));
    adapter.SetSampleRate(48000.0);
    adapter.SetChannelCounts(2, 2);
    adapter.SetupPlugin(false);
    // Attached and set up through the adapter in every case, so the direct and state roads start
    // from the same prepared module as the host road.
    YAudioPlugin& module = *adapter.GetPlugin();
    std::vector<float> in[2] = {std::vector<float>(static_cast<std::size_t>(frames)),
                                std::vector<float>(static_cast<std::size_t>(frames))};
    for (int32_t i = 0; i < frames; ++i)
    {
        // The same block is fed in each iteration, so the signal jumps where blocks meet: with
        // 1024 frames the left channel ends near -0.36 and starts again at 0.
        in[0][static_cast<std::size_t>(i)] = 0.5f * std::sin(0.01f * i);
        in[1][static_cast<std::size_t>(i)] = 0.25f * std::cos(0.013f * i);
    }
    std::vector<float> out[2] = {std::vector<float>(static_cast<std::size_t>(frames)),
                                 std::vector<float>(static_cast<std::size_t>(frames))};
    // Four entries over two buffers: the second input pair repeats left and right, and the second
    // output pair points at the same memory as the first. The vectors are not resized afterwards,
    // so the pointers stay valid.
    float* inputs[4] = {in[0].data(), in[1].data(), in[0].data(), in[1].data()};
    float* outputs[4] = {out[0].data(), out[1].data(), out[0].data(), out[1].data()};
    for (auto _ : state)
    {
        // The road is tested once per block, not per frame, so its small cost is shared by all
        // frames.
        if (road == Road::kDirect)
            module.ProcessBasicPlugin(inputs, outputs, frames);
        else if (road == Road::kState)
        {
            // The update comes before the block so that processing works with the current
            // settings; it is timed as part of this road.
            module.UpdateIfChanged();
            module.ProcessVoice(48000.0, nullptr, inputs, outputs, frames, false);
        }
        else
            adapter.ProcessAudio(inputs, outputs, frames);
        // Together with the clobber below, this keeps the compiler from dropping the output as
        // unused.
        benchmark::DoNotOptimize(out[0][0]);
        benchmark::ClobberMemory();
    }
    // Frames times iterations over elapsed time, inverted: a block of 1024 frames taking 2.048 us
    // reports 2 ns.
    state.counters["ns per frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

void BM_OutputStageThroughHost(benchmark::State& state) { StageBlocks<YOutputStageModule>(state, Road::kHost); }
void BM_OutputStageProcessing(benchmark::State& state) { StageBlocks<YOutputStageModule>(state, Road::kDirect); }
// The output stage is the one module here that is also timed by the state road.
void BM_OutputStageStateRoad(benchmark::State& state) { StageBlocks<YOutputStageModule>(state, Road::kState); }
void BM_InputStageThroughHost(benchmark::State& state) { StageBlocks<YInputStageModule>(state, Road::kHost); }
void BM_InputStageProcessing(benchmark::State& state) { StageBlocks<YInputStageModule>(state, Road::kDirect); }
void BM_DistortionThroughHost(benchmark::State& state) { StageBlocks<YDistortionModule>(state, Road::kHost); }
void BM_DistortionProcessing(benchmark::State& state) { StageBlocks<YDistortionModule>(state, Road::kDirect); }

void BM_LevelRiderThroughHost(benchmark::State& state) { StageBlocks<YLevelRiderModule>(state, Road::kHost); }
void BM_LevelRiderProcessing(benchmark::State& state) { StageBlocks<YLevelRiderModule>(state, Road::kDirect); }

// A short and a long block show how far the fixed cost per block weighs: spread over 32 frames it
// counts 32 times as much per frame as over 1024.
BENCHMARK(BM_OutputStageThroughHost)->Arg(32)->Arg(1024);
BENCHMARK(BM_OutputStageProcessing)->Arg(32)->Arg(1024);
BENCHMARK(BM_OutputStageStateRoad)->Arg(32)->Arg(1024);
BENCHMARK(BM_InputStageThroughHost)->Arg(32)->Arg(1024);
BENCHMARK(BM_InputStageProcessing)->Arg(32)->Arg(1024);
BENCHMARK(BM_LevelRiderThroughHost)->Arg(32)->Arg(512)->Arg(1024);
BENCHMARK(BM_LevelRiderProcessing)->Arg(32)->Arg(512)->Arg(1024);
BENCHMARK(BM_DistortionThroughHost)->Arg(32)->Arg(512)->Arg(1024);
BENCHMARK(BM_DistortionProcessing)->Arg(32)->Arg(512)->Arg(1024);

} // namespace
