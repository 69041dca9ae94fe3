/*
 * Gives multiband tests bands whose output can be calculated exactly, and a multiband plug-in
 * filled with them. A test constructs the parent with a band count and bits, sets the public
 * fields of the bands it reaches through Band() and Master(), and then runs setup, which sizes the
 * delay lines from latency. Processing reads gain and reduction afresh in every block, so those
 * may change between blocks, while a new latency needs another setup.
 */
#pragma once

#include "parameters/classes/YParameterDouble.h"
#include "platform/primitives/YVec.h"
#include "plugins/multiband/YAudioPluginMB.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

/// A band plug-in of the tests: its output is its input times a gain, delayed by a whole number
/// of samples that it reports as its latency. It has one parameter of its own ("Amount") so that
/// it appears in the host list, and it can report a constant gain reduction to its multiband
/// parent.
class YTestBand : public YAudioPlugin
{
public:
    YTestBand() : YAudioPlugin(YTestPlugin::Record())
    {
        m_amount.Value().SetDefault(0.5);
    }

    void DefineParameters() override
    {
        YAudioPlugin::DefineParameters();
        m_amount.Init(this, YString("Amount"), YString("Amount"), YString());
    }
    int32_t GetLatency() override { return latency; }
    int32_t GetTailLength() override { return tail; }
    void Setup_Locked() override
    {
        YAudioPlugin::Setup_Locked();
        // The line is filled with latency zeros, so with latency 3 an input at sample 0 leaves at
        // sample 3, after three silent ones. Latency must not be negative, since the cast would
        // turn it into a huge size.
        for (auto& line : m_lines)
            line.assign(static_cast<size_t>(latency), 0.0f);
        // The positions restart with the lines, because an old position could lie past the end of
        // a line that became shorter.
        m_positions.assign(2, 0);
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        ++blocks;
        // Delay state exists for two channels; the outputs of further channels are left unwritten
        // here.
        for (int32_t c = 0; c < m_activeChannelCount && c < 2; ++c)
        {
            const float* in = inputs[c];
            float* out = outputs[c];
            std::vector<float>& line = m_lines[static_cast<size_t>(c)];
            size_t& at = m_positions[static_cast<size_t>(c)];
            for (int32_t i = 0; i < frames; ++i)
            {
                float x = in[i];
                // An empty line means no delay, and skipping it also keeps the modulo below from
                // dividing by zero.
                if (!line.empty())
                {
                    // The old sample is read before its slot is overwritten: with two slots,
                    // inputs 1, 2, 3 give 0, 0, 1.
                    const float delayed = line[at];
                    line[at] = x;
                    at = (at + 1) % line.size();
                    x = delayed;
                }
                out[i] = static_cast<float>(gain) * x;
            }
        }
        // A block longer than the 8192 prepared values still produces audio but reports no
        // reduction.
        if (reduction > 0.0f && m_parent && static_cast<size_t>(frames) <= m_reduction.size())
        {
            std::fill(m_reduction.begin(), m_reduction.begin() + frames, reduction);
            // Both pointers share one buffer, so the parent receives the same reduction for the
            // two channels.
            float* gains[2] = {m_reduction.data(), m_reduction.data()};
            m_parent->ReceiveChildGainReduction(*this, gains, frames, 2);
        }
    }

    int32_t latency = 0;
    int32_t tail = 0;
    double gain = 1.0;
    float reduction = 0.0f;
    int32_t blocks = 0;
    YParameterDouble m_amount;

private:
    std::vector<float> m_lines[2];
    std::vector<size_t> m_positions = {0, 0};
    std::vector<float> m_reduction = std::vector<float>(8192, 1.0f);
};

/// A multiband plug-in of the tests with a number of test bands, its feature and option bits, and
/// an optional master band.
class YTestMB : public YAudioPluginMB
{
public:
    YTestMB(int32_t bands, uint8_t flags, uint8_t options = kMasterSwitch | kLatencyCompensation, bool master = false)
        : YAudioPluginMB(YTestPlugin::Record())
    {
        for (int32_t b = 0; b < bands; ++b)
            AddBandPlugin(std::make_unique<YTestBand>());
        if (master)
            SetMasterPlugin(std::make_unique<YTestBand>());
        m_mbFlags = flags;
        m_mbOptions = options;
    }

    // The unchecked cast relies on the constructor, which adds only YTestBand objects; Master()
    // further needs the plug-in to be built with master set to true.
    YTestBand& Band(int32_t b) { return static_cast<YTestBand&>(GetBandPlugin(b)); }
    YTestBand& Master() { return static_cast<YTestBand&>(*GetMasterPlugin()); }

    using YAudioPluginMB::m_bandBypassParameters;
    using YAudioPluginMB::m_bandGainParameters;
    using YAudioPluginMB::m_bandLink;
    using YAudioPluginMB::m_bandMuteParameters;
    using YAudioPluginMB::m_bandPanoramaParameters;
    using YAudioPluginMB::m_crossoverParameters;
    using YAudioPluginMB::m_crossoverSlopeParameter;
    using YAudioPluginMB::m_crossoverTypeParameter;
    using YAudioPluginMB::m_dryWet2Parameter;
    using YAudioPluginMB::m_dryWetAt0;
    using YAudioPluginMB::m_dryWetAt100;
    using YAudioPluginMB::m_dryWetAffectsInputGain;
    using YAudioPluginMB::m_dryWetParameter;
    using YAudioPluginMB::m_inputGainParameter;
    using YAudioPluginMB::m_levelSlopeParameter;
    using YAudioPluginMB::m_masterEnabled;
    using YAudioPluginMB::m_mbDryWetAffectsOutputGain;
    using YAudioPluginMB::m_outputGainParameter;
    using YAudioPluginMB::m_tempGainOutputFactor;
    using YAudioPluginMB::m_tempGainParameter;
    using YAudioPluginMB::m_filterSideChain;
    using YAudioPluginMB::m_collapsedMultiBandMeters;
    using YAudioPluginMB::m_crossoverToneParameter;
    using YAudioPluginMB::m_spectralResolutionParameter;
};
