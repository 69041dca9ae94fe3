/*
 * Builds the multiband module: the constructor names it, adds six distortion bands and then sets
 * its section counts and name forms; Create is the factory.
 */
#include "modules/distortion/YMultibandDistortionModule.h"

#include "modules/distortion/YDistortionModule.h"

#include <memory>

YMultibandDistortionModule::YMultibandDistortionModule(const YPluginCreationRecord& record)
    : YAudioPluginMB(record), m_record(record)
{
    SetName(YString::FromLiteral(YDistortionModule::kMultibandPluginName), YString::FromLiteral("Distortion"));
    CreateBandModule(6);
    // The module's own sections: 64 macro controls and 4 modulators.
    m_config.fourCounts[0] = 64;
    m_config.fourCounts[1] = 4;
    SetNameForm(3, YString::FromLiteral("SaturatorMB"));
    SetNameForm(4, YString::FromLiteral("SaturatorMB"));
    // Or-ed in, so the options already set stay on.
    m_mbOptions = static_cast<uint8_t>(m_mbOptions | kLatencyCompensation);
}

YAudioPlugin* YMultibandDistortionModule::Create(const YPluginCreationRecord& record)
{
    return new YMultibandDistortionModule(record);
}

void YMultibandDistortionModule::CreateBandModule(int32_t count)
{
    // A count of 0 or less adds nothing, and a second call adds to the bands already there.
    for (int32_t i = 0; i < count; ++i)
        AddBandPlugin(std::unique_ptr<YAudioPlugin>(YDistortionModule::Create(m_record)));
}
