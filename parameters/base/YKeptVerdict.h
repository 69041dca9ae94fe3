#pragma once

#include "parameters/base/YParameterOwner.h"

#include <cstdint>

/// A yes-or-no answer computed from what an owner's parameters hold, kept with the owner's count of
/// value writes (`YParameterOwner::GetValueWrites`) it was computed at: asked again at the same
/// count, it is not computed again. The computation tells whether its answer may be kept, which it
/// may only when everything it read is counted at that owner.
/// One thread asks (the audio thread's blocks); never allocates, never waits.
class YKeptVerdict
{
public:
    /// The answer of compute(bool& keep) at the owner's present count of writes.
    template <class Compute> bool Get(const YParameterOwner& owner, Compute&& compute) noexcept
    {
        // The count is read before the values, and every write is counted after it is made: a
        // write while the answer is computed leaves the count ahead of the one kept.
        const uint32_t writes = owner.GetValueWrites();
        if (m_kept && writes == m_writes)
            return m_verdict;
        bool keep = false;
        m_verdict = compute(keep);
        m_kept = keep;
        m_writes = writes;
        return m_verdict;
    }

    /// Whether the answer last computed is kept at the owner's present count of writes: it holds
    /// until the next write counted there.
    bool IsKeptAt(const YParameterOwner& owner) const noexcept
    {
        return m_kept && owner.GetValueWrites() == m_writes;
    }

private:
    uint32_t m_writes = 0;
    bool m_kept = false;
    bool m_verdict = false;
};
