/*
 * Swaps slot objects under the section's lock and hands out plain pointers to them. Filling a slot
 * also turns the section active, while emptying one with null leaves that flag as it is.
 */
#include "analyzers/YAnalyzerSection.h"

#include "analyzers/spectrum/YMBAnalyzer.h"
#include "analyzers/tuner/YTuner.h"
#include "foundation/core/YScopedLock.h"

YAnalyzerSection::YAnalyzerSection() = default;

YAnalyzerSection::~YAnalyzerSection() = default;

void YAnalyzerSection::SetAnalyzer(int32_t slot, std::unique_ptr<YMBAnalyzer> analyzer)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    // Declared outside the locked block, so the replaced object is destroyed only after the lock
    // is released.
    std::unique_ptr<YMBAnalyzer> old;
    {
        YScopedLock lock(m_lock);
        old = std::move(m_analyzers[slot]);
        m_analyzers[slot] = std::move(analyzer);
        if (m_analyzers[slot])
            m_active = true;
    }
}

void YAnalyzerSection::SetTuner(int32_t slot, std::unique_ptr<YTuner> tuner)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    std::unique_ptr<YTuner> old;
    {
        YScopedLock lock(m_lock);
        old = std::move(m_tuners[slot]);
        m_tuners[slot] = std::move(tuner);
        if (m_tuners[slot])
            m_active = true;
    }
}

YMBAnalyzer* YAnalyzerSection::GetAnalyzer(int32_t slot) const noexcept
{
    // Takes no lock. The pointer holds until the slot is set again or the section is destroyed.
    return slot >= 0 && slot < kSlotCount ? m_analyzers[slot].get() : nullptr;
}

YTuner* YAnalyzerSection::GetTuner(int32_t slot) const noexcept
{
    return slot >= 0 && slot < kSlotCount ? m_tuners[slot].get() : nullptr;
}
