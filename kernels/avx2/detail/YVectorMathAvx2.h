#pragma once

// The single-precision vector logarithm and exponential of the AVX2 forms (eight lanes, fused
// steps). Included only by files built for AVX2; everything here has internal linkage, so no copy
// is ever shared with the baseline files.

#include <immintrin.h>

#include <cstdint>

namespace
{

/// Natural logarithm per lane: mantissa and exponent split, a degree-8 polynomial in the mantissa
/// less one, ln 2 in two parts. +inf and NaN stay, negative numbers (-inf among them) give NaN,
/// zeros and subnormals -inf.
[[gnu::always_inline]] inline __m256 VectorLog(__m256 x)
{
    const __m256i bits = _mm256_castps_si256(x);
    const __m256 one = _mm256_set1_ps(1.0f);
    // Mantissa in [0.5, 1): the exponent field set to 126.
    const __m256 m = _mm256_castsi256_ps(_mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi32(0x007fffff)),
                                                         _mm256_set1_epi32(0x3f000000)));
    __m256 e = _mm256_cvtepi32_ps(
        _mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(bits, 23), _mm256_set1_epi32(0xff)), _mm256_set1_epi32(127)));
    const __m256 high = _mm256_cmp_ps(m, _mm256_set1_ps(0.70710677f), _CMP_GT_OQ);
    e = _mm256_add_ps(e, _mm256_and_ps(high, one));
    const __m256 f = _mm256_sub_ps(_mm256_blendv_ps(_mm256_add_ps(m, m), m, high), one);
    const __m256 z = _mm256_mul_ps(f, f);
    __m256 p = _mm256_set1_ps(0.070376836f);
    p = _mm256_fmadd_ps(p, f, _mm256_set1_ps(-0.1151461f));
    p = _mm256_fmadd_ps(p, f, _mm256_set1_ps(0.116769984f));
    p = _mm256_fmadd_ps(p, f, _mm256_set1_ps(-0.12420141f));
    p = _mm256_fmadd_ps(p, f, _mm256_set1_ps(0.14249323f));
    p = _mm256_fmadd_ps(p, f, _mm256_set1_ps(-0.16668057f));
    p = _mm256_fmadd_ps(p, f, _mm256_set1_ps(0.20000714f));
    p = _mm256_fmadd_ps(p, f, _mm256_set1_ps(-0.24999994f));
    p = _mm256_fmadd_ps(p, f, _mm256_set1_ps(0.3333333f));
    __m256 y = _mm256_mul_ps(_mm256_mul_ps(f, z), p);
    y = _mm256_fmadd_ps(e, _mm256_set1_ps(-0.00021219444f), y);
    y = _mm256_fmadd_ps(_mm256_set1_ps(-0.5f), z, y);
    __m256 result = _mm256_fmadd_ps(e, _mm256_set1_ps(0.6933594f), _mm256_add_ps(f, y));
    // Lanes that are not positive normal finite numbers.
    const __m256 smallest = _mm256_set1_ps(1.17549435e-38f);
    const __m256 infinity = _mm256_set1_ps(__builtin_inff());
    const __m256 special = _mm256_or_ps(_mm256_cmp_ps(x, smallest, _CMP_NGE_UQ), _mm256_cmp_ps(x, infinity, _CMP_EQ_OQ));
    if (_mm256_movemask_ps(special) != 0)
    {
        const __m256 magnitude = _mm256_and_ps(x, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff)));
        const __m256 tiny = _mm256_cmp_ps(magnitude, smallest, _CMP_LT_OQ);
        const __m256 negative = _mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_LT_OQ);
        const __m256 nan = _mm256_set1_ps(__builtin_nanf(""));
        result = _mm256_blendv_ps(result, x, _mm256_cmp_ps(x, infinity, _CMP_EQ_OQ));
        result = _mm256_blendv_ps(result, x, _mm256_cmp_ps(x, x, _CMP_UNORD_Q));
        result = _mm256_blendv_ps(result, nan, _mm256_andnot_ps(tiny, negative));
        result = _mm256_blendv_ps(result, _mm256_sub_ps(_mm256_setzero_ps(), infinity), tiny);
    }
    return result;
}

/// e^x per lane: n = rint(x log2 e), the rest reduced by ln 2 in two parts, a degree-7 Taylor
/// polynomial times 2^n. Lanes with |x| of 87.3 or more give 0 (negative) or +inf (positive); NaN
/// stays NaN.
[[gnu::always_inline]] inline __m256 VectorExp(__m256 x)
{
    const __m256 n = _mm256_round_ps(_mm256_mul_ps(x, _mm256_set1_ps(1.442695f)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    __m256 r = _mm256_fnmadd_ps(n, _mm256_set1_ps(0.6933594f), x);
    r = _mm256_fmadd_ps(n, _mm256_set1_ps(0.00021219444f), r);
    const __m256 r2 = _mm256_mul_ps(r, r);
    const __m256 r4 = _mm256_mul_ps(r2, r2);
    const __m256 a = _mm256_fmadd_ps(_mm256_set1_ps(0.16666667f), r, _mm256_set1_ps(0.5f));
    const __m256 b = _mm256_fmadd_ps(_mm256_set1_ps(0.008333334f), r, _mm256_set1_ps(0.041666668f));
    const __m256 c = _mm256_fmadd_ps(_mm256_set1_ps(0.0001984127f), r, _mm256_set1_ps(0.0013888889f));
    const __m256 q = _mm256_fmadd_ps(r4, c, _mm256_fmadd_ps(r2, b, a));
    const __m256 p = _mm256_fmadd_ps(r2, q, _mm256_add_ps(_mm256_set1_ps(1.0f), r));
    const __m256 scale =
        _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_castps_si256(_mm256_add_ps(n, _mm256_set1_ps(8388735.0f))), 23));
    __m256 result = _mm256_mul_ps(p, scale);
    const __m256 magnitude = _mm256_and_ps(x, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff)));
    const __m256 outside = _mm256_cmp_ps(magnitude, _mm256_set1_ps(87.3f), _CMP_NLT_UQ);
    if (_mm256_movemask_ps(outside) != 0)
    {
        const __m256 limit = _mm256_blendv_ps(_mm256_set1_ps(__builtin_inff()), _mm256_setzero_ps(), x);
        result = _mm256_blendv_ps(result, limit, outside);
        result = _mm256_blendv_ps(result, x, _mm256_cmp_ps(x, x, _CMP_UNORD_Q));
    }
    return result;
}

} // namespace
