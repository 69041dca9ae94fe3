#include "dsp/dynamiceq/YLevelBandParameterSet.h"
#include "dsp/eq/EqBand.h"
#include "modules/compressor/YMultiFollowerCompressorModule.h"
#include "plugin/YAudioPluginInterface.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr int32_t kFrames = 512;

// A host that records nothing: it only owns and sets up the module.
class QuietHost : public YAudioPluginInterface
{
public:
    void BeginParameterEdit(int32_t) override {}
    void SetParameterAutomated(int32_t, double) override {}
    void EndParameterEdit(int32_t) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

YPluginCreationRecord Record()
{
    YPluginCreationRecord record;
    record.name = YString("Bench");
    return record;
}

// Stereo test signals: two sines, main and side chain.
struct Signals
{
    Signals()
    {
        for (int32_t c = 0; c < 4; ++c)
        {
            in[c].resize(kFrames);
            for (int32_t i = 0; i < kFrames; ++i)
                in[c][static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(std::sin(i * (0.031 + 0.007 * c)));
        }
        for (auto& channel : out)
            channel.assign(kFrames, 0.0f);
        for (int32_t c = 0; c < 4; ++c)
            inputs[c] = in[c].data();
        outputs[0] = out[0].data();
        outputs[1] = out[1].data();
    }
    std::vector<float> in[4];
    std::vector<float> out[2];
    float* inputs[4];
    float* outputs[2];
};

void Heavy(YMultiFollowerCompressorModule& m)
{
    for (int32_t k = 1; k < YMultiFollowerCompressorModule::kFollowerCount; ++k)
    {
        m.m_followers[k].m_enabled.SetNormalized(1.0);
        m.m_followers[k].m_operation.SetNormalized(k / 6.0);
        m.m_followerStates[k].transformOn = 1;
    }
    m.m_followers[2].m_sideChain.SetNormalized(1.0);
    m.m_followers[1].m_rmsLength.SetBoth(0.005);
    m.m_followers[3].m_delay.SetBoth(0.001);
    for (YCompressorProcessor& p : m.m_processors)
        p.m_enabled.SetNormalized(1.0);
    for (YCompressorSaturatorStage& s : m.m_saturators)
    {
        s.m_enabled.SetNormalized(1.0);
        s.m_harmonics.SetNormalized(1.0);
        s.m_clip.SetNormalized(1.0);
        s.m_harmonicWeights[0].SetBoth(0.2);
        s.m_harmonicWeights[1].SetBoth(0.1);
    }
    // The equalizer after the engine with its five bands spread over the range, each dynamic.
    m.m_eq.SetNormalized(1.0);
    for (int32_t j = 0; j < YCompressorEqualizer::kBandCount; ++j)
    {
        YLevelBandParameterSet& band = m.m_equalizer.m_bandParameters[j];
        band.SetNormalized(1.0);
        band.m_frequency.SetNormalized(0.2 + 0.15 * j);
        band.m_dynamics.SetNormalized(band.m_dynamics.Value().ToNormalized(-6.0));
    }
    // The rebuild reads the bands' working copies of their settings.
    for (const std::unique_ptr<EqBand>& band : m.m_equalizer.m_bands)
        band->Remember();
    m.m_equalizer.m_recompute.store(1);
    m.m_lookAhead.SetBoth(0.002);
    m.m_depth.SetBoth(0.8);
}

// The module's own block processing of a stereo 48 kHz stream in 512-frame blocks: items
// processed are stereo frames.
void CompressorModule(benchmark::State& state, bool heavy)
{
    auto* module = new YMultiFollowerCompressorModule(Record());
    QuietHost host;
    host.AttachPlugin(module, YString("Bench"));
    host.SetSampleRate(kRate);
    host.SetChannelCounts(2, 2);
    host.SetupPlugin(false);
    if (heavy)
        Heavy(*module);
    module->UpdateParameters();
    Signals s;
    for (int32_t i = 0; i < 8; ++i)
        module->ProcessBasicPlugin(s.inputs, s.outputs, kFrames);
    for (auto _ : state)
    {
        module->ProcessBasicPlugin(s.inputs, s.outputs, kFrames);
        benchmark::DoNotOptimize(s.out[0].data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// The baseline: a plain copy of the stereo block.
void PlainCopy(benchmark::State& state)
{
    Signals s;
    for (auto _ : state)
    {
        for (int32_t c = 0; c < 2; ++c)
            std::memcpy(s.outputs[c], s.inputs[c], sizeof(float) * kFrames);
        benchmark::DoNotOptimize(s.out[0].data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

} // namespace

BENCHMARK_CAPTURE(CompressorModule, defaults, false);
BENCHMARK_CAPTURE(CompressorModule, heavy, true);
BENCHMARK(PlainCopy);

// Fixed counts for instruction counting under callgrind: the difference of the two counts of a
// configuration, over 200 x 512 frames, is its cost per stereo frame without the set-up.
BENCHMARK_CAPTURE(CompressorModule, defaults, false)->Iterations(200);
BENCHMARK_CAPTURE(CompressorModule, defaults, false)->Iterations(400);
BENCHMARK_CAPTURE(CompressorModule, heavy, true)->Iterations(200);
BENCHMARK_CAPTURE(CompressorModule, heavy, true)->Iterations(400);
BENCHMARK(PlainCopy)->Iterations(200);
BENCHMARK(PlainCopy)->Iterations(400);
