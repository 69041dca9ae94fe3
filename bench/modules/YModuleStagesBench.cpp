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

/// Stereo 48 kHz blocks of a module at its defaults, state.range(0) frames each. Through the host
/// (the interface and the module's block engine) or, with direct, the module's own processing
/// only. Reported as ns per frame.
template <class Module> void StageBlocks(benchmark::State& state, bool direct)
{
    const int32_t frames = static_cast<int32_t>(state.range(0));
    QuietAdapter adapter;
    adapter.AttachPlugin(Module::Create(YPluginCreationRecord{}), YString("Bench"));
    adapter.SetSampleRate(48000.0);
    adapter.SetChannelCounts(2, 2);
    adapter.SetupPlugin(false);
    YAudioPlugin& module = *adapter.GetPlugin();
    std::vector<float> in[2] = {std::vector<float>(static_cast<std::size_t>(frames)),
                                std::vector<float>(static_cast<std::size_t>(frames))};
    for (int32_t i = 0; i < frames; ++i)
    {
        in[0][static_cast<std::size_t>(i)] = 0.5f * std::sin(0.01f * i);
        in[1][static_cast<std::size_t>(i)] = 0.25f * std::cos(0.013f * i);
    }
    std::vector<float> out[2] = {std::vector<float>(static_cast<std::size_t>(frames)),
                                 std::vector<float>(static_cast<std::size_t>(frames))};
    float* inputs[4] = {in[0].data(), in[1].data(), in[0].data(), in[1].data()};
    float* outputs[4] = {out[0].data(), out[1].data(), out[0].data(), out[1].data()};
    for (auto _ : state)
    {
        if (direct)
            module.ProcessBasicPlugin(inputs, outputs, frames);
        else
            adapter.ProcessAudio(inputs, outputs, frames);
        benchmark::DoNotOptimize(out[0][0]);
        benchmark::ClobberMemory();
    }
    state.counters["ns per frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

void BM_OutputStageThroughHost(benchmark::State& state) { StageBlocks<YOutputStageModule>(state, false); }
void BM_OutputStageProcessing(benchmark::State& state) { StageBlocks<YOutputStageModule>(state, true); }
void BM_InputStageThroughHost(benchmark::State& state) { StageBlocks<YInputStageModule>(state, false); }
void BM_InputStageProcessing(benchmark::State& state) { StageBlocks<YInputStageModule>(state, true); }
void BM_DistortionThroughHost(benchmark::State& state) { StageBlocks<YDistortionModule>(state, false); }
void BM_DistortionProcessing(benchmark::State& state) { StageBlocks<YDistortionModule>(state, true); }

void BM_LevelRiderThroughHost(benchmark::State& state) { StageBlocks<YLevelRiderModule>(state, false); }
void BM_LevelRiderProcessing(benchmark::State& state) { StageBlocks<YLevelRiderModule>(state, true); }

BENCHMARK(BM_OutputStageThroughHost)->Arg(32)->Arg(1024);
BENCHMARK(BM_OutputStageProcessing)->Arg(32)->Arg(1024);
BENCHMARK(BM_InputStageThroughHost)->Arg(32)->Arg(1024);
BENCHMARK(BM_InputStageProcessing)->Arg(32)->Arg(1024);
BENCHMARK(BM_LevelRiderThroughHost)->Arg(32)->Arg(512)->Arg(1024);
BENCHMARK(BM_LevelRiderProcessing)->Arg(32)->Arg(512)->Arg(1024);
BENCHMARK(BM_DistortionThroughHost)->Arg(32)->Arg(512)->Arg(1024);
BENCHMARK(BM_DistortionProcessing)->Arg(32)->Arg(512)->Arg(1024);

} // namespace
