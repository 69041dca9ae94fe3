#pragma once

#include <cstdint>

/// The lock interface shared by `YCriticalSection` and `YReadWriteLock`.
///
/// Lock objects are destroyed through their concrete type, so the interface has no virtual
/// destructor (it is protected, and deleting through a `YLock` pointer does not compile).
class YLock
{
public:
    /// Mode of a shared (reading) hold.
    static constexpr int32_t kShared = 0;
    /// Mode of an exclusive hold; any value other than 0 asks for exclusive access.
    static constexpr int32_t kExclusive = 1;

    /// Acquires the lock. With wait false it only tries and returns at once; with wait true it
    /// returns when the caller holds the lock. mode asks for shared (0) or exclusive access; spin
    /// chooses whether the last stage of waiting keeps spinning instead of yielding. Locks without a
    /// shared mode ignore mode and spin. Returns true when the caller now holds the lock.
    virtual bool Lock(bool wait = true, int32_t mode = kExclusive, bool spin = false) = 0;

    /// Releases one hold taken with the same mode.
    virtual void Unlock(int32_t mode = kExclusive) = 0;

protected:
    YLock() = default;
    ~YLock() = default;
    YLock(const YLock&) = default;
    YLock& operator=(const YLock&) = default;
};
