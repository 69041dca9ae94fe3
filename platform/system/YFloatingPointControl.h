#pragma once

#include <cstdint>
#include <xmmintrin.h>

/// The calling thread's floating-point control, as the signal path needs it.
class YFloatingPointControl
{
public:
    /// Flush-to-zero (bit 15) and denormals-are-zero (bit 6) of the control word: what a block
    /// switches on and gives back.
    static constexpr uint32_t kBlockBits = 0x8040u;

    /// Switches on denormals-are-zero and flush-to-zero for the calling thread (flush-to-zero also
    /// masks the underflow exception). Audio thread; never allocates, never waits.
    static void SetFlushToZero() noexcept;

    /// The calling thread's control and status word.
    static uint32_t GetControlWord() noexcept;

    /// Flush-to-zero and denormals-are-zero for the calling thread while the scope lives; the
    /// caller's two bits come back when it ends, however it ends, so code that runs on the host's
    /// thread after a block keeps its own arithmetic. Inline: every host block opens one. Audio
    /// thread; never allocates, never waits.
    class FlushScope
    {
    public:
        FlushScope() noexcept
        {
            const uint32_t word = _mm_getcsr();
            m_callerBits = word & kBlockBits;
            _mm_setcsr(word | kBlockBits);
        }
        ~FlushScope()
        {
            // Only the two mode bits go back: status flags raised meanwhile stay for the caller to see.
            _mm_setcsr((_mm_getcsr() & ~kBlockBits) | m_callerBits);
        }
        FlushScope(const FlushScope&) = delete;
        FlushScope& operator=(const FlushScope&) = delete;

    private:
        uint32_t m_callerBits;
    };
};
