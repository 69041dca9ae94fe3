#pragma once

#include <cstdint>

/// The calling thread's floating-point control, as the signal path needs it.
class YFloatingPointControl
{
public:
    /// Switches on denormals-are-zero and flush-to-zero for the calling thread (flush-to-zero also
    /// masks the underflow exception). Audio thread; never allocates, never waits.
    static void SetFlushToZero() noexcept;

    /// The calling thread's control and status word.
    static uint32_t GetControlWord() noexcept;
};
