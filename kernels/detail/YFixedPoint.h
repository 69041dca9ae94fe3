#pragma once

// The 32.32 fixed-point positions of the resampler, shared by every form. Out-of-range values
// saturate instead of wrapping: a position never jumps from the far end of the range to the other
// one, and no conversion or addition leaves the range of a 64-bit integer.
//
// Internal linkage, as the shared shape stages: the AVX2 and AVX-512 files include this and each
// gets its own copy built for its instruction set.

#include <cstdint>
#include <limits>

namespace YFixedPoint
{

/// v · 2^32 truncated toward zero; beyond the 64-bit range the nearest end of it, NaN gives 0.
static inline int64_t FromSamples(double v)
{
    const double scaled = v * 4294967296.0;
    if (!(scaled == scaled))
        return 0;
    if (scaled >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    if (scaled < -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(scaled);
}

/// p += step, held at the ends of the 64-bit range; true when the sum passes `limit`, a sum beyond
/// the largest position included.
static inline bool AdvancePast(int64_t& p, int64_t step, int64_t limit)
{
    if (__builtin_add_overflow(p, step, &p))
    {
        p = step > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
        return step > 0;
    }
    return p > limit;
}

} // namespace YFixedPoint
