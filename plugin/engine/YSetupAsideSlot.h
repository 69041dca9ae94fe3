#pragma once

#include "foundation/core/YCriticalSection.h"
#include "foundation/core/YScopedLock.h"

#include <utility>

/// What a plug-in's set-up allocates, built apart from the blocks before the set-up takes its locks
/// (YAudioPlugin::PrepareSetupAside), handed to the set-up through this slot: the set-up swaps it in
/// when it fits, and what it gives up waits here to be freed once the locks are let go
/// (YAudioPlugin::ReleaseSetupAside). The slot's own lock is held only to hand over or swap, and
/// no holder of it waits for another lock. Never the audio thread.
template <typename Built>
class YSetupAsideSlot
{
public:
    /// Hands prepared over for the next set-up; what the slot held is freed on the caller's thread.
    void Offer(Built prepared)
    {
        {
            YScopedLock guard(m_lock);
            std::swap(m_built, prepared);
            m_ready = true;
        }
    }

    /// Set-up, under its locks: take(built) swaps in what was prepared when it fits, leaving what
    /// the set-up gives up in built, and says whether it took. False with nothing prepared.
    template <typename Swap> bool Take(Swap&& take)
    {
        YScopedLock guard(m_lock);
        if (!m_ready || !take(m_built))
            return false;
        m_ready = false;
        return true;
    }

    /// Frees what the slot holds: what the set-up gave up, or a preparation it did not take.
    void Release()
    {
        Built released;
        {
            YScopedLock guard(m_lock);
            std::swap(m_built, released);
            m_ready = false;
        }
    }

private:
    YCriticalSection m_lock;
    Built m_built{};
    bool m_ready = false;
};
