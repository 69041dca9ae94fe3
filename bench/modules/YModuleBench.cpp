#include "modules/compressorgate/YCompressorGateModule.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/YPluginCreationRecord.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

// The effect modules' block processing, stereo at 48 kHz in blocks of 512 frames, module and engine
// together (ProcessBasicPlugin after the host's set-up); items processed are stereo frames. The
// distortion and the level rider at their defaults are in YModuleStagesBench.cpp.
//
// Instructions per stereo frame, a figure that does not move with the machine's load: an optimised
// build (-DCMAKE_BUILD_TYPE=Release -DBRV_SANITIZE=OFF -DBRV_BUILD_TESTS=OFF -DBRV_BUILD_BENCH=ON,
// target brv_modules_bench), then callgrind with collection limited to the measured loops (the
// set-up, the 200 warm-up blocks and the framework stay out), once for the module and once for the
// plain copy:
//
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*Measured*'
//       --callgrind-out-file=/tmp/module.out build/release/brv_modules_bench
//       --benchmark_filter='^CompressorGateSetting'
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*Measured*'
//       --callgrind-out-file=/tmp/copy.out build/release/brv_modules_bench
//       --benchmark_filter='^PlainCopy/iterations:2000$'
//
// (each one command line; the anchored filters keep out the other benchmarks of the same names).
// Each prints "Collected : N" at its end; (N module - N copy) / (kIterations x kFrames) is the
// figure. callgrind_annotate --inclusive=no /tmp/module.out lists where it goes.

namespace
{

constexpr int32_t kFrames = 512;
constexpr int64_t kIterations = 2000;

/// The host side: nothing to record.
class BenchHost : public YAudioPluginInterface
{
public:
    void BeginParameterEdit(int32_t) override {}
    void SetParameterAutomated(int32_t, double) override {}
    void EndParameterEdit(int32_t) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

/// Stereo noise at about -12 dB RMS, the module's input.
struct Signal
{
    Signal()
    {
        std::mt19937 random(3);
        std::normal_distribution<float> noise(0.0f, 0.25f);
        for (std::vector<float>* channel : {&left, &right, &sideLeft, &sideRight})
        {
            channel->resize(kFrames);
            for (float& x : *channel)
                x = noise(random);
        }
        outLeft.assign(kFrames, 0.0f);
        outRight.assign(kFrames, 0.0f);
    }
    std::vector<float> left, right, sideLeft, sideRight, outLeft, outRight;
};

/// The loop callgrind measures (collection toggled on its name).
__attribute__((noinline)) void MeasuredModuleLoop(benchmark::State& state, YAudioPlugin& module, float** inputs,
                                                  float** outputs)
{
    for (auto _ : state)
    {
        module.ProcessBasicPlugin(inputs, outputs, kFrames);
        benchmark::DoNotOptimize(outputs[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

/// The copy of the same buffers that the figures are taken net of.
__attribute__((noinline)) void MeasuredCopyLoop(benchmark::State& state, float** inputs, float** outputs)
{
    for (auto _ : state)
    {
        std::memcpy(outputs[0], inputs[0], kFrames * sizeof(float));
        std::memcpy(outputs[1], inputs[1], kFrames * sizeof(float));
        benchmark::DoNotOptimize(outputs[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

/// Attaches the module for a stereo 48 kHz host, applies the settings through host values and one
/// block, then runs ProcessBasicPlugin per iteration.
void RunModule(benchmark::State& state, YAudioPlugin* module, const std::function<void(YAudioPlugin&)>& settings)
{
    BenchHost host;
    host.AttachPlugin(module, YString("Bench"));
    host.SetSampleRate(48000.0);
    host.SetChannelCounts(2, 2);
    host.SetMaximumBlockSize(kFrames);
    host.SetupPlugin(false);
    Signal signal;
    float* inputs[4] = {signal.left.data(), signal.right.data(), signal.sideLeft.data(), signal.sideRight.data()};
    float* outputs[2] = {signal.outLeft.data(), signal.outRight.data()};
    if (settings)
        settings(*module);
    for (int32_t warm = 0; warm < 200; ++warm)
        host.ProcessAudio(inputs, outputs, kFrames);
    MeasuredModuleLoop(state, *module, inputs, outputs);
}

void SetHostValue(YAudioPlugin& module, YParameterDouble& parameter, double value)
{
    module.SetParameterFromHost(2147483647, module.GetParameterIndex(&parameter), parameter.Value().ToNormalized(value));
}

YCompressorGateModule* NewCompressorGate()
{
    YPluginCreationRecord record;
    record.name = YString("Dynamics");
    return static_cast<YCompressorGateModule*>(YCompressorGateModule::CreateEx(record));
}

void CompressorGateDefaults(benchmark::State& state)
{
    RunModule(state, NewCompressorGate(), nullptr);
}

void CompressorGateSetting(benchmark::State& state)
{
    RunModule(state, NewCompressorGate(), [](YAudioPlugin& plugin) {
        auto& module = static_cast<YCompressorGateModule&>(plugin);
        // Threshold -30 dB: the root amplitude whose square is 10^(-30/20).
        SetHostValue(module, module.m_processors[0].threshold, std::sqrt(std::pow(10.0, -30.0 / 20.0)));
        SetHostValue(module, module.m_processors[0].ratio, 4.0);
    });
}

void PlainCopy(benchmark::State& state)
{
    Signal signal;
    float* inputs[2] = {signal.left.data(), signal.right.data()};
    float* outputs[2] = {signal.outLeft.data(), signal.outRight.data()};
    MeasuredCopyLoop(state, inputs, outputs);
}

} // namespace

BENCHMARK(CompressorGateDefaults)->Iterations(kIterations);
BENCHMARK(CompressorGateSetting)->Iterations(kIterations);
BENCHMARK(PlainCopy)->Iterations(kIterations);
