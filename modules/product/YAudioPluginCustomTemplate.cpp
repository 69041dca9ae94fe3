#include "modules/product/YAudioPluginCustomTemplate.h"

#include <limits>

YAudioPluginCustomTemplate::YAudioPluginCustomTemplate(const YPluginCreationRecord& record)
    : YAudioPluginCustomBase(record), m_sideChainInputName(YString::FromLiteral("Sidechain"))
{
    // First level: the template's name, a side-chain input and small counts.
    SetName(YString::FromLiteral("YXXX"), YString());
    m_inputBusCount = 2;
    m_inputBusesInUse = 2;
    m_config.multiParameterCount = 32;
    m_config.modulatorCount = 4;
    // Second level: the counts a product's description replaces, and macro controls in place of
    // the modules' parameters in the host's list.
    SetNameForm(0, YString::FromLiteral("YXXX1"));
    m_config.multiParameterCount = 100;
    m_config.fourCounts[0] = 128;
    m_config.controllerCount = 128;
    m_config.modulatorCount = 16;
    m_config.limit = std::numeric_limits<int32_t>::max();
    m_config.flags5 |= YPluginConfiguration::kMarkHostParameters;
    // The modules' meters are computed and published, so that meter macro controls can show them.
    m_fxFlags |= kMetersOn;
}

void YAudioPluginCustomTemplate::DefineParameters()
{
    if (m_kindFlags & kKindModule)
    {
        const YSharedPluginSettings::FeatureSwitches& switches = GetSharedSettings().features;
        m_config.modulatorCount = switches.modularExMods;
        m_config.multiParameterCount = switches.modularExMPs;
    }
    YAudioPluginModular::DefineParameters();
}

void YAudioPluginCustomTemplate::CreateSections()
{
    m_inputBusNames.push_back(YString::FromLiteral("Input"));
    if (m_inputBusCount > 1)
        m_inputBusNames.push_back(m_sideChainInputName);
    YAudioPlugin::CreateSections();
}
