/*
 * Works on one bit of the plug-in's set-up flags: a nested guard finds it already set, saves it as
 * non-zero and so leaves the list to the outermost guard.
 */
#include "plugin/YParameterOrderDeferral.h"

#include "foundation/core/YCatchAll.h"
#include "plugin/YAudioPluginBase.h"

YParameterOrderDeferral::YParameterOrderDeferral(YAudioPluginBase* plugin) noexcept
    : m_plugin(plugin), m_saved(plugin ? plugin->m_setupFlags & YAudioPluginBase::kSetupOrderDeferred : 0)
{
    if (m_plugin)
        m_plugin->m_setupFlags |= YAudioPluginBase::kSetupOrderDeferred;
}

YParameterOrderDeferral::~YParameterOrderDeferral()
{
    if (!m_plugin)
        return;
    // Other bits may change while the guard lives, so only this one is touched.
    m_plugin->m_setupFlags.fetch_and(static_cast<uint8_t>(~YAudioPluginBase::kSetupOrderDeferred), std::memory_order_relaxed);
    m_plugin->m_setupFlags.fetch_or(m_saved, std::memory_order_relaxed);
    if (m_saved == 0)
        YCatchAll::Run("YParameterOrderDeferral::~YParameterOrderDeferral", [&] { m_plugin->UpdateParameterOrder(true); });
}
