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

// Whether the four values at x hold an infinite or NaN one, as a mask of their lanes.
inline __m128i NonFiniteLanes(const float* x, __m128i exponent) noexcept
{
    const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x));
    return _mm_cmpeq_epi32(_mm_and_si128(bits, exponent), exponent);
}

/// Index of the first infinite or NaN value of x[from..n-1], or n when there is none. A clean block
/// costs one cheap pass of sixteen values per step; the step that holds one is searched again four
/// and then one value at a time.
inline int32_t Find(const float* x, int32_t from, int32_t n) noexcept
{
    const __m128i exponent = _mm_set1_epi32(static_cast<int32_t>(kExponent));
    int32_t i = from;
    for (; i + 16 <= n; i += 16)
    {
        const __m128i low = _mm_or_si128(NonFiniteLanes(x + i, exponent), NonFiniteLanes(x + i + 4, exponent));
        const __m128i high = _mm_or_si128(NonFiniteLanes(x + i + 8, exponent), NonFiniteLanes(x + i + 12, exponent));
        if (_mm_movemask_epi8(_mm_or_si128(low, high)) != 0)
            break;
    }
    for (; i + 4 <= n; i += 4)
    {
        if (_mm_movemask_epi8(NonFiniteLanes(x + i, exponent)) != 0)
            break;
    }
    for (; i < n; ++i)
        if (IsNonFinite(x[i]))
            return i;
    return n;
}

/// Replaces every infinite or NaN value of x[0..n-1] by silence.
inline void Silence(float* x, int32_t n) noexcept
{
    for (int32_t i = Find(x, 0, n); i < n; i = Find(x, i + 1, n))
        x[i] = 0.0f;
}

} // namespace YNonFinite
