#pragma once

// Lane policies and operations of the AVX-512 forms: a kernel body is written once as a generic
// lambda over a lane policy and runs 16 floats at a time, then 8, then one, with the same operation
// on every lane, so that the phase an element falls into never changes its bits. The operations
// are overloaded on the register width.
//
// Only the AVX-512 form sources include this. Everything here has internal linkage: these files
// are built for AVX-512 (or for the emulation on AVX2), and no copy of a helper may be shared with
// a baseline file, where the linker could pick it for a processor without those instructions.

#include "kernels/avx512/detail/YAvx512Intrinsics.h"

#include <cmath>
#include <cstdint>

#define YAVX512_INLINE [[gnu::always_inline]] inline

namespace
{
namespace YAvx512
{

/// Sixteen float lanes with unaligned access.
struct Lanes16
{
    static constexpr int32_t kWidth = 16;
    static __m512 Load(const float* p) { return _mm512_loadu_ps(p); }
    static void Store(float* p, __m512 v) { _mm512_storeu_ps(p, v); }
    static __m512 Set(float x) { return _mm512_set1_ps(x); }
    /// Lane j holds float(fma(i + j, step, start)): the ramp rule of every phase.
    static __m512 Ramp(double start, double step, int32_t i)
    {
        const __m512d base = _mm512_set1_pd(static_cast<double>(i));
        const __m512d low = _mm512_add_pd(base, _mm512_setr_pd(0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0));
        const __m512d high = _mm512_add_pd(base, _mm512_setr_pd(8.0, 9.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0));
        const __m512d s = _mm512_set1_pd(start);
        const __m512d d = _mm512_set1_pd(step);
        return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(_mm512_fmadd_pd(low, d, s))),
                                  _mm512_cvtpd_ps(_mm512_fmadd_pd(high, d, s)), 1);
    }
    /// Lane j holds float(i + j).
    static __m512 Index(int32_t i)
    {
        return _mm512_cvtepi32_ps(
            _mm512_add_epi32(_mm512_set1_epi32(i), _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)));
    }
};

/// Eight float lanes with unaligned access.
struct Lanes8
{
    static constexpr int32_t kWidth = 8;
    static __m256 Load(const float* p) { return _mm256_loadu_ps(p); }
    static void Store(float* p, __m256 v) { _mm256_storeu_ps(p, v); }
    static __m256 Set(float x) { return _mm256_set1_ps(x); }
    static __m256 Ramp(double start, double step, int32_t i)
    {
        const __m512d index = _mm512_add_pd(_mm512_set1_pd(static_cast<double>(i)),
                                            _mm512_setr_pd(0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0));
        return _mm512_cvtpd_ps(_mm512_fmadd_pd(index, _mm512_set1_pd(step), _mm512_set1_pd(start)));
    }
    static __m256 Index(int32_t i)
    {
        return _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    }
};

/// One float lane (the low one of a 128-bit register) with scalar access.
struct Lane1
{
    static constexpr int32_t kWidth = 1;
    static __m128 Load(const float* p) { return _mm_load_ss(p); }
    static void Store(float* p, __m128 v) { _mm_store_ss(p, v); }
    static __m128 Set(float x) { return _mm_set1_ps(x); }
    static __m128 Ramp(double start, double step, int32_t i)
    {
        return _mm_set_ss(static_cast<float>(std::fma(static_cast<double>(i), step, start)));
    }
    static __m128 Index(int32_t i) { return _mm_set_ss(static_cast<float>(i)); }
};

/// Two float lanes (one complex value) in the low half of a 128-bit register.
struct Lanes2
{
    static constexpr int32_t kWidth = 2;
    static __m128 Load(const float* p) { return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))); }
    static void Store(float* p, __m128 v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(v)); }
    static __m128 Set(float x) { return _mm_set1_ps(x); }
};

/// Runs body.operator()<Lanes>(i) over 0..n-1: Groups vectors of 16 floats a step while that many
/// remain, then 8 floats a step, then one by one.
template <int32_t Groups, typename Body>
YAVX512_INLINE void ForSteps(int32_t n, Body&& body)
{
    int32_t i = 0;
    for (; i + 16 * Groups <= n; i += 16 * Groups)
        for (int32_t g = 0; g < Groups; ++g)
            body.template operator()<Lanes16>(i + 16 * g);
    for (; i + 8 <= n; i += 8)
        body.template operator()<Lanes8>(i);
    for (; i < n; ++i)
        body.template operator()<Lane1>(i);
}

/// A float block through f on 16 lanes while 16 remain, then one step on 8 and one on 4 (f on a
/// register whose other lanes hold pad), then g on each of the last (n mod 4) values; dst may
/// equal src.
template <typename F, typename G>
YAVX512_INLINE void MapSteps16841(float* dst, const float* src, int32_t n, float pad, const F& f, const G& g)
{
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
        _mm512_storeu_ps(dst + i, f(_mm512_loadu_ps(src + i)));
    const __m512 padding = _mm512_set1_ps(pad);
    if (i + 8 <= n)
    {
        _mm256_storeu_ps(dst + i, _mm512_castps512_ps256(f(_mm512_insertf32x8(padding, _mm256_loadu_ps(src + i), 0))));
        i += 8;
    }
    if (i + 4 <= n)
    {
        _mm_storeu_ps(dst + i, _mm512_castps512_ps128(f(_mm512_insertf32x4(padding, _mm_loadu_ps(src + i), 0))));
        i += 4;
    }
    for (; i < n; ++i)
        dst[i] = g(src[i]);
}

YAVX512_INLINE __m512 Add(__m512 a, __m512 b) { return _mm512_add_ps(a, b); }
YAVX512_INLINE __m256 Add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
YAVX512_INLINE __m128 Add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }

YAVX512_INLINE __m512 Sub(__m512 a, __m512 b) { return _mm512_sub_ps(a, b); }
YAVX512_INLINE __m256 Sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
YAVX512_INLINE __m128 Sub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }

YAVX512_INLINE __m512 Mul(__m512 a, __m512 b) { return _mm512_mul_ps(a, b); }
YAVX512_INLINE __m256 Mul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
YAVX512_INLINE __m128 Mul(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }

/// a·b + c, rounded once.
YAVX512_INLINE __m512 MulAdd(__m512 a, __m512 b, __m512 c) { return _mm512_fmadd_ps(a, b, c); }
YAVX512_INLINE __m256 MulAdd(__m256 a, __m256 b, __m256 c) { return _mm256_fmadd_ps(a, b, c); }
YAVX512_INLINE __m128 MulAdd(__m128 a, __m128 b, __m128 c) { return _mm_fmadd_ps(a, b, c); }

/// c − a·b, rounded once.
YAVX512_INLINE __m512 NegMulAdd(__m512 a, __m512 b, __m512 c) { return _mm512_fnmadd_ps(a, b, c); }
YAVX512_INLINE __m256 NegMulAdd(__m256 a, __m256 b, __m256 c) { return _mm256_fnmadd_ps(a, b, c); }
YAVX512_INLINE __m128 NegMulAdd(__m128 a, __m128 b, __m128 c) { return _mm_fnmadd_ps(a, b, c); }

/// a·b − c, rounded once.
YAVX512_INLINE __m512 MulSub(__m512 a, __m512 b, __m512 c) { return _mm512_fmsub_ps(a, b, c); }
YAVX512_INLINE __m256 MulSub(__m256 a, __m256 b, __m256 c) { return _mm256_fmsub_ps(a, b, c); }
YAVX512_INLINE __m128 MulSub(__m128 a, __m128 b, __m128 c) { return _mm_fmsub_ps(a, b, c); }

// The minimum and maximum return the second operand where either is NaN, as the SSE2 forms' do.
YAVX512_INLINE __m512 Min(__m512 a, __m512 b) { return _mm512_min_ps(a, b); }
YAVX512_INLINE __m256 Min(__m256 a, __m256 b) { return _mm256_min_ps(a, b); }
YAVX512_INLINE __m128 Min(__m128 a, __m128 b) { return _mm_min_ps(a, b); }

YAVX512_INLINE __m512 Max(__m512 a, __m512 b) { return _mm512_max_ps(a, b); }
YAVX512_INLINE __m256 Max(__m256 a, __m256 b) { return _mm256_max_ps(a, b); }
YAVX512_INLINE __m128 Max(__m128 a, __m128 b) { return _mm_max_ps(a, b); }

YAVX512_INLINE __m512 Abs(__m512 v)
{
    return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(v), _mm512_set1_epi32(0x7fffffff)));
}
YAVX512_INLINE __m256 Abs(__m256 v) { return _mm256_and_ps(v, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff))); }
YAVX512_INLINE __m128 Abs(__m128 v) { return _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff))); }

YAVX512_INLINE __m512 FlipSign(__m512 v)
{
    return _mm512_castsi512_ps(
        _mm512_xor_si512(_mm512_castps_si512(v), _mm512_set1_epi32(static_cast<int32_t>(0x80000000u))));
}
YAVX512_INLINE __m256 FlipSign(__m256 v)
{
    return _mm256_xor_ps(v, _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int32_t>(0x80000000u))));
}
YAVX512_INLINE __m128 FlipSign(__m128 v)
{
    return _mm_xor_ps(v, _mm_castsi128_ps(_mm_set1_epi32(static_cast<int32_t>(0x80000000u))));
}

/// NaN lanes become +0, the others pass unchanged.
YAVX512_INLINE __m512 NanToZero(__m512 v) { return _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(v, v, _CMP_ORD_Q), v); }
YAVX512_INLINE __m256 NanToZero(__m256 v) { return _mm256_and_ps(v, _mm256_cmp_ps(v, v, _CMP_ORD_Q)); }
YAVX512_INLINE __m128 NanToZero(__m128 v) { return _mm_and_ps(v, _mm_cmpord_ps(v, v)); }

/// The exact floor, toward minus infinity: −0 stays −0, infinities and NaN pass, magnitudes of
/// 2^23 and more are whole already.
YAVX512_INLINE __m512 Floor(__m512 v) { return _mm512_floor_ps(v); }
YAVX512_INLINE __m256 Floor(__m256 v) { return _mm256_floor_ps(v); }
YAVX512_INLINE __m128 Floor(__m128 v) { return _mm_floor_ps(v); }

/// Lanes of v below the level become +0 (NaN lanes stay).
YAVX512_INLINE __m512 ZeroBelow(__m512 v, __m512 level)
{
    return _mm512_mask_mov_ps(v, _mm512_cmp_ps_mask(v, level, _CMP_LT_OS), _mm512_setzero_ps());
}
YAVX512_INLINE __m256 ZeroBelow(__m256 v, __m256 level)
{
    return _mm256_andnot_ps(_mm256_cmp_ps(v, level, _CMP_LT_OS), v);
}
YAVX512_INLINE __m128 ZeroBelow(__m128 v, __m128 level) { return _mm_andnot_ps(_mm_cmplt_ps(v, level), v); }

/// Exchanges the two floats of every pair of lanes (real and imaginary parts).
YAVX512_INLINE __m512 SwapPairs(__m512 v) { return _mm512_shuffle_ps(v, v, 0xB1); }
YAVX512_INLINE __m256 SwapPairs(__m256 v) { return _mm256_permute_ps(v, 0xB1); }
YAVX512_INLINE __m128 SwapPairs(__m128 v) { return _mm_permute_ps(v, 0xB1); }

/// The even lanes of a, the odd lanes of b.
YAVX512_INLINE __m512 EvenOdd(__m512 a, __m512 b) { return _mm512_mask_blend_ps(0xAAAA, a, b); }
YAVX512_INLINE __m256 EvenOdd(__m256 a, __m256 b) { return _mm256_blend_ps(a, b, 0xAA); }
YAVX512_INLINE __m128 EvenOdd(__m128 a, __m128 b) { return _mm_blend_ps(a, b, 0xA); }

/// True when some lane of a is greater than or equal to b (NaN lanes never are).
YAVX512_INLINE bool AnyAtLeast(__m512 a, __m512 b) { return _mm512_cmp_ps_mask(a, b, _CMP_GE_OQ) != 0; }
YAVX512_INLINE bool AnyAtLeast(__m256 a, __m256 b) { return _mm256_movemask_ps(_mm256_cmp_ps(a, b, _CMP_GE_OQ)) != 0; }
YAVX512_INLINE bool AnyAtLeast(__m128 a, __m128 b) { return (_mm_movemask_ps(_mm_cmpge_ps(a, b)) & 1) != 0; }

} // namespace YAvx512
} // namespace
