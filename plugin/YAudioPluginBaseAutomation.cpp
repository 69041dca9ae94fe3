#include "plugin/YAudioPluginBase.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "parameters/base/YParameter.h"
#include "platform/time/YMillisecondClock.h"

#include <cmath>
#include <limits>

namespace
{

constexpr int32_t kNoOffset = YScheduledAutomation::kNoOffset;
/// Milliseconds since the last processed block within which audio counts as flowing.
constexpr uint32_t kAudioFlowing = 1025;

} // namespace

void YAudioPluginBase::ApplyAutomationValue(int32_t index, double normalised)
{
    if (index >= 0 && index < m_records.Count())
        m_records[index].parameter->OnChanged(normalised);
}

void YAudioPluginBase::SetParameterFromHost(int32_t offset, int32_t index, double value)
{
    YCatchAll::Run("YAudioPluginBase::SetParameterFromHost", [&] {
        if (std::isnan(value))
            return;
        // A rebuild of the list changes what the index means: the value is dropped.
        const YTryLock list(m_parameterListLock);
        if (!list.Held())
            return;
        const int32_t limit = m_interface ? GetHostParameterCount() : m_records.Count();
        if (index < 0 || index >= limit || index >= m_records.Count())
            return;
        const YTryLock processing(m_processingLock);
        if (!processing.Held())
        {
            // A block or a set-up holds the processing lock: keep the host's latest value and
            // apply it at the start of the next block, so the final value of a gesture is
            // never lost.
            m_deferredHostValues[index] = value;
            m_deferredPending.store(true, std::memory_order_release);
            return;
        }
        ApplyHostValue(offset, index, value);
    });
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
    if (!parameter->SetNormalized(value))
        return;
    if (parameter->HasFlag(YParameterBase::kImmediate) || m_jumpToValues)
    {
        parameter->OnChanged(parameter->GetNormalized());
        parameter->NotifyGUI();
        return;
    }
    SetParameterEdited(offset, index, value);
}

void YAudioPluginBase::ApplyDeferredHostValues()
{
    if (!m_deferredPending.load(std::memory_order_acquire))
        return;
    // The audio thread never waits: while the list is rebuilt the values wait for a later block.
    const YTryLock list(m_parameterListLock);
    if (!list.Held())
        return;
    m_deferredPending.store(false, std::memory_order_relaxed);
    for (int32_t i = 0; i < m_deferredHostValues.Count(); ++i)
    {
        const double value = m_deferredHostValues[i];
        if (std::isnan(value))
            continue;
        m_deferredHostValues[i] = std::numeric_limits<double>::quiet_NaN();
        YCatchAll::Run("YAudioPluginBase::SetParameterFromHost", [&] { ApplyHostValue(0, i, value); });
    }
}

void YAudioPluginBase::SetParameterEdited(int32_t offset, int32_t index, double value)
{
    YScopedLock guard(m_eventLock);
    if (index < 0 || index >= m_records.Count())
        return;
    YParameter* const parameter = m_records[index].parameter;
    const double target = parameter->GetAppliedNormalized();
    if (offset <= 0 || !m_sampleAccurate || m_audioIdle.load(std::memory_order_relaxed))
    {
        // Points scheduled earlier would carry the parameter back to older values in the next
        // block: the value applied now supersedes them.
        m_automation.Cancel(index);
        if (std::fabs(target - value) >= 1e-8)
            parameter->OnChanged(value);
        return;
    }
    const int32_t m = offset == kNoOffset ? kNoOffset : offset * m_offsetScale + m_offsetBase;
    m_automation.Schedule(index, m, value, target, parameter->HasFlag(YParameterBase::kFine));
}

void YAudioPluginBase::SetParameterValue(int32_t index, double value)
{
    const uint32_t now = YMillisecondClock::Now();
    const uint32_t since = now - m_lastAudioTime;
    const uint32_t distance = since < 0x80000000u ? since : 0u - since;
    if (distance < kAudioFlowing)
    {
        SetParameterEdited(m_editorRampOffset, index, value);
        return;
    }
    CancelScheduledAutomation(index);
    if (index >= 0 && index < m_records.Count())
        m_records[index].parameter->OnChanged(value);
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

int32_t YAudioPluginBase::InterpolationPrepare(int32_t blockLength, int32_t& subBlockLength, int32_t fineLength)
{
    ApplyDeferredHostValues();
    return m_automation.Prepare(*this, blockLength, subBlockLength, fineLength);
}

int32_t YAudioPluginBase::InterpolationProcess(int32_t n, int32_t subBlockLength)
{
    return m_automation.Process(*this, n, subBlockLength);
}

void YAudioPluginBase::InterpolationFinish()
{
    m_automation.Finish(*this);
}
