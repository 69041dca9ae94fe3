#pragma once

#include "modulation/links/YParameterLink.h"
#include "modulation/modulators/YLFO.h"
#include "parameters/classes/YParameterDouble.h"
#include "plugin/YAudioPlugin.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

/// A plug-in with one parameter of its own, Drive, and one modulator; it records Drive's value at
/// the start of every sub-block, up to capacity values, and passes its input on.
class YDriveRecordingPlugin : public YTestPlugin
{
public:
    explicit YDriveRecordingPlugin(std::size_t capacity)
    {
        m_config.modulatorCount = 1;
        m_drive.Init(this, YString("Drive"), YString(), YString());
        drives.reserve(capacity);
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        if (drives.size() < drives.capacity())
            drives.push_back(m_drive.Value().Get());
        CopyInputsToOutputs(inputs, outputs, frames);
    }
    YParameterDouble m_drive;
    std::vector<double> drives;
};

/// A stereo host of the section tests around the plug-in it attaches (and the adapter owns): the
/// plug-in's sub-blocks are cut to subBlock frames, `Setup` sets it up as the host does, and every
/// block is frames frames of a constant input. Host values go by host name.
template <class Plugin> struct YSectionBlockHost
{
    YSectionBlockHost(Plugin* attached, int32_t frames, int32_t subBlock) : plugin(attached), blockFrames(frames)
    {
        adapter.AttachPlugin(plugin, YString("Host"));
        plugin->GetSharedSettings().maxLFOBlockSize = subBlock;
    }
    /// The host's set-up: stereo at rate, inputs at level.
    void Setup(double rate, float level)
    {
        adapter.SetSampleRate(rate);
        adapter.SetChannelCounts(2, 2);
        adapter.SetupPlugin(false);
        for (auto& channel : in)
            channel.assign(static_cast<std::size_t>(blockFrames), level);
        for (auto& channel : out)
            channel.assign(static_cast<std::size_t>(blockFrames), 0.0f);
    }
    /// The host sets a normalised value at offset in the coming block.
    void Set(const char* name, double value, int32_t offset = 0)
    {
        const int32_t index = plugin->FindParameter(YString(name));
        ASSERT_GE(index, 0) << name;
        plugin->SetParameterFromHost(offset, index, value);
    }
    /// The plug-in's modulator index drives all of the parameter named target.
    void LinkModulator(int32_t index, const char* target)
    {
        YLFO& lfo = *plugin->GetModulator(index);
        auto link = std::make_unique<YParameterLink>(plugin);
        link->SetParameterName(YString(target));
        link->ResolveTarget();
        lfo.AddLink(std::move(link));
        lfo.BindLinks();
    }
    /// The editor's switch of the plug-in's modulator index.
    void SwitchModulator(int32_t index, bool on)
    {
        YLFO& lfo = *plugin->GetModulator(index);
        lfo.Enabled().SetNormalized(on ? 1.0 : 0.0);
        lfo.Enabled().OnChanged(on ? 1.0 : 0.0);
    }
    void Block()
    {
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, blockFrames);
    }

    YRecordingAdapter adapter;
    Plugin* plugin;
    int32_t blockFrames;
    std::vector<float> in[2];
    std::vector<float> out[2];
};
