#pragma once

#include "foundation/core/YCriticalSection.h"
#include "foundation/core/YLock.h"

/// Holds a lock only when it could be taken without waiting, and releases it on destruction: the
/// audio thread's form of taking a lock that another thread may hold for long.
class YTryLock
{
public:
    /// Tries the lock once. Audio thread; never allocates, never waits.
    explicit YTryLock(YLock& lock, int32_t mode = YLock::kExclusive) noexcept : YTryLock(&lock, mode) {}
    /// Tries the lock once; a null lock (nothing to guard) counts as held. Audio thread; never
    /// allocates, never waits.
    explicit YTryLock(YLock* lock, int32_t mode = YLock::kExclusive) noexcept
        : m_lock(lock != nullptr && lock->Lock(false, mode) ? lock : nullptr), m_mode(mode),
          m_held(lock == nullptr || m_lock != nullptr)
    {
    }
    /// Tries a critical section once, inline (the blocks try several every sub-block). Audio
    /// thread; never allocates, never waits.
    explicit YTryLock(YCriticalSection& section) noexcept
        : m_section(section.TryEnter() ? &section : nullptr), m_held(m_section != nullptr)
    {
    }
    ~YTryLock()
    {
        if (m_section != nullptr)
            m_section->Leave();
        else if (m_lock != nullptr)
            m_lock->Unlock(m_mode);
    }
    YTryLock(const YTryLock&) = delete;
    YTryLock& operator=(const YTryLock&) = delete;

    /// Whether the lock is held.
    bool Held() const noexcept { return m_held; }

private:
    YLock* m_lock = nullptr;
    YCriticalSection* m_section = nullptr;
    int32_t m_mode = YLock::kExclusive;
    bool m_held;
};
