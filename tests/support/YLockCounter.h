#pragma once

#include <cstdint>

/// Counts the lock calls the calling thread makes that can wait for another thread: every blocking
/// acquisition of a mutex (std::mutex, std::recursive_mutex, std::timed_mutex) or of a
/// reader/writer lock (std::shared_mutex, shared or exclusive) as a blocking call, and among them
/// those that found the lock held by another thread and had to wait as waits. Tries (try_lock and
/// its shared form) never wait and are not counted. The test programs wrap the system's lock calls
/// at link time, as they wrap the heap calls for `YAllocationCounter`, so every layer's code is seen
/// in every build. Other threads' calls are not counted.
///
///     YLockCounter locks;                      // a scope's own count
///     engine.Process(...);
///     EXPECT_EQ(locks.BlockingCalls(), 0);
class YLockCounter
{
public:
    /// Starts counting from the thread's present totals.
    YLockCounter() noexcept;

    /// Blocking lock calls made on this thread since construction, whether they waited or not.
    int64_t BlockingCalls() const noexcept;
    /// Blocking lock calls on this thread since construction that found the lock taken and waited.
    int64_t Waits() const noexcept;

private:
    int64_t m_blocking;
    int64_t m_waits;
};
