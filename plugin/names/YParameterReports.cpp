/*
 * Collects reports of missing parameters on the outermost plug-in and shows them in one message.
 * ReportMissingParameter adds a text unless it is already waiting, then tries to show the list if
 * no ParameterReportHold is alive. ShowPendingParameterReports leaves the list waiting for a later
 * call while this thread holds a plug-in lock it checks.
 */
#include "plugin/YAudioPluginBase.h"

#include "runtime/module/YModule.h"

YAudioPluginBase& YAudioPluginBase::GetTopLevelPlugin()
{
    YAudioPluginBase* top = this;
    while (YAudioPluginBase* parent = top->GetParentPlugin())
        top = parent;
    return *top;
}

// Built from the inside out: plug-in C inside B inside A gives "A - B - C".
YString YAudioPluginBase::GetModulePath()
{
    YString path = GetName();
    for (YAudioPluginBase* parent = GetParentPlugin(); parent != nullptr; parent = parent->GetParentPlugin())
    {
        YString outer = parent->GetName();
        outer.Append(YString::FromLiteral(" - "));
        outer.Append(path);
        path = outer;
    }
    return path;
}

bool YAudioPluginBase::HoldsPluginLocks()
{
    for (YAudioPluginBase* plugin = this; plugin != nullptr; plugin = plugin->GetParentPlugin())
        if (plugin->m_processingLock.IsHeldByThisThread() || plugin->m_eventLock.IsHeldByThisThread())
            return true;
    return false;
}

void YAudioPluginBase::ReportMissingParameter(const YString& text)
{
    YAudioPluginBase& top = GetTopLevelPlugin();
    bool known = false;
    for (const YString& waiting : top.m_pendingReports)
        known = known || waiting == text;
    if (!known)
        top.m_pendingReports.Add(text);
    if (top.m_reportHold == 0)
        ShowPendingParameterReports();
}

int32_t YAudioPluginBase::ShowPendingParameterReports()
{
    YAudioPluginBase& top = GetTopLevelPlugin();
    if (top.m_pendingReports.IsEmpty() || HoldsPluginLocks() || top.HoldsPluginLocks())
        return 0;
    // Taken out first: the message box may run other code that reports again.
    YStringArray reports = std::move(top.m_pendingReports);
    // A moved-from array has no promised content, so an empty one takes its place.
    top.m_pendingReports = YStringArray();
    ShowErrorMessage(reports.Join(YString::FromLiteral("\n")));
    return reports.Count();
}

YAudioPluginBase::ParameterReportHold::ParameterReportHold(YAudioPluginBase& plugin) noexcept
    : m_top(plugin.GetTopLevelPlugin())
{
    ++m_top.m_reportHold;
}

YAudioPluginBase::ParameterReportHold::~ParameterReportHold()
{
    // Holds nest by counting: with two alive, the inner one only lowers the count from 2 to 1, and
    // the outer one shows the reports.
    if (--m_top.m_reportHold == 0)
        m_top.ShowPendingParameterReports();
}
