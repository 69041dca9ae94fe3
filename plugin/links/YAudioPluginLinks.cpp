/*
 * Creates the parameter-lock section and passes begin and end calls to this plug-in's section and
 * the top plug-in's.
 */
#include "plugin/YAudioPlugin.h"

#include "plugin/links/YParamLockSection.h"

void YAudioPlugin::CreateParamLockSection()
{
    // A new section replaces the previous one with its links.
    m_paramLockSection = std::make_unique<YParamLockSection>(this);
}

void YAudioPlugin::BeginParameterLock()
{
    YAudioPlugin* const top = GetTopPlugin();
    if (m_paramLockSection)
        m_paramLockSection->Begin();
    // The comparison with this keeps one section from being entered twice when this plug-in is
    // itself the top.
    if (top != this && top->m_paramLockSection)
        top->m_paramLockSection->Begin();
}

void YAudioPlugin::EndParameterLock()
{
    YAudioPlugin* const top = GetTopPlugin();
    if (m_paramLockSection)
        m_paramLockSection->End();
    if (top != this && top->m_paramLockSection)
        top->m_paramLockSection->End();
}
