#include "gui/styles/YStyleSettings.h"

#include "foundation/core/YException.h"

YStyleSettings::YStyleSettings() : m_presetType(YString::FromLiteral("StyleSettings")) {}

void YStyleSettings::SetStyleName(const YString& name)
{
    m_presetType = YString::FromLiteral("StyleSettings_");
    m_presetType.Append(name);
}

void YStyleSettings::GetPreset(int32_t, YXMLNode&)
{
    throw YException("Service \"colour scheme presets\" is not implemented.", YException::kNotImplemented);
}
