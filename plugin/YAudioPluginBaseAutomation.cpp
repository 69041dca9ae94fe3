#include "plugin/YAudioPluginBase.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "parameters/base/YParameter.h"
#include "platform/threads/YThisThread.h"
#include "platform/time/YMillisecondClock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace
{

constexpr int32_t kNoOffset = YScheduledAutomation::kNoOffset;
/// Milliseconds since the last processed block within which audio counts as flowing.
constexpr uint32_t kAudioFlowing = 1025;
/// The content of a host slot without a waiting value.
constexpr double kEmptySlot = std::numeric_limits<double>::quiet_NaN();

} // namespace

bool YAudioPluginBase::HoldsSteps(const YParameter& parameter)
{
    const int32_t type = parameter.GetType();
    return type == YParameterBase::kTypeInteger || type == YParameterBase::kTypeChoice ||
           type == YParameterBase::kTypeBool || type == YParameterBase::kTypeSwitch;
}

void YAudioPluginBase::ApplyAutomationValue(int32_t index, double normalised)
{
    if (index < 0 || index >= m_records.Count())
        return;
    YParameter* const parameter = m_records[index].parameter;
    if (!HoldsSteps(*parameter))
    {
        parameter->OnChanged(normalised);
        return;
    }
    // The point moves the value. One that moved already (a host value, MIDI) is reported by
    // whoever moved it; a move the point makes (the editor's) reaches the host and the undo
    // history through the interface's timer, as changes made on this thread do.
    const bool moved = parameter->SetNormalized(normalised);
    const double value = parameter->GetNormalized();
    parameter->OnChanged(value);
    if (moved)
        PostChangeToReport(index, value);
}

void YAudioPluginBase::SetParameterFromHost(int32_t offset, int32_t index, double value)
{
    YCatchAll::Run("YAudioPluginBase::SetParameterFromHost", [&] {
        if (std::isnan(value))
            return;
        // While a store pass (or a rebuild of the list) runs, a host value would be mixed into
        // the settings being saved or loaded: it waits in its slot for the block after the pass.
        const bool storing = m_inUseCounter.load(std::memory_order_acquire) > 0;
        // A rebuild of the list changes what the index means: the value is dropped. The other
        // readers of the list (the block taking the waiting values, the timer's reports, other
        // host threads) share it, so a value never waits for them and is never lost to them.
        const YTryLock list(m_parameterListLock, YLock::kShared);
        if (!list.Held())
            return;
        const int32_t limit = m_interface ? GetHostParameterCount() : m_records.Count();
        if (index < 0 || index >= limit || index >= m_records.Count() || index >= m_hostSlots.Count())
            return;
        // The host knows the value it set: a later edit back to the value last reported is a
        // change for the host and is reported.
        std::atomic_ref<double>(m_records[index].lastSent).store(std::clamp(value, 0.0, 1.0), std::memory_order_relaxed);
        YParameter* const parameter = m_records[index].parameter;
        YParameterOwner* const owner = parameter->GetOwner();
        if (owner != nullptr && owner != this)
        {
            if (auto* child = dynamic_cast<YAudioPluginBase*>(owner))
                child->SetParameterFromHost(offset, parameter->GetHostIndex(), value);
            return;
        }
        // The host's latest value waits in the parameter's slot. Whoever applies it releases the
        // slot once the parameter holds it, unless a newer value came meanwhile (applied after
        // it): a value never follows a newer one, and a host reading back meets it in the slot
        // or in the parameter.
        m_hostSlots.Post(index, value);
        CountValueWrite();
        if (storing)
            return;
        if (IsAudioIdle() || !IsAudioFlowing())
        {
            // No block runs (the plug-in sleeps, or the host has stopped calling it): the value
            // applies at once, in lock order, unless a set-up or a load holds the locks (then it
            // waits in its slot).
            const bool applied = WithLocksTried([&] {
                double latest = kEmptySlot;
                if (!m_hostSlots.Peek(index, latest))
                    return false;
                ApplyHostValue(offset, index, latest);
                m_hostSlots.Release(index, latest);
                return true;
            });
            if (applied)
                GetTopLevelPlugin().SettleValuesWithoutAudio();
            return;
        }
        // Audio flows: this thread never takes the processing lock (the block would pass through
        // dry). A ramped point is scheduled between blocks under the event lock; anything that
        // applies at once, anything that meets a running block, and anything sent after an undo
        // step whose value still waits, is left to the next block.
        // A state load on another thread may write the setting meanwhile.
        const bool sampleAccurate = std::atomic_ref<bool>(m_sampleAccurate).load(std::memory_order_relaxed);
        if (offset <= 0 || !sampleAccurate || parameter->HasFlag(YParameterBase::kImmediate) ||
            m_jumpToValues.load(std::memory_order_relaxed))
            return;
        const YTryLock events(m_eventLock);
        if (!events.Held() || IsUndoValueWaiting(index))
            return;
        double latest = kEmptySlot;
        if (!m_hostSlots.Peek(index, latest))
            return;
        // Read before the value moves: a stepped parameter has no applied value of its own.
        const double start = parameter->GetAppliedNormalized();
        if (parameter->SetNormalized(latest))
            ScheduleOrApply(offset, index, latest, start, *parameter);
        m_hostSlots.Release(index, latest);
    });
}

bool YAudioPluginBase::GetWaitingHostValue(int32_t index, double& value)
{
    // The slot is read with one atomic step beside the other readers of the list; whoever applies
    // a value leaves it in its slot until the parameter holds it. Only a rebuild keeps this out.
    const YTryLock list(m_parameterListLock, YLock::kShared);
    if (!list.Held())
        return false;
    if (index < 0 || index >= m_records.Count())
        return false;
    YParameter* const parameter = m_records[index].parameter;
    if (parameter == nullptr)
        return false;
    // A child's parameter waits in the child's slot under its own index, as the host's value went.
    YParameterOwner* const owner = parameter->GetOwner();
    if (owner != nullptr && owner != this)
    {
        auto* child = dynamic_cast<YAudioPluginBase*>(owner);
        return child != nullptr && child->GetWaitingHostValue(parameter->GetHostIndex(), value);
    }
    return m_hostSlots.Peek(index, value);
}

void YAudioPluginBase::SettleHostValues() noexcept
{
    if (!m_hostSlots.IsPending())
        return;
    // Flowing audio takes the values with its blocks: once one has ended, the values are its (or
    // the next one's) to apply, and this thread never takes the processing lock from under them
    // (a block meeting it held would pass through dry). A host that stopped calling blocks ends
    // none while this thread waits, and leaves the values to it, in lock order, as a value set
    // while no block runs is applied.
    const uint64_t ended = m_blocksEnded.load(std::memory_order_acquire);
    AwaitBlockEnd();
    if (!m_hostSlots.IsPending() || m_blocksEnded.load(std::memory_order_acquire) != ended)
        return;
    ApplyHostSlotsIfUnlocked();
}

int32_t YAudioPluginBase::ConvertOffset(int32_t offset) const noexcept
{
    if (offset == kNoOffset)
        return kNoOffset;
    const OffsetConversion conversion = GetOffsetConversion();
    const int64_t converted = static_cast<int64_t>(offset) * conversion.scale + conversion.base;
    return converted >= kNoOffset ? kNoOffset - 1 : static_cast<int32_t>(converted);
}

void YAudioPluginBase::ApplyHostValue(int32_t offset, int32_t index, double value)
{
    YParameter* const parameter = m_records[index].parameter;
    YParameterOwner* const owner = parameter->GetOwner();
    if (owner != nullptr && owner != this)
    {
        if (auto* child = dynamic_cast<YAudioPluginBase*>(owner))
            child->SetParameterFromHost(offset, parameter->GetHostIndex(), value);
        return;
    }
    // Read before the value moves: a stepped parameter has no applied value of its own, so the
    // value it had is the only sign that its changed step is due.
    const double start = parameter->GetAppliedNormalized();
    if (!parameter->SetNormalized(value))
        return;
    if (parameter->HasFlag(YParameterBase::kImmediate) || m_jumpToValues.load(std::memory_order_relaxed))
    {
        parameter->OnChanged(parameter->GetNormalized());
        parameter->NotifyGUI();
        return;
    }
    SetParameterEdited(offset, index, value, start);
}

void YAudioPluginBase::ApplyHostSlotsIfUnlocked()
{
    WithLocksTried([&] {
        ApplyHostSlots();
        GetTopLevelPlugin().SettleValuesWithoutAudio();
        return true;
    });
}

void YAudioPluginBase::ApplyHostSlots()
{
    if (!AreValuesWaiting())
        return;
    // The audio thread never waits: while the list is rebuilt the values wait for a later block.
    // Host threads posting values meanwhile share the list (each slot changes in one atomic step),
    // and whatever moves a parameter holds the event lock, as this pass does.
    const YTryLock list(m_parameterListLock, YLock::kShared);
    if (!list.Held())
        return;
    // An undo step's values first: a host value posted after the step moves on from them.
    m_undoSlots.TakeAll([&](int32_t i, double value) {
        if (i < m_records.Count())
            YCatchAll::Run("YAudioPluginBase::ApplyUndoStep", [&] { ApplyUndoValue(i, value); });
    });
    m_hostSlots.TakeAll([&](int32_t i, double value) {
        // A value that waited for a block is reached at the end of the block it enters.
        if (i < m_records.Count())
            YCatchAll::Run("YAudioPluginBase::SetParameterFromHost", [&] { ApplyHostValue(kNoOffset, i, value); });
    });
}

void YAudioPluginBase::DiscardHostSlots() noexcept
{
    m_hostSlots.Clear();
    m_undoSlots.Clear();
}

void YAudioPluginBase::SetParameterEdited(int32_t offset, int32_t index, double value)
{
    SetParameterEdited(offset, index, value, std::numeric_limits<double>::quiet_NaN());
}

void YAudioPluginBase::SetParameterEdited(int32_t offset, int32_t index, double value, double start)
{
    YScopedLock guard(m_eventLock);
    if (index < 0 || index >= m_records.Count())
        return;
    YParameter* const parameter = m_records[index].parameter;
    const double target = std::isnan(start) ? parameter->GetAppliedNormalized() : start;
    const bool sampleAccurate = std::atomic_ref<bool>(m_sampleAccurate).load(std::memory_order_relaxed);
    if (offset <= 0 || !sampleAccurate || m_audioIdle.load(std::memory_order_relaxed))
    {
        // Points scheduled earlier would carry the parameter back to older values in the next
        // block: the value applied now supersedes them.
        m_automation.Cancel(index);
        if (std::fabs(target - value) >= 1e-8)
            ApplyAutomationValue(index, value);
        return;
    }
    ScheduleOrApply(offset, index, value, target, *parameter);
}

void YAudioPluginBase::ScheduleOrApply(int32_t offset, int32_t index, double value, double target,
                                       const YParameter& parameter)
{
    const bool scheduled = m_automation.Schedule(index, ConvertOffset(offset), value, target,
                                                 parameter.HasFlag(YParameterBase::kFine), HoldsSteps(parameter));
    // A module's rest holds only while its schedule is idle.
    CountValueWrite();
    // No record was left for a new ramp: the value applies at once, and the timer makes more.
    if (!scheduled)
        ApplyAutomationValue(index, value);
    if (m_automation.RecordsWanted() > 0)
        m_automationRoomWanted.store(true, std::memory_order_release);
}

void YAudioPluginBase::GrowAutomationRoom()
{
    if (!m_automationRoomWanted.exchange(false, std::memory_order_acq_rel))
        return;
    int32_t wanted = 0;
    {
        const YTryLock events(m_eventLock);
        if (!events.Held())
        {
            m_automationRoomWanted.store(true, std::memory_order_release);
            return;
        }
        wanted = m_automation.RecordsWanted();
    }
    if (wanted <= 0)
        return;
    std::unique_ptr<YScheduledAutomation[]> records = YAutomationSchedule::MakeRecords(wanted);
    const YTryLock events(m_eventLock);
    if (!events.Held())
    {
        m_automationRoomWanted.store(true, std::memory_order_release);
        return;
    }
    m_automation.AddRecords(std::move(records), wanted);
}

bool YAudioPluginBase::IsAudioFlowing() const noexcept
{
    const uint32_t since = YMillisecondClock::Now() - m_lastAudioTime.load(std::memory_order_relaxed);
    const uint32_t distance = since < 0x80000000u ? since : 0u - since;
    return distance < kAudioFlowing;
}

bool YAudioPluginBase::IsInBlock() const noexcept
{
    // Only the thread that wrote its id can find it there: relaxed is enough.
    return m_inBlockThread.load(std::memory_order_relaxed) == YThisThread::Id();
}

void YAudioPluginBase::AwaitBlockEnd() noexcept
{
    if (GetParentPlugin() != nullptr || IsAudioIdle() || !IsAudioFlowing() || IsInBlock() || HoldsPluginLocks())
        return;
    // Woken by the block's end, bounded by the steady clock whatever the blocks do.
    m_handOver.AwaitBlockEnd(m_blocksEnded.load(std::memory_order_acquire), m_blocksEnded);
}

YAudioPluginBase::QuietScope::QuietScope(YAudioPluginBase& plugin) noexcept
{
    YAudioPluginBase& top = plugin.GetTopLevelPlugin();
    // A change made inside a block of the tree runs between that block's parts: no block meets it.
    // Any other thread's change is handed over, also one from a thread that ran the latest block
    // (an offline render, a preview), since another thread may play the next.
    if (plugin.IsOutOfBlocks() || top.IsInBlock())
        return;
    m_top = &top;
    // A thread that holds a lock of the tree already waits for no block: the blocks it keeps out
    // step to silence.
    const bool flowing = !top.IsAudioIdle() && top.IsAudioFlowing() && !top.HoldsPluginLocks();
    top.m_handOver.Quiet(flowing);
}

YAudioPluginBase::QuietScope::~QuietScope()
{
    if (m_top != nullptr)
        m_top->m_handOver.Open(m_hold);
}

void YAudioPluginBase::SetParameterValue(int32_t index, double value)
{
    if (IsAudioFlowing())
    {
        // After an undo step's value that waits for the next block, as a host value waits.
        if (IsUndoValueWaiting(index))
        {
            m_hostSlots.Post(index, value);
            CountValueWrite();
            return;
        }
        SetParameterEdited(m_editorRampOffset, index, value);
        return;
    }
    CancelScheduledAutomation(index);
    ApplyAutomationValue(index, value);
    GetTopLevelPlugin().SettleValuesWithoutAudio();
}

void YAudioPluginBase::CancelScheduledAutomation(int32_t index)
{
    YScopedLock guard(m_eventLock);
    m_automation.Cancel(index);
}

void YAudioPluginBase::CancelAllScheduledAutomation()
{
    YScopedLock guard(m_eventLock);
    m_automation.CancelAll();
}
