#pragma once

#include <cstdint>

class YAudioPluginBase;

/// Defers the ordering of a plug-in's host parameter list across a bulk change of parameters.
///
/// Making a guard sets the plug-in's defer-ordering bit, so that list-change notifications
/// leave the list alone; ending it restores the bit and, when this was the outermost guard,
/// builds the list once (`YAudioPluginBase::UpdateParameterOrder` with links resolved). An
/// exception leaving the guarded code unwinds through the same steps.
class YParameterOrderDeferral
{
public:
    /// Guards the plug-in (nullptr: the guard does nothing).
    explicit YParameterOrderDeferral(YAudioPluginBase* plugin) noexcept;
    ~YParameterOrderDeferral();
    YParameterOrderDeferral(const YParameterOrderDeferral&) = delete;
    YParameterOrderDeferral& operator=(const YParameterOrderDeferral&) = delete;

private:
    YAudioPluginBase* m_plugin;
    uint8_t m_saved;
};
