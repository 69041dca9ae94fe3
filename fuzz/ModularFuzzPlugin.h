/*
 * Builds a small modular plug-in whose module types either scale or copy their input. The
 * plug-in's constructor registers the types under string ids, and DefineParameters() later looks
 * those ids up to place one module of each in the grid. Registration therefore has to come first.
 * The host alias at the end supplies callbacks that do nothing.
 */
#pragma once

#include "fuzz/FuzzHost.h"
#include "parameters/classes/YParameterDouble.h"
#include "plugins/modular/YAudioPluginModular.h"
#include "plugins/modular/YAudioPluginModularProcessor.h"

// The modular plug-in of the chain-document fuzz target and of its seeds: three small module
// types, a default chain of them, and a quiet host.

namespace ModularFuzz
{

/// Multiplies bus 0 by its stored "Factor".
class Scale final : public YAudioPlugin
{
public:
    explicit Scale(const YPluginCreationRecord& record) : YAudioPlugin(record)
    {
        factor.Init(this, YString("Factor"), YString(), YString());
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        // Read once per call, so one gain holds for the whole block: at 2.0 a sample of 0.25
        // becomes 0.5.
        const float f = static_cast<float>(factor.Value().Get());
        for (int32_t k = 0; k < m_activeChannelCount; ++k)
            for (int32_t i = 0; i < frames; ++i)
                outputs[k][i] = inputs[k][i] * f;
    }
    YParameterDouble factor{YValueReference<double>(1.0), 0.0, 4.0};
};

/// Passes bus 0 on.
class Pass final : public YAudioPlugin
{
public:
    explicit Pass(const YPluginCreationRecord& record) : YAudioPlugin(record) {}
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        CopyInputsToOutputs(inputs, outputs, frames);
    }
};

class Plugin final : public YAudioPluginModular
{
public:
    Plugin() : YAudioPluginModular(Record())
    {
        Register("Scale", 1, 1, [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new Scale(r); });
        Register("Key", 2, 1, [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new Pass(r); });
        // Key and Mixer share the Pass class; only their ids and declared input and output counts
        // differ.
        Register("Mixer", -1, -1, [](const YPluginCreationRecord& r) -> YAudioPlugin* { return new Pass(r); });
        m_moduleAliases.Set(YString("Gain"), YString("Scale"));
        m_legacyModuleNames.Set(YString("OldScale"), YString("Scale"));
    }
    // Static because the constructor calls it to feed the base class, before this object's own
    // part exists.
    static YPluginCreationRecord Record()
    {
        YPluginCreationRecord record;
        record.name = YString("Modular Fuzz");
        return record;
    }
    /// The default chain: a scale, a keyed module reading column 3 and a mixer of two columns.
    void DefineParameters() override
    {
        YAudioPluginModular::DefineParameters();
        // The cast holds because the "Scale" factory creates a Scale; changing the id here means
        // changing the cast too.
        static_cast<Scale&>(*Put(0, 0, "Scale").m_plugin).factor.SetBoth(2.0);
        Put(0, 1, "Key").m_inputIndex[1] = 3;
        Processor& mixer = Put(1, 2, "Mixer");
        // Binary 11, so bits 0 and 1 are set, one for each of the two columns.
        mixer.m_maskIn = 3;
        mixer.m_bankCount = 2;
        m_columnOutputEnabled[4] = 0;
    }

private:
    // The type must be an id registered in the constructor, since the lookup result is
    // dereferenced directly.
    Processor& Put(int32_t column, int32_t row, const char* type)
    {
        return *AddProcessor(column, row, *FindModuleType(YString(type)), false);
    }
    void Register(const char* id, int32_t inputs, int32_t outputs, YModuleTypeEntry::Factory factory)
    {
        YModuleTypeEntry entry;
        entry.id = YString(id);
        entry.inputCount = inputs;
        entry.outputCount = outputs;
        entry.factory = factory;
        RegisterModuleType(entry);
    }
};

using QuietHost = FuzzHost;

} // namespace ModularFuzz
