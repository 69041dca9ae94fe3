#pragma once

#include <cstdint>

/// The framework's millisecond time stamps: the monotonic clock in milliseconds, truncated to
/// 32 bits, so it wraps about every 49.7 days and callers compare stamps by unsigned difference.
/// Tests may replace the clock with a value of their own.
namespace YMillisecondClock
{

/// Milliseconds of the monotonic clock (or of the test clock while one is set), modulo 2^32.
uint32_t Now() noexcept;

/// Makes Now() return the given value until `UseSystemClock` (tests only).
void SetTestTime(uint32_t milliseconds) noexcept;
/// Returns Now() to the monotonic clock.
void UseSystemClock() noexcept;

} // namespace YMillisecondClock
