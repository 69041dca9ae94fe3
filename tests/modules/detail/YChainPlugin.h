#pragma once

#include "modules/contract/YEffectModuleTypes.h"
#include "plugins/modular/YAudioPluginModular.h"
#include "plugins/modular/YAudioPluginModularProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

/// A modular plug-in whose registry holds the effect module types; build puts its processors
/// while it defines its parameters, where a product applies its module chain.
class YChainPlugin : public YAudioPluginModular
{
public:
    using Build = std::function<void(YChainPlugin&)>;

    explicit YChainPlugin(Build build = nullptr) : YAudioPluginModular(Record()), m_build(std::move(build))
    {
        YEffectModuleTypes::Register(*this);
    }

    static YPluginCreationRecord Record()
    {
        YPluginCreationRecord record;
        record.name = YString("Chain");
        return record;
    }

    void DefineParameters() override
    {
        YAudioPluginModular::DefineParameters();
        if (m_build)
            m_build(*this);
    }

    Processor& Put(int32_t column, int32_t row, const char* type)
    {
        const YModuleTypeEntry* entry = FindModuleTypeWithAliases(YString(type));
        EXPECT_NE(entry, nullptr) << type;
        return *AddProcessor(column, row, *entry, false);
    }

private:
    Build m_build;
};

