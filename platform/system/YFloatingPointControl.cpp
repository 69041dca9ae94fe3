#include "platform/system/YFloatingPointControl.h"

#include <xmmintrin.h>

namespace
{
/// Flush-to-zero (bit 15), denormals-are-zero (bit 6) and the underflow mask (bit 11).
constexpr uint32_t kFlushBits = 0x8040u | 0x0800u;
/// Flush-to-zero and denormals-are-zero alone: what a block switches on and gives back.
constexpr uint32_t kBlockBits = 0x8040u;
} // namespace

void YFloatingPointControl::SetFlushToZero() noexcept
{
    _mm_setcsr(_mm_getcsr() | kFlushBits);
}

uint32_t YFloatingPointControl::GetControlWord() noexcept
{
    return _mm_getcsr();
}

YFloatingPointControl::FlushScope::FlushScope() noexcept
{
    const uint32_t word = _mm_getcsr();
    m_callerBits = word & kBlockBits;
    _mm_setcsr(word | kBlockBits);
}

YFloatingPointControl::FlushScope::~FlushScope()
{
    // Only the two mode bits go back: status flags raised meanwhile stay for the caller to see.
    _mm_setcsr((_mm_getcsr() & ~kBlockBits) | m_callerBits);
}
