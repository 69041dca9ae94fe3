#pragma once

// Finding the infinite and NaN samples in a detector or audio block, for the followers that must not
// carry one into their state and the dynamics modules that must not pass one on. Only the dynamics
// code and its modules include this.

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace YNonFinite
{

// Exponent bits all set: infinity or NaN.
constexpr uint32_t kExponent = 0x7F800000u;

inline bool IsNonFinite(float x) noexcept
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    return (bits & kExponent) == kExponent;
}

/// Index of the first infinite or NaN value of x[from..n-1], or n when there is none; four values
/// per step, so a clean block costs one cheap pass.
inline int32_t Find(const float* x, int32_t from, int32_t n) noexcept
{
    const __m128i exponent = _mm_set1_epi32(static_cast<int32_t>(kExponent));
    int32_t i = from;
    for (; i + 4 <= n; i += 4)
    {
        const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i));
        const __m128i all = _mm_cmpeq_epi32(_mm_and_si128(bits, exponent), exponent);
        if (_mm_movemask_epi8(all) != 0)
            break;
    }
    for (; i < n; ++i)
        if (IsNonFinite(x[i]))
            return i;
    return n;
}

} // namespace YNonFinite
