/*
 * Times a two-channel compressor core over several block sizes, once per gain-curve domain. Set-up
 * goes from the core and its channels to the settings and gain curve, then through Update to
 * ApplyToChannel; only the Process calls are timed, and the channel states carry on from one
 * iteration to the next.
 */
#include "dsp/dynamics/YCompressorCore.h"
#include "dsp/dynamics/YGainCurve.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

// A stereo, fully linked compressor (4:1 above -20 dB, RMS detection, default side-chain filter) in
// ns per frame: items processed are frames.
void LinkedStereoCompressor(benchmark::State& state, int32_t domain)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    YCompressorCore core;
    core.Init();
    core.SetSampleRate(48000.0);
    std::vector<YCompressorChannel> channels(2);
    for (YCompressorChannel& c : channels)
        core.ResetChannel(c);
    core.m_keepLevel = true;
    core.m_keepGain = true;
    YCompressorCoreSettings settings;
    settings.follower.sampleRate = 48000.0;
    settings.follower.RMSLength = 0.005;
    settings.curveDomain = domain;
    YGainCurveProcessor p;
    // Linear amplitude: 20 log10(0.1) = -20 dB. The sines below peak at 0.5 and 0.3, about -6 and
    // -10.5 dB, so both rise above it.
    p.threshold = 0.1;
    p.ratio = 4.0;
    // The curve must be in the settings before Update receives them.
    BuildGainCurve(&p, 1, nullptr, settings.curve, 0.0, true);
    core.Update(settings);
    for (YCompressorChannel& c : channels)
        core.ApplyToChannel(c);
    std::vector<float> left(static_cast<std::size_t>(n)), right(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i)
    {
        left[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(std::sin(i * 0.05));
        right[static_cast<std::size_t>(i)] = 0.3f * static_cast<float>(std::sin(i * 0.031));
    }
    // Separate from the inputs, so every iteration compresses the same signal rather than its own
    // earlier result.
    std::vector<float> outLeft(left), outRight(right);
    const float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    for (auto _ : state)
    {
        core.Process(inputs, outputs, nullptr, n, 2, channels.data(), false);
        benchmark::DoNotOptimize(outLeft.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK_CAPTURE(LinkedStereoCompressor, linear, kCurveLinear)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(LinkedStereoCompressor, logarithm, kCurveLogarithm)->Arg(64)->Arg(256)->Arg(1024);
