#include "foundation/core/YCatchAll.h"
#include "plugin/YAudioPluginBase.h"

YParameter* YAudioPluginBase::GetLinkTarget(int32_t index)
{
    if (index < 0 || index >= m_records.Count())
        return nullptr;
    return m_records[index].parameter;
}

int32_t YAudioPluginBase::FindParameterByName(const YString& name, YString*)
{
    // FindParameter gives record 0 for an empty name; a stored name never means "the first".
    if (name.Length() == 0)
        return -1;
    return FindParameter(name);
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
