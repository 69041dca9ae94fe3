/*
 * Looks up link targets by record index, logs parameter names that were not found and hands link
 * parameters to AddParameter.
 */
#include "foundation/core/YCatchAll.h"
#include "plugin/YAudioPluginBase.h"

YParameter* YAudioPluginBase::GetLinkTarget(int32_t index)
{
    // An index outside the records yields null, not an out-of-range read.
    if (index < 0 || index >= m_records.Count())
        return nullptr;
    return m_records[index].parameter;
}

void YAudioPluginBase::ReportUnresolvedParameter(const YString& name)
{
    YString text = YString::FromLiteral("Parameter not found: ");
    text.Append(name);
    LogDebugMessage(text);
}

bool YAudioPluginBase::PublishLinkParameter(YParameter& parameter)
{
    return AddParameter(&parameter, YString()) != nullptr;
}
