#include "platform/system/YFloatingPointControl.h"

#include <xmmintrin.h>

namespace
{
/// Flush-to-zero (bit 15), denormals-are-zero (bit 6) and the underflow mask (bit 11).
constexpr uint32_t kFlushBits = 0x8040u | 0x0800u;
} // namespace

void YFloatingPointControl::SetFlushToZero() noexcept
{
    _mm_setcsr(_mm_getcsr() | kFlushBits);
}

uint32_t YFloatingPointControl::GetControlWord() noexcept
{
    return _mm_getcsr();
}
