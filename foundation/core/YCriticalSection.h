#pragma once

#include "foundation/core/YLock.h"

#include <mutex>

/// Recursive mutual-exclusion lock: the holding thread may lock again and must unlock as many
/// times. With wait false Lock only tries and never waits for another holder.
class YCriticalSection final : public YLock
{
public:
    YCriticalSection() = default;
    ~YCriticalSection() = default;
    YCriticalSection(const YCriticalSection&) = delete;
    YCriticalSection& operator=(const YCriticalSection&) = delete;

    /// Enters the section (wait true, result true) or tries to (wait false, result its success);
    /// mode and spin are ignored. With wait false: audio thread; never allocates, never waits.
    bool Lock(bool wait = true, int32_t mode = kExclusive, bool spin = false) override;

    /// Leaves the section once; mode is ignored. Audio thread; never allocates, never waits.
    void Unlock(int32_t mode = kExclusive) override;

private:
    std::recursive_mutex m_mutex;
};
