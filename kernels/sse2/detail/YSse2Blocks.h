#pragma once

// Block walkers of the SSE2 forms: a kernel body is written once as a generic lambda over a lane
// policy and runs four lanes at a time, then one lane at a time for the tail, with the same
// instructions on every lane, so the tail rounds exactly as the vector part. Only the SSE2 form
// sources include this.

#include <emmintrin.h>

#include <cstdint>

// Kernel helpers must melt into their loops: a call per vector would cost more than the work.
#define YSSE2_INLINE [[gnu::always_inline]] inline

namespace YSse2
{

/// Four float lanes with unaligned access.
struct Lanes4
{
    static constexpr int32_t kWidth = 4;
    static __m128 Load(const float* p) { return _mm_loadu_ps(p); }
    static void Store(float* p, __m128 v) { _mm_storeu_ps(p, v); }
    /// Lane j holds float(start + (i + j)*step), the ramp formed in double.
    static __m128 Ramp(double start, double step, int32_t i)
    {
        // Indices are exact in double, so this equals start + (i + j)*step formed per element.
        const __m128d base = _mm_set1_pd(static_cast<double>(i));
        const __m128d s = _mm_set1_pd(start);
        const __m128d d = _mm_set1_pd(step);
        const __m128d lo = _mm_add_pd(s, _mm_mul_pd(_mm_add_pd(base, _mm_setr_pd(0.0, 1.0)), d));
        const __m128d hi = _mm_add_pd(s, _mm_mul_pd(_mm_add_pd(base, _mm_setr_pd(2.0, 3.0)), d));
        return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
    }
    /// Lane j holds float(i + j).
    static __m128 Index(int32_t i)
    {
        return _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(i), _mm_setr_epi32(0, 1, 2, 3)));
    }
};

/// One float lane (the low one) with scalar access.
struct Lane1
{
    static constexpr int32_t kWidth = 1;
    static __m128 Load(const float* p) { return _mm_load_ss(p); }
    static void Store(float* p, __m128 v) { _mm_store_ss(p, v); }
    static __m128 Ramp(double start, double step, int32_t i)
    {
        return _mm_set_ss(static_cast<float>(start + static_cast<double>(i) * step));
    }
    static __m128 Index(int32_t i) { return _mm_set_ss(static_cast<float>(i)); }
};

/// Runs body.operator()<Lanes>(i) over 0..n-1: eight floats per step, then four, then one by one.
template <typename Body>
YSSE2_INLINE void ForBlocks(int32_t n, Body&& body)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        body.template operator()<Lanes4>(i);
        body.template operator()<Lanes4>(i + 4);
    }
    if (i + 4 <= n)
    {
        body.template operator()<Lanes4>(i);
        i += 4;
    }
    for (; i < n; ++i)
        body.template operator()<Lane1>(i);
}

YSSE2_INLINE __m128 Abs(__m128 v)
{
    return _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
}

YSSE2_INLINE __m128 FlipSign(__m128 v)
{
    return _mm_xor_ps(v, _mm_castsi128_ps(_mm_set1_epi32(static_cast<int32_t>(0x80000000u))));
}

/// NaN lanes become +0, the others pass unchanged.
YSSE2_INLINE __m128 NanToZero(__m128 v)
{
    return _mm_and_ps(v, _mm_cmpord_ps(v, v));
}

/// floor for every float (exact, the floor of -0 is -0; values of magnitude 2^23 and above,
/// infinities and NaN pass).
YSSE2_INLINE __m128 Floor(__m128 v)
{
    // The integer conversion drops the sign of a zero: the input's sign goes back on, which leaves
    // every non-zero truncation as it is.
    const __m128 sign = _mm_and_ps(v, _mm_set1_ps(-0.0f));
    const __m128 truncated = _mm_or_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(v)), sign);
    // Truncation rounds negative non-integers up: take one off there.
    const __m128 floored = _mm_sub_ps(truncated, _mm_and_ps(_mm_cmpgt_ps(truncated, v), _mm_set1_ps(1.0f)));
    const __m128 integral = _mm_cmpge_ps(Abs(v), _mm_set1_ps(8388608.0f));
    return _mm_or_ps(_mm_and_ps(integral, v), _mm_andnot_ps(integral, floored));
}

/// Two double lanes with unaligned access.
struct LanesD2
{
    static constexpr int32_t kWidth = 2;
    static __m128d Load(const double* p) { return _mm_loadu_pd(p); }
    static void Store(double* p, __m128d v) { _mm_storeu_pd(p, v); }
    /// Lane j holds start + (i + j)*step.
    static __m128d Ramp(double start, double step, int32_t i)
    {
        const __m128d index = _mm_add_pd(_mm_set1_pd(static_cast<double>(i)), _mm_setr_pd(0.0, 1.0));
        return _mm_add_pd(_mm_set1_pd(start), _mm_mul_pd(index, _mm_set1_pd(step)));
    }
};

/// One double lane (the low one) with scalar access.
struct LaneD1
{
    static constexpr int32_t kWidth = 1;
    static __m128d Load(const double* p) { return _mm_load_sd(p); }
    static void Store(double* p, __m128d v) { _mm_store_sd(p, v); }
    static __m128d Ramp(double start, double step, int32_t i)
    {
        return _mm_set_sd(start + static_cast<double>(i) * step);
    }
};

/// Runs body.operator()<Lanes>(i) over 0..n-1 doubles: four per step, then two, then one.
template <typename Body>
YSSE2_INLINE void ForBlocksDouble(int32_t n, Body&& body)
{
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        body.template operator()<LanesD2>(i);
        body.template operator()<LanesD2>(i + 2);
    }
    if (i + 2 <= n)
    {
        body.template operator()<LanesD2>(i);
        i += 2;
    }
    if (i < n)
        body.template operator()<LaneD1>(i);
}

/// NaN lanes become +0, the others pass unchanged.
YSSE2_INLINE __m128d NanToZero(__m128d v)
{
    return _mm_and_pd(v, _mm_cmpord_pd(v, v));
}

} // namespace YSse2
