#pragma once

// Lane policies and operations of the AVX-512 double forms, as YAvx512Lanes.h gives them for
// floats: a body written once as a generic lambda over a lane policy runs 8 doubles at a time and
// then one, with the same operation on every lane. The operations are overloaded on the register
// width; internal linkage only, as for the float lanes.

#include "kernels/avx512/detail/YAvx512Lanes.h"

namespace
{
namespace YAvx512
{

/// Eight double lanes with unaligned access.
struct Lanes8d
{
    static constexpr int32_t kWidth = 8;
    static __m512d Load(const double* p) { return _mm512_loadu_pd(p); }
    static void Store(double* p, __m512d v) { _mm512_storeu_pd(p, v); }
    static __m512d Set(double x) { return _mm512_set1_pd(x); }
    /// Lane j holds double(i + j), exactly.
    static __m512d Index(int32_t i)
    {
        return _mm512_add_pd(_mm512_set1_pd(static_cast<double>(i)), _mm512_setr_pd(0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0));
    }
};

/// One double lane (the low one of a 128-bit register) with scalar access.
struct Lane1d
{
    static constexpr int32_t kWidth = 1;
    static __m128d Load(const double* p) { return _mm_load_sd(p); }
    static void Store(double* p, __m128d v) { _mm_store_sd(p, v); }
    static __m128d Set(double x) { return _mm_set1_pd(x); }
    static __m128d Index(int32_t i) { return _mm_set_sd(static_cast<double>(i)); }
};

/// Runs body.operator()<Lanes>(i) over 0..n-1: Groups vectors of 8 doubles a step while that many
/// remain, then one by one.
template <int32_t Groups, typename Body>
YAVX512_INLINE void ForStepsDouble(int32_t n, Body&& body)
{
    int32_t i = 0;
    for (; i + 8 * Groups <= n; i += 8 * Groups)
        for (int32_t g = 0; g < Groups; ++g)
            body.template operator()<Lanes8d>(i + 8 * g);
    for (; i < n; ++i)
        body.template operator()<Lane1d>(i);
}

/// A double block through f on 8 lanes while 8 remain, then one step on 4 and one on 2 (f on a
/// register whose other lanes hold pad), then g on the last value when one is left; dst may equal
/// src.
template <typename F, typename G>
YAVX512_INLINE void MapSteps8421(double* dst, const double* src, int32_t n, double pad, const F& f, const G& g)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm512_storeu_pd(dst + i, f(_mm512_loadu_pd(src + i)));
    const __m512d padding = _mm512_set1_pd(pad);
    if (i + 4 <= n)
    {
        _mm256_storeu_pd(dst + i, _mm512_castpd512_pd256(f(_mm512_insertf64x4(padding, _mm256_loadu_pd(src + i), 0))));
        i += 4;
    }
    if (i + 2 <= n)
    {
        _mm_storeu_pd(dst + i, _mm512_castpd512_pd128(f(_mm512_insertf64x2(padding, _mm_loadu_pd(src + i), 0))));
        i += 2;
    }
    if (i < n)
        dst[i] = g(src[i]);
}

YAVX512_INLINE __m512d Add(__m512d a, __m512d b) { return _mm512_add_pd(a, b); }
YAVX512_INLINE __m128d Add(__m128d a, __m128d b) { return _mm_add_pd(a, b); }

YAVX512_INLINE __m512d Mul(__m512d a, __m512d b) { return _mm512_mul_pd(a, b); }
YAVX512_INLINE __m128d Mul(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }

YAVX512_INLINE __m512d Sub(__m512d a, __m512d b) { return _mm512_sub_pd(a, b); }
YAVX512_INLINE __m128d Sub(__m128d a, __m128d b) { return _mm_sub_pd(a, b); }

/// a·b + c, rounded once.
YAVX512_INLINE __m512d MulAdd(__m512d a, __m512d b, __m512d c) { return _mm512_fmadd_pd(a, b, c); }
YAVX512_INLINE __m128d MulAdd(__m128d a, __m128d b, __m128d c) { return _mm_fmadd_pd(a, b, c); }

/// a·b − c, rounded once.
YAVX512_INLINE __m512d MulSub(__m512d a, __m512d b, __m512d c) { return _mm512_fmsub_pd(a, b, c); }
YAVX512_INLINE __m128d MulSub(__m128d a, __m128d b, __m128d c) { return _mm_fmsub_pd(a, b, c); }

// The minimum and maximum return the second operand where either is NaN, as the SSE2 forms' do.
YAVX512_INLINE __m512d Min(__m512d a, __m512d b) { return _mm512_min_pd(a, b); }
YAVX512_INLINE __m128d Min(__m128d a, __m128d b) { return _mm_min_pd(a, b); }

YAVX512_INLINE __m512d Max(__m512d a, __m512d b) { return _mm512_max_pd(a, b); }
YAVX512_INLINE __m128d Max(__m128d a, __m128d b) { return _mm_max_pd(a, b); }

YAVX512_INLINE __m512d Abs(__m512d v)
{
    return _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(v), _mm512_set1_epi64(0x7fffffffffffffff)));
}
YAVX512_INLINE __m128d Abs(__m128d v) { return _mm_and_pd(v, _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff))); }

/// The exact floor (−0 and NaN stay), by 256-bit halves: the emulation's 512-bit round-and-scale
/// asked to round down with exceptions suppressed gives wrong lanes.
YAVX512_INLINE __m512d Floor(__m512d v)
{
    return _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_floor_pd(_mm512_castpd512_pd256(v))),
                              _mm256_floor_pd(_mm512_extractf64x4_pd(v, 1)), 1);
}
YAVX512_INLINE __m128d Floor(__m128d v) { return _mm_floor_pd(v); }

/// NaN lanes become +0, the others pass unchanged.
YAVX512_INLINE __m512d NanToZero(__m512d v) { return _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(v, v, _CMP_ORD_Q), v); }
YAVX512_INLINE __m128d NanToZero(__m128d v) { return _mm_and_pd(v, _mm_cmpord_pd(v, v)); }

} // namespace YAvx512
} // namespace
