#pragma once

#include "foundation/containers/YMemoryBlock.h"
#include "modules/compressor/YMultiFollowerCompressorModule.h"
#include "plugins/modular/YAudioPluginModular.h"
#include "plugins/modular/YAudioPluginModularProcessor.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

/// A modular plug-in whose registry holds the compressor module's row; it creates one processor
/// of it by the id "Ferrolune", fed by the host's main inputs and, as its side chain, the host's
/// second bus.
class YCompressorModular : public YAudioPluginModular
{
public:
    YCompressorModular() : YAudioPluginModular(Record())
    {
        RegisterModuleType(YMultiFollowerCompressorModule::GetModuleTypeEntry());
        m_inputBusCount = 2;
        m_inputBusesInUse = 2;
    }

    static YPluginCreationRecord Record()
    {
        YPluginCreationRecord record;
        record.name = YString("Compressor Host");
        return record;
    }

    void DefineParameters() override
    {
        YAudioPluginModular::DefineParameters();
        const YModuleTypeEntry* type = FindModuleType(YString("Ferrolune"));
        if (type == nullptr)
            throw YException(YString::FromLiteral("YCompressorModular"), YString("no Ferrolune"), 0);
        Processor* processor = AddProcessor(0, 0, *type, false);
        processor->m_inputIndex[1] = 3;
        m_module = static_cast<YMultiFollowerCompressorModule*>(processor->m_plugin.get());
    }

    YMultiFollowerCompressorModule* m_module = nullptr;
};

/// A stereo host at 48 kHz around the compressor: blocks of the main and side-chain signals the
/// test fills, host values by the parameters' host names.
struct YCompressorModuleHost
{
    static constexpr double kRate = 48000.0;

    /// features: the switches the hosting plug-in read from its description.
    explicit YCompressorModuleHost(int32_t frames = 512, const YSharedPluginSettings::FeatureSwitches& features = {})
        : plugin(new YCompressorModular()), blockFrames(frames)
    {
        plugin->GetSharedSettings().features = features;
        adapter.AttachStereo(plugin, kRate);
        for (auto* channels : {in, side, out})
            for (int32_t c = 0; c < 2; ++c)
                channels[c].assign(static_cast<std::size_t>(frames), 0.0f);
    }

    /// The module in the chain's first cell (a state load builds the chain anew).
    YMultiFollowerCompressorModule& Module()
    {
        YAudioPluginModular::Processor* cell = plugin->GetCell(0, 0);
        return cell != nullptr ? *static_cast<YMultiFollowerCompressorModule*>(cell->m_plugin.get())
                               : *plugin->m_module;
    }

    /// One block of the current inputs.
    void Run()
    {
        float* inputs[4] = {in[0].data(), in[1].data(), side[0].data(), side[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, blockFrames);
    }

    /// Runs blocks of the signal f(sample index over all blocks) on both main channels (and g on
    /// the side chain) and returns the left output.
    template <typename F, typename G> std::vector<float> Play(int32_t blocks, F f, G g)
    {
        std::vector<float> result;
        for (int32_t b = 0; b < blocks; ++b)
        {
            for (int32_t i = 0; i < blockFrames; ++i)
            {
                const int64_t t = static_cast<int64_t>(b) * blockFrames + i;
                in[0][static_cast<std::size_t>(i)] = in[1][static_cast<std::size_t>(i)] = f(t);
                side[0][static_cast<std::size_t>(i)] = side[1][static_cast<std::size_t>(i)] = g(t);
            }
            Run();
            result.insert(result.end(), out[0].begin(), out[0].end());
        }
        return result;
    }
    template <typename F> std::vector<float> Play(int32_t blocks, F f)
    {
        return Play(blocks, f, [](int64_t) { return 0.0f; });
    }

    /// The host index of the module parameter whose full name ends with " - " + name.
    int32_t Index(const std::string& name)
    {
        const std::string suffix = " - " + name;
        for (int32_t i = 0; i < plugin->GetRecordCount(); ++i)
        {
            const YMemoryBlock bytes = plugin->GetParameterName(i, true).ToUTF8(false);
            const std::string full(reinterpret_cast<const char*>(bytes.Data()), static_cast<std::size_t>(bytes.Size()));
            if (full.size() >= suffix.size() && full.compare(full.size() - suffix.size(), suffix.size(), suffix) == 0)
                return i;
        }
        return -1;
    }

    /// Sets a parameter from the host at a normalised position.
    void SetNormalized(const std::string& name, double normalized)
    {
        const int32_t index = Index(name);
        ASSERT_GE(index, 0) << name;
        plugin->SetParameterFromHost(0, index, normalized);
    }
    /// Sets a real-valued parameter from the host to a value of its range.
    void SetValue(const std::string& name, YParameterDouble& parameter, double value)
    {
        SetNormalized(name, parameter.Value().ToNormalized(value));
    }
    void SetOn(const std::string& name, bool on) { SetNormalized(name, on ? 1.0 : 0.0); }
    /// Selects a list item by its text.
    void Choose(const std::string& name, YParameter& parameter, const char* item)
    {
        SetNormalized(name, parameter.ParseNormalized(YString(item)));
    }

    YRecordingAdapter adapter;
    YCompressorModular* plugin;
    int32_t blockFrames;
    std::vector<float> in[2];
    std::vector<float> side[2];
    std::vector<float> out[2];
};

/// Hashed noise of seed at sample t, louder for 350 of every 700 samples: two seeds give two
/// unlike channels.
inline float BurstNoise(int64_t t, uint32_t seed)
{
    uint32_t h = (static_cast<uint32_t>(t) + seed) * 2654435761u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    const bool loud = (t + static_cast<int64_t>(seed)) % 700 < 350;
    return (static_cast<float>(h >> 8) / 16777216.0f - 0.5f) * (loud ? 1.6f : 0.4f);
}

/// Block b of the host's blocks: unlike burst noise on the main channels, and on the side chain
/// at sideGain (0 leaves it silent).
inline void FillBurstBlock(YCompressorModuleHost& host, int64_t b, float sideGain)
{
    for (int32_t i = 0; i < host.blockFrames; ++i)
    {
        const int64_t t = b * host.blockFrames + i;
        const auto at = static_cast<std::size_t>(i);
        host.in[0][at] = BurstNoise(t, 1u);
        host.in[1][at] = BurstNoise(t, 2u);
        host.side[0][at] = sideGain == 0.0f ? 0.0f : sideGain * BurstNoise(t + 311, 3u);
        host.side[1][at] = sideGain == 0.0f ? 0.0f : sideGain * BurstNoise(t + 97, 4u);
    }
}

/// BurstNoise on a grid of 2^-11: every square of it and every sum of two squares is exact in
/// float, so a linked pair's mean power has the same bits whichever channel comes first, whether
/// the sum of squares in force fuses the second square onto the first or rounds each apart (a host
/// fed the channels the other way round then gives the same bits in the other channel).
inline float CoarseBurstNoise(int64_t t, uint32_t seed)
{
    return std::round(BurstNoise(t, seed) * 2048.0f) / 2048.0f;
}

/// Decibels of a linear level and back, as the module's formulas write them.
inline double ToDb(double x)
{
    return 8.685889638065037 * std::log(x);
}
inline double FromDb(double db)
{
    return std::exp(0.11512925464970228 * db);
}

/// The static gain of one compressor processor on a logarithmic curve (knee 0, no range):
/// (x - T)(1 / R - 1) dB above the threshold T (both in dB), 0 dB below it.
inline double CompressorGain(double level, double thresholdDb, double ratio)
{
    const double x = ToDb(level);
    return x > thresholdDb ? FromDb((x - thresholdDb) * (1.0 / ratio - 1.0)) : 1.0;
}
