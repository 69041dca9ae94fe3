#pragma once

#include <shared_mutex>

/// Holds a plain slim reader/writer lock exclusively from construction to the first Unlock or the
/// destruction, whichever comes first.
class YExclusiveLock
{
public:
    /// Acquires the lock exclusively, waiting as long as it takes.
    explicit YExclusiveLock(std::shared_mutex& lock);
    /// Releases the lock unless Unlock already did; never throws.
    ~YExclusiveLock() { Unlock(); }
    YExclusiveLock(const YExclusiveLock&) = delete;
    YExclusiveLock& operator=(const YExclusiveLock&) = delete;

    /// Releases the lock and forgets it; calling it again does nothing. Never throws.
    void Unlock() noexcept;

private:
    std::shared_mutex* m_lock = nullptr;
};
