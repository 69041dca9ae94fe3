#pragma once

#include "foundation/core/YLock.h"

#include <cstdint>

/// Holds a lock from construction to destruction.
///
/// Construction takes the lock (without spinning); when the lock refuses, which only a try
/// (wait false) can see, it throws YException "Could not acquire lock." with code 0 and an empty
/// context and holds nothing. A null lock is accepted and then nothing is held.
class YScopedLock
{
public:
    /// Takes the lock with the given wait and mode; see the class comment.
    YScopedLock(YLock* lock, bool wait = true, int32_t mode = YLock::kExclusive);
    /// Takes the lock with the given wait and mode; see the class comment.
    YScopedLock(YLock& lock, bool wait = true, int32_t mode = YLock::kExclusive) : YScopedLock(&lock, wait, mode) {}
    /// Releases the lock when one is held; never throws.
    ~YScopedLock();
    YScopedLock(const YScopedLock&) = delete;
    YScopedLock& operator=(const YScopedLock&) = delete;

private:
    YLock* m_lock = nullptr;
    int32_t m_mode = YLock::kExclusive;
};
