#pragma once

#include "modules/product/CustomPlugin.h"
#include "modulation/links/YParameterLink.h"
#include "plugins/modular/YAudioPluginModularProcessor.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/modules/detail/YModuleHost.h"
#include "tests/modules/detail/YStageHost.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

/// The messages shown while a product host lives (modules the catalogue does not hold yet); a
/// base, so that it exists before the product is made.
struct YQuietMessages
{
    YMessageRecorder messages;
};

/// The product as a stereo host at 48 kHz drives it: made by the factory, attached, macro controls
/// moved by their host values, blocks of audio through the interface, the state as a chunk.
class YProductHost : public YQuietMessages, public YModuleHost
{
public:
    static constexpr double kRate = 48000.0;

    explicit YProductHost(int32_t maxBlock = 1024)
        : YModuleHost(MakeProduct(), kRate, maxBlock), product(static_cast<CustomPlugin*>(plugin))
    {
    }

    static YAudioPlugin* MakeProduct()
    {
        YHostInfo info;
        info.name = YString("Brenvatica");
        return CreatePlugin(info);
    }

    YMultiParameter& Macro(int32_t index) { return *product->GetMultiParameter(index); }
    /// The host index of macro control k.
    int32_t HostIndex(int32_t index) { return product->GetParameterIndex(&Macro(index).Value()); }
    /// Sends macro control k's value as the host does.
    void SetMacro(int32_t index, double value) { SetNormalized(Macro(index).Value(), value); }

    /// The processor whose module has the full name, or null while its module is not in the chain.
    YChildPlugin* Module(const char* fullName)
    {
        for (int32_t i = 0; i < product->GetProcessorCount(); ++i)
            if (Narrow(product->GetProcessor(i)->m_fullName) == fullName)
                return product->GetProcessor(i);
        return nullptr;
    }
    /// The parameter behind a host name (exact), or null.
    YParameter* HostParameter(const std::string& name)
    {
        const int32_t index = product->FindParameter(YString(name.c_str()));
        return index < 0 ? nullptr : product->GetParameterRecord(index).parameter;
    }

    /// The state chunk the host would store, and the host handing one back.
    std::string Save() { return SaveChunk(adapter); }
    bool Load(const std::string& chunk) { return LoadChunk(adapter, chunk); }

    CustomPlugin* product;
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

/// Deterministic pink noise (white noise through a 1/f filter of three poles) scaled to the RMS
/// level in dBFS.
inline std::vector<float> PinkNoise(std::size_t n, double rmsDb, uint32_t seed = 4242u)
{
    const std::vector<float> white = Noise(n, 1.0, seed);
    std::vector<double> pink(n);
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double w = white[i];
        b0 = 0.99765 * b0 + w * 0.0990460;
        b1 = 0.96300 * b1 + w * 0.2965164;
        b2 = 0.57000 * b2 + w * 1.0526913;
        pink[i] = b0 + b1 + b2 + w * 0.1848;
    }
    double sum = 0.0;
    for (const double x : pink)
        sum += x * x;
    const double scale = std::pow(10.0, rmsDb / 20.0) / std::sqrt(sum / static_cast<double>(n));
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<float>(pink[i] * scale);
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

/// The README's demo material: stereo bursts of uniform noise from -36 to -6 dBFS RMS in 6 dB
/// steps, each 0.8 s with 10 ms linear fades and 0.4 s of silence after it; different noise on
/// each channel.
inline void DemoMaterial(std::vector<float>& left, std::vector<float>& right)
{
    const std::size_t burst = 38400, pause = 19200, fade = 480;
    uint32_t state = 0x9E3779B9u;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 4294967296.0 * 2.0 - 1.0;
    };
    left.clear();
    right.clear();
    for (int32_t step = 0; step < 6; ++step)
    {
        const double amplitude = std::pow(10.0, (-36.0 + 6.0 * step) / 20.0) * std::sqrt(3.0);
        for (std::size_t i = 0; i < burst + pause; ++i)
        {
            const double ramp = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(burst - std::min(i, burst)) / fade});
            const double gain = i < burst ? amplitude * ramp : 0.0;
            left.push_back(static_cast<float>(gain * next()));
            right.push_back(static_cast<float>(gain * next()));
        }
    }
}

/// The product's safety limiter switched on or off through the settings road (the one the
/// settings menu and undo take): off, the chain without its ceiling.
inline void SetCeiling(YProductHost& host, bool on)
{
    YXMLNode document(nullptr, YString("Brenvaticasettings"));
    host.product->StoreSettings(YStoreContext{YStoreContext::kSave, &document});
    document.SetAttribute(YXMLAttributeKey::FromLiteral("Limiter"), YVariant(static_cast<int8_t>(on ? 1 : 0)));
    host.product->StoreSettings(YStoreContext{0, &document});
}
