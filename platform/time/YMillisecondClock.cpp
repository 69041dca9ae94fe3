/*
 * Now() picks its source on each call: an atomic flag selects either the stored test value or the
 * system's monotonic clock.
 */
#include "platform/time/YMillisecondClock.h"

#include <atomic>
#include <ctime>

namespace
{
std::atomic<bool> s_testClockSet{false};
std::atomic<uint32_t> s_testTime{0};
} // namespace

uint32_t YMillisecondClock::Now() noexcept
{
    if (s_testClockSet.load(std::memory_order_acquire))
        return s_testTime.load(std::memory_order_relaxed);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void YMillisecondClock::SetTestTime(uint32_t milliseconds) noexcept
{
    // The value goes in before the flag's release store, so a Now() that sees the flag set also
    // sees this time.
    s_testTime.store(milliseconds, std::memory_order_relaxed);
    s_testClockSet.store(true, std::memory_order_release);
}

void YMillisecondClock::UseSystemClock() noexcept
{
    s_testClockSet.store(false, std::memory_order_release);
}
