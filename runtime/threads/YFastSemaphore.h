#pragma once

#include <atomic>
#include <cstdint>
#include <semaphore>

/// A counting semaphore that stays in user space while it does not have to wait: a counter in
/// front of a system semaphore (count 0 at creation, at most 65535).
///
/// Post adds 1 to the counter and releases the system semaphore only when a waiter is present
/// (the counter was below 0); Wait takes 1 and waits on the system semaphore only when the counter
/// is now below 0.
class YFastSemaphore
{
public:
    YFastSemaphore() noexcept = default;
    YFastSemaphore(const YFastSemaphore&) = delete;
    YFastSemaphore& operator=(const YFastSemaphore&) = delete;

    /// Adds one to the count, waking one waiter when there is one. Never waits.
    void Post() noexcept;

    /// Takes one from the count, waiting while none is there. True when the wait succeeded.
    bool Wait() noexcept;

    /// The counter: positive = posts not yet taken, negative = number of waiters.
    int32_t GetCount() const noexcept;

private:
    std::atomic<int32_t> m_counter{0};
    std::counting_semaphore<65535> m_semaphore{0};
};
