#include "plugin/YAudioPluginInterface.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "parameters/base/YParameter.h"
#include "plugin/YAudioPlugin.h"

#include <atomic>
#include <cmath>

namespace
{

/// Keeps the plug-in's automation-send counter raised for a scope, so that values the host echoes
/// back meanwhile start no loop.
class SendingScope
{
public:
    explicit SendingScope(YAudioPluginBase& plugin) noexcept : m_plugin(plugin) { m_plugin.RaiseAutomationSending(); }
    ~SendingScope() { m_plugin.LowerAutomationSending(); }
    SendingScope(const SendingScope&) = delete;
    SendingScope& operator=(const SendingScope&) = delete;

private:
    YAudioPluginBase& m_plugin;
};

} // namespace

int32_t YAudioPluginInterface::SendAutomation(int32_t index, double value)
{
    return YCatchAll::Run("YAudioPluginInterface::SendAutomation", 0, [&] {
        if (m_plugin == nullptr || index < 0 || index >= m_plugin->GetHostParameterCount())
            return 0;
        SendingScope sending(*m_plugin);
        BeginTouch(index);
        SetParameterAutomated(index, value);
        return 1;
    });
}

void YAudioPluginInterface::SendAllAutomation()
{
    YCatchAll::Run("YAudioPluginInterface::SendAllAutomation", [&] {
        if (m_plugin == nullptr)
            return;
        SendingScope sending(*m_plugin);
        struct Moved
        {
            int32_t index;
            double value;
        };
        // Read under a shared hold of the list, which a rebuild keeps out; told to the host after.
        YArray<Moved> moved;
        {
            YScopedLock list(m_plugin->GetParameterListLock(), true, YLock::kShared);
            const int32_t n = m_plugin->GetHostParameterCount();
            for (int32_t i = 0; i < n && i < m_plugin->GetRecordCount(); ++i)
            {
                YAudioPluginBase::Parameter& record = m_plugin->GetParameterRecord(i);
                if (!record.parameter->HasFlag(YParameterBase::kResend))
                    continue;
                const double value = record.parameter->GetNormalized();
                if (std::fabs(value - std::atomic_ref<double>(record.lastSent).load(std::memory_order_relaxed)) < 1e-8)
                    continue;
                std::atomic_ref<double>(record.lastSent).store(value, std::memory_order_relaxed);
                moved.Add({i, value});
            }
        }
        // A state the host restores is the host's own: it learns once, when the restore is over
        // (a pass may resend more than once), that values changed, and no edit marks its project
        // as modified or writes automation. A load the user starts is an edit of each value it
        // moves, with its gesture.
        if (m_restoringHostState)
            m_restoredValuesChanged = m_restoredValuesChanged || moved.Count() > 0;
        else
            for (const Moved& change : moved)
            {
                BeginTouch(change.index);
                SetParameterAutomatedAgain(change.index, change.value);
            }
        ClearPendingTouches();
    });
}

void YAudioPluginInterface::ClearPendingTouches()
{
    YScopedLock guard(m_touchLock);
    for (const TouchEntry& entry : m_touches)
        EndParameterEdit(entry.index);
    m_touches.Clear();
}
