/*
 * Runs an empty plug-in through the complete host path to find the fixed cost of a block. The host
 * adapter is given the plug-in, sample rate, channel counts and setup before the first block, and
 * the timed loop then only calls its audio entry point.
 */
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

/// A plug-in that does nothing to the audio: what a block costs is the engine's own overhead.
class NullPlugin final : public YAudioPlugin
{
public:
    NullPlugin() : YAudioPlugin(Record()) {}

    static YPluginCreationRecord Record()
    {
        YPluginCreationRecord record;
        record.name = YString("Null");
        return record;
    }
};

// Its callbacks are empty, so notifications from the plug-in add next to no cost.
class NullHost final : public YAudioPluginInterface
{
public:
    void BeginParameterEdit(int32_t) override {}
    void SetParameterAutomated(int32_t, double) override {}
    void EndParameterEdit(int32_t) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

/// One stereo host block of state.range(0) frames at oversampling factor state.range(1), in
/// nanoseconds per frame.
void BM_NullPluginBlock(benchmark::State& state)
{
    const int32_t frames = static_cast<int32_t>(state.range(0));
    NullHost host;
    auto* plugin = new NullPlugin;
    // Finds the position of the wanted factor in the table and sets it as a normalised value: 15
    // choices spread over 0 to 1, so position 7 becomes 0.5. This happens before the plug-in is
    // attached and set up.
    for (int32_t choice = 0; choice < 15; ++choice)
        if (YAudioPlugin::kOversamplingFactors[choice] == state.range(1))
            plugin->m_oversamplingNormal.SetNormalized(choice / 14.0);
    host.AttachPlugin(plugin, YString("Bench"));
    host.SetSampleRate(48000.0);
    host.SetChannelCounts(2, 2);
    host.SetupPlugin(false);
    std::vector<float> in[2];
    std::vector<float> out[2];
    for (int c = 0; c < 2; ++c)
    {
        in[c].resize(static_cast<std::size_t>(frames));
        out[c].resize(static_cast<std::size_t>(frames));
        // A sawtooth that repeats every 64 frames and rises from -0.25 to about 0.242, so the
        // input is not silent.
        for (int32_t i = 0; i < frames; ++i)
            in[c][static_cast<std::size_t>(i)] = 0.25f * static_cast<float>((i % 64) - 32) / 32.0f;
    }
    for (auto _ : state)
    {
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        host.ProcessAudio(inputs, outputs, frames);
        benchmark::DoNotOptimize(out[0].data());
    }
    // The rate is frames per second of measured time; inverting it gives the time per frame.
    state.counters["ns/frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_NullPluginBlock)->ArgsProduct({{32, 64, 256, 1024}, {1, 4}});
