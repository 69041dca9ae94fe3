#pragma once

#include "foundation/core/YException.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"

#include <string>
#include <vector>

/// A host adapter of the tests: it records every call the plug-in makes towards the host.
class YRecordingAdapter : public YAudioPluginInterface
{
public:
    void BeginParameterEdit(int32_t index) override { calls.push_back("begin " + std::to_string(index)); }
    void SetParameterAutomated(int32_t index, double value) override
    {
        calls.push_back("value " + std::to_string(index) + " " + std::to_string(value));
    }
    void EndParameterEdit(int32_t index) override { calls.push_back("end " + std::to_string(index)); }
    void GenerateMIDIEvent(int32_t offset, const uint8_t* message) override
    {
        calls.push_back("midi " + std::to_string(offset) + " " + std::to_string(message[0]));
    }
    void UpdateParameterNames() override { calls.push_back("names"); }
    void ReportRestoredValues() override { calls.push_back("restored"); }
    void ReportLatency(int32_t latency) override
    {
        calls.push_back("latency " + std::to_string(latency));
        YAudioPluginInterface::ReportLatency(latency);
    }

    /// Attaches the plug-in (the adapter owns it from here) and sets it up for a stereo host at
    /// the rate.
    void AttachStereo(YAudioPlugin* plugin, double rate = 48000.0)
    {
        AttachPlugin(plugin, YString("Host"));
        SetSampleRate(rate);
        SetChannelCounts(2, 2);
        SetupPlugin(false);
    }

    /// The calls recorded since the last Take, which empties the record.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    std::vector<std::string> calls;
};

/// Selects the plug-in's "Oversampling (normal)" choice of the given factor (a listed factor).
inline void ChooseOversampling(YAudioPlugin& plugin, int32_t factor)
{
    for (int32_t choice = 0; choice < 15; ++choice)
        if (YAudioPlugin::kOversamplingFactors[choice] == factor)
            plugin.m_oversamplingNormal.SetNormalized(choice / 14.0);
}

/// A plug-in of the tests with a settable latency and a record of its set-ups.
class YTestPlugin : public YAudioPlugin
{
public:
    YTestPlugin() : YAudioPlugin(Record()) {}
    explicit YTestPlugin(const YPluginCreationRecord& record) : YAudioPlugin(record) {}

    static YPluginCreationRecord Record(YModule* module = nullptr)
    {
        YPluginCreationRecord record;
        record.module = module;
        record.name = YString("Test Plugin");
        return record;
    }

    int32_t GetLatency() override { return latency; }
    void Setup_Locked() override
    {
        ++setups;
        YAudioPlugin::Setup_Locked();
    }
    void Initialize() override
    {
        if (failInitialize)
            throw YException(YString::FromLiteral("YTestPlugin::Initialize"), YString("no chain"), 2);
        YAudioPlugin::Initialize();
    }

    int32_t latency = 0;
    int32_t setups = 0;
    bool failInitialize = false;
};
