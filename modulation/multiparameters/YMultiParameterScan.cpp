#include "modulation/multiparameters/YMultiParameterScan.h"

#include <atomic>
#include <cmath>

void YMultiParameterScan::Bind(const List& list)
{
    const size_t count = list.size();
    // Whole steps of four for the scan; the spare lanes are never gliding.
    const size_t padded = (count + 3) & ~size_t{3};
    m_values.assign(padded, 0.0);
    m_smoothed.assign(padded, 0.0);
    m_gliding.assign(padded, 0);
    m_switching.assign(count, nullptr);
    m_switchingCount = 0;
    m_meters.assign(count, nullptr);
    m_meterCount = 0;
    for (size_t i = 0; i < count; ++i)
        list[i]->BindRunState(&m_values[i], &m_smoothed[i], &m_writes);
    m_boundList = list.data();
    m_boundEnd = list.data() + count;
    m_sorted = false;
    m_restingKept = false;
    m_metersListed = false;
}

YMultiParameterScan::Result YMultiParameterScan::AskEach(const List& list) noexcept
{
    Result result;
    for (const std::unique_ptr<YMultiParameter>& multi : list)
    {
        result.moving = multi->NeedsProcessing() || result.moving;
        result.meter = result.meter || multi->IsMeter();
    }
    result.meter = result.meter || result.moving;
    return result;
}

void YMultiParameterScan::Sort(const List& list, uint32_t kindChanges) noexcept
{
    m_switchingCount = 0;
    m_meterCount = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        YMultiParameter* const multi = list[i].get();
        const bool gliding = multi->IsGlidingKind();
        const bool switching = multi->IsSwitchingKind();
        m_gliding[i] = gliding ? ~uint64_t{0} : 0;
        // Only the gliding and switching kinds' writes can change the kept answer: only theirs
        // are counted. The variables stay bound (the host may be reading through them): only
        // the counting flags move.
        multi->CountRunWrites(gliding || switching);
        if (switching)
            m_switching[m_switchingCount++] = multi;
        if (multi->IsMeter())
            m_meters[m_meterCount++] = multi;
    }
    m_anyMeter = m_meterCount > 0;
    m_sortedKindChanges = kindChanges;
    m_sorted = true;
}

YMultiParameterScan::Result YMultiParameterScan::ScanAll(const List& list, uint32_t kindChanges,
                                                         uint32_t pending) noexcept
{
    if (pending != 0 || !IsBound(list))
    {
        m_restingKept = false;
        m_metersListed = false;
        return AskEach(list);
    }
    if (!m_sorted || kindChanges != m_sortedKindChanges)
    {
        Sort(list, kindChanges);
        m_restingKept = false;
    }

    // The answer is read with the count as it stands now (Scan keeps it while no counted write
    // follows).
    const uint32_t writes = m_writes.load(std::memory_order_acquire);
    // With no links pending, a gliding kind needs processing while its SmoothedValue has not
    // reached its Value: |smoothed - value| >= tolerance, false for a NaN.
    // The host's and the editor's threads write the Values meanwhile: each number is read in one
    // step (relaxed), never as part of a wider load.
    bool moving = false;
    for (size_t i = 0; i < m_values.size(); ++i)
    {
        if (m_gliding[i] == 0)
            continue;
        const double smoothed = std::atomic_ref<double>(m_smoothed[i]).load(std::memory_order_relaxed);
        const double value = std::atomic_ref<double>(m_values[i]).load(std::memory_order_relaxed);
        moving = std::fabs(smoothed - value) >= YMultiParameter::kTolerance || moving;
    }
    // The switching kinds are asked in list order (one may start its transition, which writes
    // its switch state after the count was read).
    bool switching = false;
    for (size_t i = 0; i < m_switchingCount; ++i)
        switching = m_switching[i]->SwitchNeedsProcessing() || switching;
    m_restingKept = !moving && !switching;
    m_restingWrites = writes;
    Result result;
    result.moving = moving || switching;
    result.meter = result.moving || m_anyMeter;
    m_metersListed = true;
    return result;
}
