#pragma once

#include "parameters/classes/YParameterDouble.h"
#include "platform/time/YMillisecondClock.h"
#include "runtime/xml/YStoreContext.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <functional>
#include <vector>

/// A plug-in of the tests with one stored, host-visible real-valued parameter "Gain" over 0..1
/// (starting at 0). It doubles its input and records, for every sub-block it processes, the
/// length and the gain's applied value (the value the interpolation gave it for the sub-block's
/// end). Hooks let a test act while a block runs or while a load pass applies a document.
class YAutomationPlugin : public YTestPlugin
{
public:
    YAutomationPlugin()
    {
        gain.Init(this, YString("Gain"), YString(), YString());
        gain.SetNormalized(0.0);
        gain.SyncApplied();
    }

    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        subBlocks.push_back(frames);
        applied.push_back(gain.GetAppliedNormalized());
        for (int32_t c = 0; c < m_activeChannelCount; ++c)
            for (int32_t i = 0; i < frames; ++i)
                outputs[c][i] = inputs ? 2.0f * inputs[c][i] : 0.0f;
        if (duringBlock)
            duringBlock();
    }

    void Store(const YStoreContext& context) override
    {
        YTestPlugin::Store(context);
        if (!context.IsSaving() && duringLoad)
            duringLoad();
    }

    /// The host index of "Gain".
    int32_t GainIndex() { return GetParameterIndex(&gain); }
    /// As after a host whose audio thread stopped calling blocks two seconds ago: audio no longer
    /// counts as flowing.
    void StallAudio() noexcept { NoteAudioTime(YMillisecondClock::Now() - 2000u); }

    YParameterDouble gain;
    std::vector<int32_t> subBlocks;
    std::vector<double> applied;
    std::function<void()> duringBlock;
    std::function<void()> duringLoad;
};

/// A stereo host at 48 kHz around a `YAutomationPlugin`, with blocks of a fixed length whose
/// inputs are 0.125 on both channels (loud enough to keep the plug-in awake).
class YAutomationHost
{
public:
    explicit YAutomationHost(int32_t frames = 128, int32_t factor = 1, bool hq = false) : frames(frames)
    {
        plugin = new YAutomationPlugin;
        ChooseOversampling(*plugin, factor);
        plugin->m_hqOversampling.SetNormalized(hq ? 1.0 : 0.0);
        adapter.AttachStereo(plugin);
        for (int32_t c = 0; c < 2; ++c)
        {
            in[c].assign(static_cast<std::size_t>(frames), 0.125f);
            out[c].assign(static_cast<std::size_t>(frames), 0.0f);
        }
    }

    /// Runs blocks through the interface, as the host's audio thread does; the plug-in's records
    /// then hold only what these blocks processed.
    void Run(int32_t blocks = 1)
    {
        plugin->subBlocks.clear();
        plugin->applied.clear();
        for (int32_t b = 0; b < blocks; ++b)
        {
            float* inputs[2] = {in[0].data(), in[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            adapter.ProcessAudio(inputs, outputs, frames);
        }
    }

    /// Runs one block of n frames (at most the frames the host was built with).
    void RunLength(int32_t n)
    {
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, n);
    }

    /// Whether the last block's output is its input unchanged (the block passed through dry).
    bool LastBlockDry() const { return out[0][0] == in[0][0]; }

    double Applied() const { return plugin->gain.GetAppliedNormalized(); }

    YRecordingAdapter adapter;
    YAutomationPlugin* plugin = nullptr;
    int32_t frames;
    std::vector<float> in[2];
    std::vector<float> out[2];
};
