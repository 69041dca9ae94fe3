#pragma once

#include "foundation/core/YLock.h"

#include <cstdint>

/// Releases a lock the caller already holds (taken by a try that succeeded) on every way out.
class YLockRelease
{
public:
    YLockRelease(YLock& lock, int32_t mode) noexcept : m_lock(lock), m_mode(mode) {}
    ~YLockRelease() { m_lock.Unlock(m_mode); }
    YLockRelease(const YLockRelease&) = delete;
    YLockRelease& operator=(const YLockRelease&) = delete;

private:
    YLock& m_lock;
    int32_t m_mode;
};
