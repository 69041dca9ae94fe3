/*
 * Builds a six-band compressor/gate out of single-band modules and, before each block, derives
 * from their ratios how much of the temporary gain the output takes back. The constructor adds the
 * bands and fixes the sections and multiband options; PrepareBlock then reads the bands'
 * parameters and leaves one factor in m_tempGainOutputFactor.
 */
#include "modules/compressorgate/YMultibandCompressorGateModule.h"

#include "modules/compressorgate/YCompressorGateModule.h"

#include <algorithm>
#include <memory>

const char* const YMultibandCompressorGateModule::kPluginName = "YCompressorGateMB";

YMultibandCompressorGateModule::YMultibandCompressorGateModule(const YPluginCreationRecord& record)
    : YAudioPluginMB(record), m_record(record)
{
    SetName(YString::FromLiteral(kPluginName), YString::FromLiteral("Dynamics"));
    SetNameForm(3, YString::FromLiteral("DynamicsMB"));
    CreateBandModule(6);
    // The module's own sections: 64 macro controls and 4 modulators.
    m_config.fourCounts[0] = 64;
    m_config.fourCounts[1] = 4;
    // This assignment replaces the whole flag set, while the options below keep their bits and
    // gain one.
    m_mbFlags = kHasDryWet | kHasInputGain | kHasOutputGain | kHasTempGain;
    m_mbOptions = static_cast<uint8_t>(m_mbOptions | kLatencyCompensation);
}

YAudioPlugin* YMultibandCompressorGateModule::Create(const YPluginCreationRecord& record)
{
    return new YMultibandCompressorGateModule(record);
}

void YMultibandCompressorGateModule::CreateBandModule(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        AddBandPlugin(std::unique_ptr<YAudioPlugin>(YCompressorGateModule::Create(m_record)));
}

void YMultibandCompressorGateModule::PrepareBlock()
{
    YAudioPluginMB::PrepareBlock();
    double exponent = 1.0;
    if (m_tempGainParameter.GetApplied() >= 0.0)
    {
        int32_t n = 0;
        double sum = 0.0;
        const int32_t active = std::min(GetBandCount(), GetBandPluginCount());
        for (int32_t b = 0; b < active; ++b)
        {
            // The cast relies on CreateBandModule adding nothing but YCompressorGateModule.
            auto& band = static_cast<YCompressorGateModule&>(GetBandPlugin(b));
            if (!band.m_processors[0].enabled.IsOn())
                continue;
            ++n;
            sum += band.m_processors[0].ratio.Value().Get();
        }
        // Two enabled bands with ratios 4 and 2 average 3 and give 1/3; with no enabled band this
        // test avoids a division by zero.
        if (n > 0)
            exponent = 1.0 / std::max(sum / n, 1.0);
    }
    m_tempGainOutputFactor = exponent;
}
