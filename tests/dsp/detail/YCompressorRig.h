#pragma once

#include "dsp/dynamics/YCompressorCore.h"
#include "dsp/dynamics/YGainCurve.h"

#include <cmath>
#include <vector>

// An owner's channel set-up: every record reset, levels and gains kept, everything sized for limits.
inline void SetUpCompressorChannels(YCompressorCore& core, std::vector<YCompressorChannel>& channels,
                                    const YCompressorLimits& limits)
{
    for (YCompressorChannel& c : channels)
        core.ResetChannel(c);
    core.m_keepLevel = true;
    core.m_keepGain = true;
    core.ReserveChannels(limits, static_cast<int32_t>(channels.size()), channels.data());
}

// A stereo compressor as an effect module holds one: side-chain prefilters, equalizer and three-phase
// filtering on, RMS detection, a look-ahead, everything sized at set-up. Shared by the tests and by
// the library they load at run time, so that both run the same engine.
struct YCompressorRig
{
    static constexpr int32_t kChannels = 2;

    explicit YCompressorRig(int32_t maxBlock)
        : channels(kChannels), inputs(kChannels, std::vector<float>(static_cast<std::size_t>(maxBlock))),
          outputs(inputs)
    {
        const double rate = 48000.0;
        core.Init();
        core.m_sideChainFilter.m_psychoAcoustic = true;
        core.m_sideChainFilter.m_threePhase = true;
        core.m_sideChainFilter.m_eqEnabled = true;
        core.m_lookAheadDelay = 64;
        core.m_linkChannels = 0.5;
        core.SetSampleRate(rate);
        YCompressorLimits limits;
        limits.maxBlockLength = maxBlock;
        limits.maxLookAhead = 64;
        limits.maxRMSLength = 0.01;
        limits.sampleRate = rate;
        SetUpCompressorChannels(core, channels, limits);
        YGainCurveProcessor p;
        p.threshold = 0.1;
        p.ratio = 4.0;
        BuildGainCurve(&p, 1, nullptr, settings.curve, 0.0, true);
        settings.follower.sampleRate = rate;
        settings.follower.RMSLength = 0.01;
        settings.curveDomain = kCurveLogarithm;
        core.Update(settings);
        for (YCompressorChannel& c : channels)
            core.ApplyToChannel(c);
        for (int32_t c = 0; c < kChannels; ++c)
            for (int32_t i = 0; i < maxBlock; ++i)
                inputs[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                    static_cast<float>(0.7 * std::sin(0.05 * (i + 1) + c));
    }

    // One block of n samples, then an idle block.
    void Block(int32_t n)
    {
        const float* ip[kChannels] = {inputs[0].data(), inputs[1].data()};
        float* op[kChannels] = {outputs[0].data(), outputs[1].data()};
        core.Process(ip, op, nullptr, n, kChannels, channels.data(), false);
        core.ProcessIdle(n, kChannels, channels.data());
    }

    YCompressorCore core;
    YCompressorCoreSettings settings;
    std::vector<YCompressorChannel> channels;
    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> outputs;
};
