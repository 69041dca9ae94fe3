#pragma once

#include "analyzers/YAnalyzerSection.h"
#include "analyzers/spectrum/YMBAnalyzer.h"
#include "analyzers/tuner/YTuner.h"
#include "plugin/YAudioPlugin.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/detail/YRecordingEditor.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

/// A stereo host around a plug-in that passes its input through and leaves its output in the
/// analysis tap of slot 0, whose analyzer (left and right analysed, shown) the block engine feeds:
/// audio reaches the analyzer as a host's blocks carry it, and the open editor's update analyses.
/// With a tuner, the slot holds a tuner instead, fed with the tap's first channel. The plug-in's
/// "Drive" is there for a MIDI controller to move.
struct YAnalyzerTapHost
{
    class TapPlugin : public YAudioPlugin
    {
    public:
        TapPlugin() : YAudioPlugin(YTestPlugin::Record())
        {
            drive.Init(this, YString("Drive"), YString(), YString());
        }
        void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
        {
            CopyInputsToOutputs(inputs, outputs, frames);
            for (int32_t c = 0; c < m_activeChannelCount; ++c)
                GetSharedSettings().analyzerTaps[0].channels[c] = outputs[c];
            GetSharedSettings().analyzerTaps[0].count = frames;
        }
        /// A stored value for a MIDI controller to move: what a block's scheduled events reach.
        YParameterDouble drive;
    };

    explicit YAnalyzerTapHost(bool withTuner = false)
    {
        plugin = new TapPlugin;
        plugin->m_analyzerSection = &section;
        if (withTuner)
        {
            auto made = std::make_unique<YTuner>();
            tuner = made.get();
            section.SetTuner(0, std::move(made));
        }
        else
        {
            auto made = std::make_unique<YMBAnalyzer>();
            made->SetChannelMode(YMBAnalyzer::kLeftAndRight);
            made->SetVisible(true);
            analyzer = made.get();
            section.SetAnalyzer(0, std::move(made));
        }
        adapter.AttachPlugin(plugin, YString("Host"));
        adapter.SetSampleRate(48000.0);
        adapter.SetChannelCounts(2, 2);
        adapter.SetupPlugin(false);
        for (auto& channel : in)
            channel.assign(512, 0.0f);
        for (auto& channel : out)
            channel.assign(512, 0.0f);
    }
    ~YAnalyzerTapHost() { plugin->m_mainWindow = nullptr; }

    /// Blocks of 512 samples of left(t) and right(t) (t in samples), analysed as the open editor's
    /// update does after every eighth block and after the last.
    void Play(int32_t blocks, const std::function<float(int64_t)>& left, const std::function<float(int64_t)>& right)
    {
        plugin->m_mainWindow = &editor;
        plugin->SetEditorOpen(true);
        for (int32_t b = 0; b < blocks; ++b)
        {
            for (int32_t i = 0; i < 512; ++i)
            {
                in[0][static_cast<std::size_t>(i)] = left(position + i);
                in[1][static_cast<std::size_t>(i)] = right(position + i);
            }
            position += 512;
            float* inputs[2] = {in[0].data(), in[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            adapter.ProcessAudio(inputs, outputs, 512);
            if (b % 8 == 7 || b == blocks - 1)
                plugin->IdleUpdate();
        }
    }
    static std::function<float(int64_t)> Sine(double amplitude, double hz)
    {
        return [=](int64_t t) { return static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * t / 48000.0)); };
    }

    YAnalyzerSection section;
    YRecordingAdapter adapter;
    YRecordingEditor editor{"editor"};
    TapPlugin* plugin = nullptr;
    YMBAnalyzer* analyzer = nullptr;
    YTuner* tuner = nullptr;
    std::vector<float> in[2];
    std::vector<float> out[2];
    int64_t position = 0;
};
