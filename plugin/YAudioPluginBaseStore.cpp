/*
 * Stores a plug-in's parameters and holds back its full value report while loads are running. Open
 * LoadReportScopes are counted on the top-level plug-in; while any is open, ResendAfterLoad only
 * marks a report as due, and the last scope to end sends it.
 */
#include "plugin/YAudioPluginBase.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "parameters/base/YParameter.h"
#include "runtime/xml/YStoreContext.h"

#include <atomic>

void YAudioPluginBase::Store(const YStoreContext& context)
{
    for (YParameter* parameter : m_parameters)
        if (parameter != nullptr && parameter->IsStoredIn(context))
            parameter->Store(context, false);
}

YAudioPluginBase::LoadReportScope::LoadReportScope(YAudioPluginBase& plugin) noexcept : m_top(plugin.GetTopLevelPlugin())
{
    m_top.m_loadReportHolds.fetch_add(1, std::memory_order_acq_rel);
}

YAudioPluginBase::LoadReportScope::~LoadReportScope()
{
    // fetch_sub returns the count from before, so 1 means the last scope; with two open, the first
    // to end reads 2 and leaves.
    if (m_top.m_loadReportHolds.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Reading the mark also clears it, so several held-back requests end in one report.
    if (m_top.m_loadReportDue.exchange(false, std::memory_order_acq_rel))
        YCatchAll::Run("YAudioPluginBase::LoadReportScope", [&] { m_top.YAudioPluginBase::ResendAfterLoad(); });
}

void YAudioPluginBase::ResendAfterLoad()
{
    // The top plug-in's records hold its children's host parameters: its report covers theirs.
    YAudioPluginBase& top = GetTopLevelPlugin();
    if (top.m_loadReportHolds.load(std::memory_order_acquire) > 0)
    {
        top.m_loadReportDue.store(true, std::memory_order_release);
        return;
    }
    SendAllAutomation();
    YScopedLock list(m_parameterListLock, true, YLock::kShared);
    for (Parameter& record : m_records)
        std::atomic_ref<double>(record.lastSent).store(record.parameter->GetNormalized(), std::memory_order_relaxed);
}
