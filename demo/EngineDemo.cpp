/*
 * Drives a small gain plug-in through the host interface and prints how the block engine treats
 * it. The host object receives the rate and channel counts, sets the plug-in up and then feeds it
 * blocks; the engine calls ProcessBasicPlugin for the actual gain. A loud sine shows the limiter
 * at work, and a last block with NaN in one input shows what reaches the output.
 */
#include "demo/EngineDemo.h"

#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <vector>

namespace
{

/// A plug-in that raises its input by 6 dB: enough to drive a loud signal into the safety limiter.
class BoostPlugin final : public YAudioPlugin
{
public:
    // Record is static because it runs before the base class is constructed, when no member may be
    // used yet.
    BoostPlugin() : YAudioPlugin(Record()) {}

    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        // A factor of 2 is 20 * log10(2), about 6.02 dB.
        for (int32_t c = 0; c < m_activeChannelCount; ++c)
            for (int32_t i = 0; i < frames; ++i)
                outputs[c][i] = 2.0f * inputs[c][i];
    }

private:
    static YPluginCreationRecord Record()
    {
        YPluginCreationRecord record;
        record.name = YString("Boost");
        return record;
    }
};

/// A host that answers the plug-in's calls by doing nothing.
class QuietHost final : public YAudioPluginInterface
{
public:
    void BeginParameterEdit(int32_t) override {}
    void SetParameterAutomated(int32_t, double) override {}
    void EndParameterEdit(int32_t) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

} // namespace

void RunEngineDemo()
{
    constexpr double kRate = 48000.0;
    constexpr int32_t kFrames = 512;
    QuietHost host;
    auto* plugin = new BoostPlugin;
    // The limiter and the oversampling are chosen before the plug-in is attached and set up.
    plugin->m_options.limiter = 1;
    plugin->m_oversamplingNormal.SetNormalized(1.0 / 14.0); // "2x"
    host.AttachPlugin(plugin, YString("Demo host"));
    host.SetSampleRate(kRate);
    host.SetChannelCounts(2, 2);
    host.SetupPlugin(false);

    std::vector<float> in[2];
    std::vector<float> out[2];
    for (int c = 0; c < 2; ++c)
    {
        in[c].assign(kFrames, 0.0f);
        out[c].assign(kFrames, 0.0f);
    }
    // The sine's phase counts samples from block 0, so it runs on across blocks. One block holds
    // 10.67 periods; starting each at phase 0 would put a jump at every border.
    const auto run = [&](int32_t block) {
        for (int c = 0; c < 2; ++c)
            for (int32_t i = 0; i < kFrames; ++i)
                in[c][static_cast<std::size_t>(i)] =
                    static_cast<float>(0.9 * std::sin(2.0 * std::numbers::pi * 1000.0 * (block * kFrames + i) / kRate));
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        host.ProcessAudio(inputs, outputs, kFrames);
    };
    const auto peak = [](const std::vector<float>& channel) {
        float p = 0.0f;
        for (float x : channel)
            p = std::max(p, std::fabs(x));
        return p;
    };

    std::printf("\nBlock engine: a 6 dB boost at 2x oversampling with the safety limiter, 1 kHz sine at 0.9\n");
    // The processing rate is read after SetupPlugin, with the oversampling already chosen.
    std::printf("processing rate %.0f Hz, latency reported to the host %d samples\n", plugin->m_processingRate,
                plugin->GetReportedLatency());
    // The boost takes the 0.9 sine to 1.8, well above the limiter's ceiling. Eight blocks are 4096
    // samples, about 85 ms.
    for (int32_t block = 0; block < 8; ++block)
        run(block);
    // Each block overwrites the buffers, so this is the peak of the eighth block alone.
    std::printf("output peak after 8 blocks: %.6f (limiter ceiling 0.994260)\n", peak(out[0]));

    // A broken host buffer must not turn the plug-in's output into NaN.
    in[1].assign(kFrames, std::numeric_limits<float>::quiet_NaN());
    // The left input still holds the sine of the last block; only the right one is NaN.
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    host.ProcessAudio(inputs, outputs, kFrames);
    // The test rejects infinities as well as NaN.
    const bool finite = std::all_of(out[1].begin(), out[1].end(), [](float x) { return std::isfinite(x); });
    std::printf("a block whose right input is NaN: every right output sample finite: %s\n", finite ? "yes" : "no");
}
