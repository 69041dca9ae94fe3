#pragma once

#include "plugin/YAudioPlugin.h"

#include "modulation/links/YParameterLink.h"
#include "parameters/classes/YParameterDouble.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

/// The host of the modulator tests: a plug-in of an effect whose modulators analyse its input, run
/// through the plug-in's interface as a host runs it.
namespace YModulatorHost
{

inline constexpr double kRate = 48000.0;
inline constexpr int32_t kBlock = 480;
inline constexpr int32_t kSubBlock = 48;

/// A plug-in of an effect whose modulators analyse its input (audio level 1; 0 for one that
/// analyses none, as the product); one modulator and a parameter "Drive", recorded at the start of
/// every sub-block.
class ModesPlugin : public YTestPlugin
{
public:
    explicit ModesPlugin(int32_t modulators = 1, int32_t audioLevel = 1)
    {
        m_config.modulatorCount = modulators;
        m_config.modulatorAudioLevel = audioLevel;
        m_drive.Init(this, YString("Drive"), YString(), YString());
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        if (drives.size() < drives.capacity())
            drives.push_back(m_drive.GetNormalized());
        CopyInputsToOutputs(inputs, outputs, frames);
    }
    YParameterDouble m_drive;
    std::vector<double> drives;
};

/// A stereo host at 48 kHz feeding the plug-in a signal given per sample.
struct ModesHost
{
    explicit ModesHost(int32_t modulators = 1, int32_t audioLevel = 1)
    {
        plugin = new ModesPlugin(modulators, audioLevel);
        adapter.AttachStereo(plugin, kRate);
        plugin->GetSharedSettings().maxLFOBlockSize = kSubBlock;
        for (auto& channel : in)
            channel.assign(kBlock, 0.0f);
        for (auto& channel : out)
            channel.assign(kBlock, 0.0f);
        plugin->drives.reserve(1 << 16);
    }
    YLFO& Modulator(int32_t index = 0) { return *plugin->GetModulator(index); }
    /// Runs blocks of the signal for the given seconds; returns the last recorded Drive.
    double Run(double seconds, const std::function<float(int64_t)>& signal)
    {
        const int64_t blocks = std::llround(seconds * kRate / kBlock);
        for (int64_t b = 0; b < blocks; ++b)
            RunBlock(signal);
        return plugin->drives.back();
    }
    void RunBlock(const std::function<float(int64_t)>& signal)
    {
        for (int32_t i = 0; i < kBlock; ++i)
        {
            const float x = signal(sample + i);
            in[0][static_cast<size_t>(i)] = x;
            in[1][static_cast<size_t>(i)] = x;
        }
        sample += kBlock;
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, kBlock);
    }
    void Note(bool on, int32_t offset, int8_t note = 60, uint8_t velocity = 100)
    {
        const uint8_t message[4] = {static_cast<uint8_t>(on ? 0x90 : 0x80), static_cast<uint8_t>(note),
                                    velocity, 0};
        plugin->ScheduleMIDIEvent(offset, message);
    }

    YRecordingAdapter adapter;
    ModesPlugin* plugin = nullptr;
    std::vector<float> in[2];
    std::vector<float> out[2];
    int64_t sample = 0;
};

inline std::function<float(int64_t)> Sine(double amplitude, double hz)
{
    return [=](int64_t n) { return static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * n / kRate)); };
}

/// Near silence at -120 dB, so the plug-in never falls asleep.
inline std::function<float(int64_t)> Silence()
{
    return [](int64_t) { return 1e-6f; };
}

/// The state of a host whose modulator is switched on, drives Drive and was set up by setUp.
inline std::string ModulatorState(const std::function<void(YLFO&)>& setUp, int32_t audioLevel = 1)
{
    ModesHost source(1, audioLevel);
    YLFO& lfo = source.Modulator();
    auto link = std::make_unique<YParameterLink>(source.plugin);
    link->SetParameterName(YString("Drive"));
    link->ResolveTarget();
    lfo.AddLink(std::move(link));
    lfo.BindLinks();
    setUp(lfo);
    lfo.Enabled().SetNormalized(1.0);
    lfo.Enabled().OnChanged(1.0);
    return SaveChunk(source.adapter);
}

/// A host that loaded the state of ModulatorState(setUp, audioLevel).
inline std::unique_ptr<ModesHost> Loaded(const std::function<void(YLFO&)>& setUp, int32_t audioLevel = 1)
{
    auto host = std::make_unique<ModesHost>(1, audioLevel);
    EXPECT_TRUE(LoadChunk(host->adapter, ModulatorState(setUp, audioLevel)));
    return host;
}

} // namespace YModulatorHost
