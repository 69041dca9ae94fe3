/*
 * Times the module block by block through a minimal host whose callbacks do nothing, while a
 * subclass raises the band count as the parameters are defined. Set-up attaches the plug-in, gives
 * the host its rate, channels and block size, and calls SetupPlugin before any audio runs; the
 * same noise block is then processed over and over.
 */
#include "bench/support/YLoopClock.h"
#include "modules/compressorgate/YMultibandCompressorGateModule.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/YPluginCreationRecord.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

// The multiband compressor/gate at its defaults with all six bands active (Analog crossover,
// 24 dB/oct), stereo noise at 48 kHz in host blocks of 512 frames through the plug-in interface:
// split, six compressor/gate bands, latency alignment and sum. ns_per_frame is per stereo frame.
namespace
{

constexpr int32_t kFrames = 512;

class BenchHost : public YAudioPluginInterface
{
public:
    void BeginParameterEdit(int32_t) override {}
    void SetParameterAutomated(int32_t, double) override {}
    void EndParameterEdit(int32_t) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

class SixBands : public YMultibandCompressorGateModule
{
public:
    using YMultibandCompressorGateModule::YMultibandCompressorGateModule;
    void DefineParameters() override
    {
        // The base definition runs first, so the band count set after it is not overwritten by it.
        YMultibandCompressorGateModule::DefineParameters();
        SetBandCount(6, false);
    }
};

void MultibandCompressorGateSixBands(benchmark::State& state)
{
    YPluginCreationRecord record;
    record.name = YString("DynamicsMB");
    BenchHost host;
    host.AttachPlugin(new SixBands(record), YString("Bench"));
    host.SetSampleRate(48000.0);
    host.SetChannelCounts(2, 2);
    host.SetMaximumBlockSize(kFrames);
    host.SetupPlugin(false);
    std::mt19937 random(3);
    std::normal_distribution<float> noise(0.0f, 0.25f);
    std::vector<float> channels[6];
    for (auto& channel : channels)
    {
        channel.resize(kFrames);
        for (float& x : channel)
            x = noise(random);
    }
    // The first four channels are read and the last two written, so a pass does not overwrite the
    // noise that the next one reads.
    float* inputs[4] = {channels[0].data(), channels[1].data(), channels[2].data(), channels[3].data()};
    float* outputs[2] = {channels[4].data(), channels[5].data()};
    // Plays 100 x 512 = 51,200 frames, just over a second at 48 kHz, before the clock is made,
    // which keeps start-up behaviour out of the figure.
    for (int32_t warm = 0; warm < 100; ++warm)
        host.ProcessAudio(inputs, outputs, kFrames);
    const YLoopClock clock;
    for (auto _ : state)
    {
        host.ProcessAudio(inputs, outputs, kFrames);
        benchmark::DoNotOptimize(outputs[0]);
        benchmark::ClobberMemory();
    }
    clock.ReportNanosecondsPer(state, "ns_per_frame", kFrames);
}

} // namespace

BENCHMARK(MultibandCompressorGateSixBands)->Iterations(2000);
