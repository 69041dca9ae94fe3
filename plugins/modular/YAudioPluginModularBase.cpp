/*
 * Fans per-note state operations and parameter updates out from a modular plug-in to the modules
 * in its child holders. StateBegin decides per processor whether it takes part and stores that in
 * the processor's sub-record; the four StateCall methods then reach only modules marked there,
 * through ForwardStateCall. Begin must therefore run before them on the same record, and a routing
 * rebuild in between turns them into no-ops.
 */
#include "plugins/modular/YAudioPluginModularBase.h"

#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "plugins/modular/YModuleStateSnapshot.h"

#include <algorithm>

bool YAudioPluginModularBase::StateBegin(const YMIDINoteEvent& note, void* record)
{
    auto* state = static_cast<YModuleStateSnapshot*>(record);
    if (!state || state->routingGeneration != GetRoutingGeneration())
        return false;
    // The smaller count keeps both lookups in range: with 5 processors now and 3 in the record,
    // only 0 to 2 are visited.
    const int32_t count = std::min(GetProcessorCount(), state->processorCount);
    for (int32_t i = 0; i < count; ++i)
    {
        YChildPlugin* processor = GetProcessor(i);
        YStateSubRecord* sub = state->SubRecord(i);
        if (!processor || !processor->m_plugin)
        {
            // Cleared explicitly, so no mark from an earlier run of the record survives for an
            // empty holder.
            sub->participates = 0;
            continue;
        }
        YAudioPlugin& module = *processor->m_plugin;
        const YTryLock processing(module.GetProcessingLock());
        if (!processing.Held())
            return false;
        // Taken after the processing lock, in the same order as ForwardStateCall; both are
        // released at the end of each pass.
        YScopedLock events(module.GetEventLock());
        sub->participates = AcceptsNote(i, note) ? 1 : 0;
        // A module that declines only drops out itself; the loop goes on and the run can still
        // begin.
        if (sub->participates && !module.StateBegin(note, sub))
            sub->participates = 0;
    }
    return true;
}

void YAudioPluginModularBase::ForwardStateCall(StateCall call, const YMIDINoteEvent& note, void* record)
{
    auto* state = static_cast<YModuleStateSnapshot*>(record);
    if (!state || state->routingGeneration != GetRoutingGeneration())
        return;
    const int32_t count = std::min(GetProcessorCount(), state->processorCount);
    for (int32_t i = 0; i < count; ++i)
    {
        YChildPlugin* processor = GetProcessor(i);
        if (!processor || !processor->m_plugin)
            continue;
        YAudioPlugin& module = *processor->m_plugin;
        // A busy module misses the call rather than holding up the caller.
        const YTryLock processing(module.GetProcessingLock());
        if (!processing.Held())
            continue;
        YScopedLock events(module.GetEventLock());
        YStateSubRecord* sub = state->SubRecord(i);
        // The member pointer dispatches virtually, so a module's own override runs.
        if (sub->participates)
            (module.*call)(note, sub);
    }
}

void YAudioPluginModularBase::StateCall1(const YMIDINoteEvent& note, void* record)
{
    ForwardStateCall(&YAudioPlugin::StateCall1, note, record);
}

void YAudioPluginModularBase::StateCall2(const YMIDINoteEvent& note, void* record)
{
    ForwardStateCall(&YAudioPlugin::StateCall2, note, record);
}

void YAudioPluginModularBase::StateCall3(const YMIDINoteEvent& note, void* record)
{
    ForwardStateCall(&YAudioPlugin::StateCall3, note, record);
}

void YAudioPluginModularBase::StateCall4(const YMIDINoteEvent& note, void* record)
{
    ForwardStateCall(&YAudioPlugin::StateCall4, note, record);
}

void YAudioPluginModularBase::UpdateIfChanged()
{
    YAudioPlugin::UpdateIfChanged();
    // The flags prepared here serve the sections of the block's next sub-block; after its last
    // one the next block prepares them anew, before anything reads them.
    if (!m_lastSubBlock)
        PrepareBlock();
    // Comes last, so the modules update after this plug-in's own parameters and block preparation.
    UpdateProcessorsIfChanged();
}

void YAudioPluginModularBase::UpdateProcessorsIfChanged()
{
    const int32_t count = GetProcessorCount();
    for (int32_t i = 0; i < count; ++i)
        if (YChildPlugin* processor = GetProcessor(i); processor && processor->m_plugin)
            processor->m_plugin->UpdateIfChanged();
}
