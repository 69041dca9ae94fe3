#pragma once

#include "foundation/core/YGlobalLock.h"
#include "parameters/classes/YParameterGainSqrtRamped.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"
#include "tests/dsp/detail/YCompressorRig.h"

#include <cmath>
#include <vector>

/// A host as the tests drive it, around a plug-in whose block runs the core's road end to end:
/// host values and MIDI controllers on a ramped gain, the block engine's locks and sub-blocks, the
/// library-wide lock of the editor notices, and a compressor engine as an effect module holds
/// one. Shared by the tests and by the library they load at run time, so that both run the same
/// plug-in. Nothing here records with the heap: the rig's own work allocates nothing per block.
struct YPluginCoreRig
{
    /// An adapter that only counts what the plug-in sends towards the host.
    class QuietAdapter : public YAudioPluginInterface
    {
    public:
        void BeginParameterEdit(int32_t) override { ++gestures; }
        void SetParameterAutomated(int32_t, double) override { ++values; }
        void EndParameterEdit(int32_t) override {}
        void GenerateMIDIEvent(int32_t, const uint8_t*) override { ++midi; }

        int32_t gestures = 0;
        int32_t values = 0;
        int32_t midi = 0;
    };

    /// The plug-in: the compressor on the input, then the ramped gain.
    class CorePlugin : public YAudioPlugin
    {
    public:
        explicit CorePlugin(int32_t maxBlock) : YAudioPlugin(Record()), gain(YValueReference<double>(0.5), 0.0, 1.0), compressor(maxBlock)
        {
        }

        static YPluginCreationRecord Record()
        {
            YPluginCreationRecord record;
            record.name = YString("Core Rig");
            return record;
        }

        void DefineParameters() override
        {
            YAudioPlugin::DefineParameters();
            gain.Init(this, YString("Gain"), YString("Gain"), YString());
            AddParameter(&gain, YString());
        }

        void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
        {
            const float* in[2] = {inputs ? inputs[0] : nullptr, inputs ? inputs[1] : nullptr};
            if (!in[0] || !in[1])
                return;
            compressor.core.Process(in, outputs, nullptr, frames, 2, compressor.channels.data(), false);
            ApplyGainParameter(gain, outputs, frames, 1.0);
        }

        YParameterGainSqrtRamped gain;
        YCompressorRig compressor;
    };

    explicit YPluginCoreRig(int32_t maxBlock) : frames(maxBlock)
    {
        // The library-wide lock is on, as it is once the module's GUI resources are up.
        SetGlobalLockActive(true);
        plugin = new CorePlugin(maxBlock);
        adapter.AttachPlugin(plugin, YString("Host"));
        adapter.SetSampleRate(48000.0);
        adapter.SetChannelCounts(2, 2);
        adapter.SetMaximumBlockSize(maxBlock);
        adapter.SetupPlugin(false);
        plugin->m_controllersEnabled = true;
        YMIDIController& entry = *plugin->m_midiControllers[0];
        entry.m_enabled.Reference().Set(1);
        entry.m_controller.Value().Reference().Set(20);
        entry.m_targetIndex = plugin->GetParameterIndex(&plugin->gain);
        entry.m_fullRange = YMIDIController::kRangeToMax;
        entry.m_value.Value().Reference().Set(0.0);
        entry.m_maxValue.Value().Reference().Set(1.0);
        for (int c = 0; c < 2; ++c)
        {
            in[c].assign(static_cast<std::size_t>(maxBlock), 0.0f);
            out[c].assign(static_cast<std::size_t>(maxBlock), 0.0f);
        }
    }

    /// One host block: a host value and a controller move at offsets inside it, then the block.
    /// Returns the first output channel.
    const float* Block()
    {
        for (int c = 0; c < 2; ++c)
            for (int32_t i = 0; i < frames; ++i)
                in[c][static_cast<std::size_t>(i)] = static_cast<float>(0.6 * std::sin(0.03 * (count * frames + i) + c));
        const int32_t index = plugin->GetParameterIndex(&plugin->gain);
        plugin->SetParameterFromHost(frames / 3, index, 0.25 + 0.5 * ((count / 3) % 2));
        const uint8_t controller[4] = {0xB0, 20, static_cast<uint8_t>(1 + (count * 37) % 126), 0};
        plugin->ScheduleMIDIEvent(frames / 2, controller);
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, frames);
        ++count;
        return out[0].data();
    }

    QuietAdapter adapter;
    CorePlugin* plugin = nullptr; ///< owned by the adapter
    int32_t frames;
    int32_t count = 0;
    std::vector<float> in[2];
    std::vector<float> out[2];
};
