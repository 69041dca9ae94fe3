#include "platform/system/YFloatingPointControl.h"

#include <xmmintrin.h>

namespace
{
/// The block's two bits and the underflow mask (bit 11).
constexpr uint32_t kFlushBits = YFloatingPointControl::kBlockBits | 0x0800u;
} // namespace

void YFloatingPointControl::SetFlushToZero() noexcept
{
    _mm_setcsr(_mm_getcsr() | kFlushBits);
}

uint32_t YFloatingPointControl::GetControlWord() noexcept
{
    return _mm_getcsr();
}
