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

    /// Flush-to-zero and denormals-are-zero for the calling thread while the scope lives; the
    /// caller's two bits come back when it ends, however it ends, so code that runs on the host's
    /// thread after a block keeps its own arithmetic. Audio thread; never allocates, never waits.
    class FlushScope
    {
    public:
        FlushScope() noexcept;
        ~FlushScope();
        FlushScope(const FlushScope&) = delete;
        FlushScope& operator=(const FlushScope&) = delete;

    private:
        uint32_t m_callerBits;
    };
};
