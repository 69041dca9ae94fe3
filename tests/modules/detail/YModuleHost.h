#pragma once

#include "parameters/base/YParameter.h"
#include "parameters/classes/YParameterDouble.h"
#include "plugin/YAudioPlugin.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

/// A stereo host around one effect module, driving it through the plug-in interface as a host's
/// audio thread does: parameter values as the host sends them (normalised, applied in the next
/// block), blocks of a fixed maximum length, and the latency the interface reports.
class YModuleHost
{
public:
    static constexpr int32_t kNoOffset = 2147483647;

    /// Attaches the module (the adapter owns it) for a stereo host at rate with blocks of up to
    /// maxBlock frames.
    YModuleHost(YAudioPlugin* module, double rate = 48000.0, int32_t maxBlock = 512) : plugin(module), rate(rate)
    {
        adapter.AttachPlugin(module, YString("Host"));
        adapter.SetSampleRate(rate);
        adapter.SetChannelCounts(2, 2);
        adapter.SetMaximumBlockSize(maxBlock);
        adapter.SetupPlugin(false);
        maxFrames = maxBlock;
    }

    /// Sends a real value as the host does: its normalised position, applied in the next block.
    void Set(YParameterDouble& parameter, double value)
    {
        SetNormalized(parameter, parameter.Value().ToNormalized(value));
    }
    /// Sends a normalised value (switches 0 or 1, lists index / (count - 1)).
    void SetNormalized(YParameter& parameter, double normalized)
    {
        const int32_t index = plugin->GetParameterIndex(&parameter);
        plugin->SetParameterFromHost(kNoOffset, index, normalized);
    }

    /// Runs the whole of left/right (same length) through the interface in blocks of block
    /// frames, with the side-chain signal (silence when empty) on both channels of the second
    /// input bus; the outputs come back in outLeft/outRight.
    void Run(const std::vector<float>& left, const std::vector<float>& right, int32_t block = 512,
             const std::vector<float>& sideChain = {})
    {
        const std::size_t n = left.size();
        outLeft.assign(n, 0.0f);
        outRight.assign(n, 0.0f);
        std::vector<float> inL(left), inR(right);
        std::vector<float> side(sideChain.empty() ? std::vector<float>(n, 0.0f) : sideChain);
        std::vector<float> side2(side);
        for (std::size_t at = 0; at < n; at += static_cast<std::size_t>(block))
        {
            const int32_t frames = static_cast<int32_t>(std::min<std::size_t>(static_cast<std::size_t>(block), n - at));
            float* inputs[4] = {inL.data() + at, inR.data() + at, side.data() + at, side2.data() + at};
            float* outputs[2] = {outLeft.data() + at, outRight.data() + at};
            adapter.ProcessAudio(inputs, outputs, frames);
        }
    }
    /// Runs the same signal on both channels.
    void Run(const std::vector<float>& both, int32_t block = 512) { Run(both, both, block); }

    /// The latency the interface reports to the host (after its timer ran).
    int32_t ReportedLatency()
    {
        adapter.OnTimer();
        return adapter.m_reportedLatency;
    }

    YRecordingAdapter adapter;
    YAudioPlugin* plugin;
    double rate;
    int32_t maxFrames = 512;
    std::vector<float> outLeft;
    std::vector<float> outRight;
};

/// n samples of a sine of the given amplitude and period (in samples), from phase 0.
inline std::vector<float> Sine(std::size_t n, double amplitude, double period)
{
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<float>(amplitude * std::sin(6.283185307179586 * static_cast<double>(i) / period));
    return out;
}

/// Appends b to a.
inline std::vector<float> Join(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// Root mean square of x[from .. from + count).
inline double Rms(const std::vector<float>& x, std::size_t from, std::size_t count)
{
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(count));
}

inline double Db(double amplitude)
{
    return 20.0 * std::log10(amplitude);
}
