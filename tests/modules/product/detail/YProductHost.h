#pragma once

#include "modules/product/CustomPlugin.h"
#include "modulation/links/YParameterLink.h"
#include "plugins/modular/YAudioPluginModularProcessor.h"
#include "tests/modules/detail/YModuleHost.h"
#include "tests/modules/detail/YStageHost.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

/// The product as a stereo host at 48 kHz drives it: made by the factory, attached, macro controls
/// moved by their host values, blocks of audio through the interface, the state as a chunk.
class YProductHost
{
public:
    static constexpr double kRate = 48000.0;

    explicit YProductHost(int32_t maxBlock = 1024) : maxFrames(maxBlock)
    {
        YHostInfo info;
        info.name = YString("Brenvatica");
        plugin = static_cast<CustomPlugin*>(CreatePlugin(info));
        adapter.AttachPlugin(plugin, YString("Host"));
        adapter.SetSampleRate(kRate);
        adapter.SetChannelCounts(2, 2);
        adapter.SetMaximumBlockSize(maxBlock);
        adapter.SetupPlugin(false);
    }

    YMultiParameter& Macro(int32_t index) { return *plugin->GetMultiParameter(index); }
    /// The host index of macro control k.
    int32_t HostIndex(int32_t index) { return plugin->GetParameterIndex(&Macro(index).Value()); }
    /// Sends macro control k's value as the host does.
    void SetMacro(int32_t index, double value) { plugin->SetParameterFromHost(0, HostIndex(index), value); }

    /// The processor whose module has the full name, or null while its module is not in the chain.
    YAudioPluginModular::Processor* Module(const char* fullName)
    {
        for (int32_t i = 0; i < plugin->GetProcessorCount(); ++i)
            if (Narrow(plugin->GetProcessor(i)->m_fullName) == fullName)
                return plugin->GetProcessor(i);
        return nullptr;
    }
    /// The parameter behind a host name (exact), or null.
    YParameter* HostParameter(const std::string& name)
    {
        const int32_t index = plugin->FindParameter(YString(name.c_str()));
        return index < 0 ? nullptr : plugin->GetParameterRecord(index).parameter;
    }

    /// Runs the stereo signal through in blocks of block frames; the outputs come back.
    void Run(const std::vector<float>& left, const std::vector<float>& right, int32_t block = 512)
    {
        const std::size_t n = left.size();
        outLeft.assign(n, 0.0f);
        outRight.assign(n, 0.0f);
        std::vector<float> inL(left), inR(right);
        for (std::size_t at = 0; at < n; at += static_cast<std::size_t>(block))
        {
            const auto frames = static_cast<int32_t>(std::min<std::size_t>(static_cast<std::size_t>(block), n - at));
            float* inputs[2] = {inL.data() + at, inR.data() + at};
            float* outputs[2] = {outLeft.data() + at, outRight.data() + at};
            adapter.ProcessAudio(inputs, outputs, frames);
        }
    }
    void Run(const std::vector<float>& both, int32_t block = 512) { Run(both, both, block); }

    /// The state chunk the host would store, and the host handing one back.
    std::string Save() { return SaveChunk(adapter); }
    bool Load(const std::string& chunk) { return LoadChunk(adapter, chunk); }

    /// The messages shown while the host lives (modules the catalogue does not hold yet).
    YMessageRecorder messages;
    YRecordingAdapter adapter;
    CustomPlugin* plugin = nullptr;
    int32_t maxFrames;
    std::vector<float> outLeft;
    std::vector<float> outRight;
};

/// Deterministic noise of the given peak amplitude, the sum of two uniform values (triangular).
inline std::vector<float> Noise(std::size_t n, double amplitude, uint32_t seed = 12345u)
{
    std::vector<float> out(n);
    uint32_t state = seed;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 16777216.0;
    };
    for (float& x : out)
        x = static_cast<float>(amplitude * (next() + next() - 1.0));
    return out;
}

/// Peak over RMS of x[from ..), in dB.
inline double CrestDb(const std::vector<float>& x, std::size_t from)
{
    double peak = 0.0;
    for (std::size_t i = from; i < x.size(); ++i)
        peak = std::max(peak, static_cast<double>(std::fabs(x[i])));
    return 20.0 * std::log10(peak / Rms(x, from, x.size() - from));
}
