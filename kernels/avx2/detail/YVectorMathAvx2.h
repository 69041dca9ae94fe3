#pragma once

// The vector logarithm and exponential of the AVX2 forms in single precision (eight lanes), and
// the logarithm, exponential, power and sine in double precision (four lanes, or two through the
// same steps), all of fused steps. Included only by files built for AVX2; everything here has internal linkage, so no copy
// is ever shared with the baseline files.

#include <immintrin.h>

#include <cstdint>

namespace
{

/// Natural logarithm of eight floats: the significand m in [0.5, 1) and the exponent split,
/// t = m - 1 or 2m - 1 (below sqrt 0.5), a degree-8 polynomial and ln 2 in two parts. Special lanes
/// (fixed only for a step that holds one): negative normal numbers and -inf give the NaN 0x7fc00101,
/// zeros and subnormals of either sign -inf, +inf and NaN stay.
[[gnu::always_inline]] inline __m256 VectorLog(__m256 x)
{
    const __m256i bits = _mm256_castps_si256(x);
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 m = _mm256_castsi256_ps(_mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi32(0x007fffff)),
                                                         _mm256_set1_epi32(0x3f000000)));
    const __m256i field = _mm256_and_si256(_mm256_srli_epi32(bits, 23), _mm256_set1_epi32(0xff));
    const __m256 high = _mm256_cmp_ps(m, _mm256_set1_ps(0.707106769f), _CMP_GT_OQ);
    const __m256 e = _mm256_cvtepi32_ps(
        _mm256_sub_epi32(field, _mm256_blendv_epi8(_mm256_set1_epi32(127), _mm256_set1_epi32(126), _mm256_castps_si256(high))));
    const __m256 t = _mm256_blendv_ps(_mm256_add_ps(_mm256_sub_ps(m, one), m), _mm256_sub_ps(m, one), high);
    const __m256 z = _mm256_mul_ps(t, t);
    const __m256 z2 = _mm256_mul_ps(z, z);
    const __m256 z4 = _mm256_mul_ps(z2, z2);
    __m256 p = _mm256_fmadd_ps(t, _mm256_set1_ps(-0.24999994f), _mm256_set1_ps(0.333333313f));
    p = _mm256_fmadd_ps(z4, _mm256_set1_ps(7.03768358e-2f), p);
    __m256 q = _mm256_fmadd_ps(t, _mm256_set1_ps(-0.166680574f), _mm256_set1_ps(0.200007141f));
    q = _mm256_fmadd_ps(q, z, p);
    const __m256 r = _mm256_fmadd_ps(t, _mm256_set1_ps(-0.12420141f), _mm256_set1_ps(0.142493233f));
    __m256 u = _mm256_fmadd_ps(t, _mm256_set1_ps(-0.115146101f), _mm256_set1_ps(0.116769984f));
    u = _mm256_fmadd_ps(u, z, r);
    u = _mm256_fmadd_ps(u, z2, q);
    __m256 y = _mm256_fmadd_ps(z, _mm256_set1_ps(-0.5f), t);
    y = _mm256_fmadd_ps(u, _mm256_mul_ps(z, t), y);
    y = _mm256_fmadd_ps(e, _mm256_set1_ps(-2.12194442e-4f), y);
    __m256 result = _mm256_fmadd_ps(e, _mm256_set1_ps(0.693359375f), y);
    const __m256 smallest = _mm256_set1_ps(1.17549435e-38f);
    const __m256 infinity = _mm256_set1_ps(__builtin_inff());
    const __m256 special = _mm256_or_ps(_mm256_cmp_ps(x, smallest, _CMP_NGE_UQ), _mm256_cmp_ps(x, infinity, _CMP_EQ_OQ));
    if (_mm256_movemask_ps(special) != 0)
    {
        const __m256 bad = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fc00101));
        const __m256 magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), x);
        result = _mm256_blendv_ps(result, bad, _mm256_cmp_ps(x, smallest, _CMP_LT_OQ));
        result = _mm256_blendv_ps(result, _mm256_sub_ps(_mm256_setzero_ps(), infinity), _mm256_cmp_ps(magnitude, smallest, _CMP_LT_OQ));
        result = _mm256_blendv_ps(result, x, _mm256_cmp_ps(magnitude, infinity, _CMP_NLT_UQ));
        result = _mm256_blendv_ps(result, bad, _mm256_cmp_ps(x, _mm256_sub_ps(_mm256_setzero_ps(), infinity), _CMP_EQ_OQ));
    }
    return result;
}

/// e^x of eight floats for a reduction integer n (a whole float near x log2 e, which the caller may
/// take from a factor it knows): the rest reduced by ln 2 in two parts, the Taylor series of
/// e^r - 1 to r^7 and 2^n from n's bits. Lanes with |x| of 87.3 or more give +inf (sign bit clear)
/// or 0 (set), NaN stays; fixed only for a step that holds such a lane.
[[gnu::always_inline]] inline __m256 VectorExpReduced(__m256 x, __m256 n)
{
    __m256 r = _mm256_fmadd_ps(n, _mm256_set1_ps(-0.693359375f), x);
    r = _mm256_fmadd_ps(n, _mm256_set1_ps(2.12194442e-4f), r);
    const __m256 z = _mm256_mul_ps(r, r);
    const __m256 z2 = _mm256_mul_ps(z, z);
    const __m256 a = _mm256_fmadd_ps(r, _mm256_set1_ps(0.166666672f), _mm256_set1_ps(0.5f));
    __m256 b = _mm256_fmadd_ps(r, _mm256_set1_ps(1.98412701e-4f), _mm256_set1_ps(1.38888892e-3f));
    b = _mm256_fmadd_ps(b, z2, a);
    __m256 g = _mm256_fmadd_ps(r, _mm256_set1_ps(8.33333377e-3f), _mm256_set1_ps(4.16666679e-2f));
    g = _mm256_fmadd_ps(g, z, b);
    const __m256 p = _mm256_fmadd_ps(g, z, r);
    const __m256 scale =
        _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_castps_si256(_mm256_add_ps(n, _mm256_set1_ps(8388735.0f))), 23));
    __m256 result = _mm256_fmadd_ps(p, scale, scale);
    const __m256 magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), x);
    const __m256 outside = _mm256_cmp_ps(magnitude, _mm256_set1_ps(87.3f), _CMP_NLT_UQ);
    if (_mm256_movemask_ps(outside) != 0)
    {
        const __m256 limit = _mm256_blendv_ps(_mm256_set1_ps(__builtin_inff()), _mm256_setzero_ps(), x);
        result = _mm256_blendv_ps(result, limit, outside);
        result = _mm256_blendv_ps(result, x, _mm256_cmp_ps(x, x, _CMP_UNORD_Q));
    }
    return result;
}

/// e^x of eight floats, the reduction integer n = rint(x log2 e).
[[gnu::always_inline]] inline __m256 VectorExp(__m256 x)
{
    return VectorExpReduced(x, _mm256_round_ps(_mm256_mul_ps(x, _mm256_set1_ps(1.44269502f)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

/// b^e of eight floats: e^(e log b), the product rounded to float. 0^e is 0 for e > 0, 1^e is 1,
/// a negative base gives NaN.
[[gnu::always_inline]] inline __m256 VectorPow(__m256 base, __m256 exponent)
{
    return VectorExp(_mm256_mul_ps(exponent, VectorLog(base)));
}

/// The sine and the cosine of eight floats from one reduction: the even octant j of |x| (rounded
/// up), |x| - j pi/4 with pi/4 in three parts, both polynomials, chosen by bit 1 of j; the signs
/// by bit 2 of j (and x's sign for the sine). A finite |x| whose octant reaches 2^24 (about 1.32e7
/// and above, where the spacing of the floats is 1 and the octant no longer fits a float, so the
/// reduction would leave the polynomials' range and give values far beyond 1) gives sine +-0 and
/// cosine 1 (and so does every such lane of its step); otherwise infinite and NaN lanes give NaN.
template <bool Cosine>
[[gnu::always_inline]] inline __m256 VectorSinCos(__m256 x)
{
    const __m256 signBit = _mm256_set1_ps(-0.0f);
    const __m256 a = _mm256_andnot_ps(signBit, x);
    const __m256 octant = _mm256_mul_ps(a, _mm256_set1_ps(1.27323949f));
    const __m256i beyond = _mm256_castps_si256(_mm256_cmp_ps(octant, _mm256_set1_ps(16777216.0f), _CMP_NLT_UQ));
    const __m256i j = _mm256_blendv_epi8(
        _mm256_andnot_si256(_mm256_set1_epi32(1), _mm256_add_epi32(_mm256_cvttps_epi32(octant), _mm256_set1_epi32(1))),
        _mm256_set1_epi32(static_cast<int32_t>(0x80000000u)), beyond);
    const __m256 y = _mm256_cvtepi32_ps(j);
    __m256 r = _mm256_fmadd_ps(y, _mm256_set1_ps(-0.78515625f), a);
    r = _mm256_fmadd_ps(y, _mm256_set1_ps(-2.41875648e-4f), r);
    r = _mm256_fmadd_ps(y, _mm256_set1_ps(-3.77489506e-8f), r);
    const __m256 z = _mm256_mul_ps(r, r);
    const __m256 zz = _mm256_mul_ps(z, z);
    __m256 s = _mm256_fmadd_ps(z, _mm256_set1_ps(8.33216123e-3f), _mm256_set1_ps(-0.166666552f));
    s = _mm256_fmadd_ps(zz, _mm256_set1_ps(-1.95152956e-4f), s);
    __m256 sine = _mm256_fmadd_ps(s, _mm256_mul_ps(z, r), r);
    const __m256 c0 = _mm256_fmadd_ps(z, _mm256_set1_ps(-0.5f), _mm256_set1_ps(1.0f));
    __m256 c = _mm256_fmadd_ps(z, _mm256_set1_ps(-1.38873165e-3f), _mm256_set1_ps(4.16666456e-2f));
    c = _mm256_fmadd_ps(zz, _mm256_set1_ps(2.44331568e-5f), c);
    __m256 cosine = _mm256_fmadd_ps(c, zz, c0);
    const __m256 out = _mm256_castsi256_ps(j);
    if (_mm256_movemask_ps(out) != 0)
    {
        const __m256 finite = _mm256_cmp_ps(a, _mm256_set1_ps(__builtin_inff()), _CMP_LT_OQ);
        if (_mm256_movemask_ps(_mm256_and_ps(out, finite)) != 0)
        {
            sine = _mm256_blendv_ps(sine, _mm256_setzero_ps(), out);
            cosine = _mm256_blendv_ps(cosine, _mm256_set1_ps(1.0f), out);
        }
        else
        {
            const __m256 nan = _mm256_set1_ps(__builtin_nanf(""));
            sine = _mm256_blendv_ps(sine, nan, out);
            cosine = _mm256_blendv_ps(cosine, nan, out);
        }
    }
    const __m256 second = _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(j, _mm256_set1_epi32(2)), _mm256_set1_epi32(2)));
    if constexpr (Cosine)
    {
        const __m256 flip = _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_add_epi32(j, _mm256_set1_epi32(2)), 29));
        return _mm256_xor_ps(_mm256_blendv_ps(cosine, sine, second), _mm256_and_ps(flip, signBit));
    }
    else
    {
        const __m256 flip = _mm256_xor_ps(x, _mm256_castsi256_ps(_mm256_slli_epi32(j, 29)));
        return _mm256_xor_ps(_mm256_blendv_ps(sine, cosine, second), _mm256_and_ps(flip, signBit));
    }
}

[[gnu::always_inline]] inline __m256 VectorSin(__m256 x)
{
    return VectorSinCos<false>(x);
}

[[gnu::always_inline]] inline __m256 VectorCos(__m256 x)
{
    return VectorSinCos<true>(x);
}

/// Natural logarithm of four doubles: the mantissa m in [0.5, 1) and the exponent split, f = m - 1
/// or 2m - 1 (whichever lies in [-0.29, 0.42)), a rational function of degree 5 over 5 for the
/// remainder and ln 2 in two parts. +inf and NaN stay, negative numbers (-inf among them) give NaN,
/// zeros and subnormals of either sign -inf; the fix-up runs only for a step holding such a lane.
[[gnu::always_inline]] inline __m256d VectorLogDouble(__m256d x)
{
    const __m256i bits = _mm256_castpd_si256(x);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d m = _mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi64x(0x000fffffffffffffLL)),
                                                          _mm256_set1_epi64x(0x3fe0000000000000LL)));
    // The biased exponent field as a double, through the bits of 2^52 + field.
    const __m256d two52 = _mm256_set1_pd(4503599627370496.0);
    const __m256d exponentField =
        _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(_mm256_srli_epi64(bits, 52), _mm256_set1_epi64x(0x7ff)),
                                                          _mm256_castpd_si256(two52))),
                      two52);
    const __m256d high = _mm256_cmp_pd(m, _mm256_set1_pd(0.7071067811865476), _CMP_GT_OQ);
    const __m256d mm = _mm256_blendv_pd(_mm256_add_pd(m, m), m, high);
    const __m256d f = _mm256_sub_pd(mm, one);
    const __m256d e = _mm256_sub_pd(exponentField, _mm256_blendv_pd(_mm256_set1_pd(1023.0), _mm256_set1_pd(1022.0), high));
    const __m256d f2 = _mm256_mul_pd(f, f);
    const __m256d f4 = _mm256_mul_pd(f2, f2);
    const __m256d p = _mm256_fmadd_pd(
        _mm256_fmadd_pd(_mm256_set1_pd(4.705791198788817), f, _mm256_set1_pd(14.498922534161093)), f2,
        _mm256_fmadd_pd(_mm256_fmadd_pd(_mm256_set1_pd(0.00010187566380458093), f, _mm256_set1_pd(0.497494994976747)), f4,
                        _mm256_fmadd_pd(_mm256_set1_pd(17.936867850781983), f, _mm256_set1_pd(7.708387337558854))));
    const __m256d q = _mm256_fmadd_pd(
        _mm256_fmadd_pd(_mm256_set1_pd(45.227914583753225), f, _mm256_set1_pd(82.98752669127767)), f2,
        _mm256_fmadd_pd(_mm256_add_pd(mm, _mm256_set1_pd(10.287358718916746)), f4,
                        _mm256_fmadd_pd(_mm256_set1_pd(71.15447506185639), f, _mm256_set1_pd(23.125162012676533))));
    const __m256d w = _mm256_div_pd(_mm256_mul_pd(_mm256_mul_pd(f2, f), p), q);
    const __m256d inner = _mm256_add_pd(_mm256_fmsub_pd(_mm256_set1_pd(0.5), f2, f),
                                        _mm256_fmsub_pd(e, _mm256_set1_pd(0.00021219444005469057), w));
    __m256d result = _mm256_fmsub_pd(e, _mm256_set1_pd(0.693359375), inner);
    const __m256d smallest = _mm256_set1_pd(2.2250738585072014e-308);
    const __m256d infinity = _mm256_set1_pd(__builtin_inf());
    const __m256d special = _mm256_or_pd(_mm256_cmp_pd(x, smallest, _CMP_NGE_UQ), _mm256_cmp_pd(x, infinity, _CMP_EQ_OQ));
    if (_mm256_movemask_pd(special) != 0)
    {
        const __m256d nan = _mm256_set1_pd(__builtin_nan(""));
        const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), x);
        result = _mm256_blendv_pd(result, nan, _mm256_cmp_pd(x, smallest, _CMP_LT_OQ));
        result = _mm256_blendv_pd(result, _mm256_sub_pd(_mm256_setzero_pd(), infinity),
                                  _mm256_cmp_pd(magnitude, smallest, _CMP_LT_OQ));
        result = _mm256_blendv_pd(result, x, _mm256_cmp_pd(magnitude, infinity, _CMP_NLT_UQ));
        result = _mm256_blendv_pd(result, nan, _mm256_cmp_pd(x, _mm256_sub_pd(_mm256_setzero_pd(), infinity), _CMP_EQ_OQ));
    }
    return result;
}

/// e^x of four doubles: n = rint(x log2 e), the rest reduced by ln 2 in two parts, the Taylor
/// polynomial of e^r - 1 of degree 13 and 2^n from n's bits. Lanes with |x| of 708.39 or more give
/// 0 (negative) or +inf (positive), NaN stays; the fix-up runs only for a step holding such a lane.
[[gnu::always_inline]] inline __m256d VectorExpDouble(__m256d x)
{
    const __m256d n = _mm256_round_pd(_mm256_mul_pd(x, _mm256_set1_pd(1.4426950408889634)),
                                      _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d r = _mm256_fmadd_pd(n, _mm256_set1_pd(-1.4286068203094173e-06),
                                      _mm256_fmadd_pd(n, _mm256_set1_pd(-0.693145751953125), x));
    const __m256d r2 = _mm256_mul_pd(r, r);
    const __m256d r4 = _mm256_mul_pd(r2, r2);
    const __m256d r8 = _mm256_mul_pd(r4, r4);
    const auto term = [r](double inverseOdd, double inverseEven) {
        return _mm256_fmadd_pd(r, _mm256_set1_pd(inverseOdd), _mm256_set1_pd(inverseEven));
    };
    // 1/k! for k = 2 to 13.
    const __m256d a = term(1.0 / 6.0, 0.5);
    const __m256d b = _mm256_fmadd_pd(r2, term(1.0 / 5040.0, 1.0 / 720.0), term(1.0 / 120.0, 1.0 / 24.0));
    const __m256d c = _mm256_fmadd_pd(r4, term(1.0 / 6227020800.0, 1.0 / 479001600.0),
                                      _mm256_fmadd_pd(r2, term(1.0 / 39916800.0, 1.0 / 3628800.0),
                                                      term(1.0 / 362880.0, 1.0 / 40320.0)));
    const __m256d p = _mm256_fmadd_pd(r8, c, _mm256_fmadd_pd(r4, b, _mm256_fmadd_pd(r2, a, r)));
    const __m256d scale = _mm256_castsi256_pd(
        _mm256_slli_epi64(_mm256_castpd_si256(_mm256_add_pd(n, _mm256_set1_pd(4503599627371519.0))), 52));
    __m256d result = _mm256_fmadd_pd(scale, p, scale);
    const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), x);
    const __m256d outside = _mm256_cmp_pd(magnitude, _mm256_set1_pd(708.39), _CMP_NLT_UQ);
    if (_mm256_movemask_pd(outside) != 0)
    {
        const __m256d limit = _mm256_blendv_pd(_mm256_set1_pd(__builtin_inf()), _mm256_setzero_pd(), x);
        result = _mm256_blendv_pd(result, limit, outside);
        result = _mm256_blendv_pd(result, x, _mm256_cmp_pd(x, x, _CMP_UNORD_Q));
    }
    return result;
}

/// x^y of four doubles for one exponent: e^(y log x), the product rounded once. A negative or NaN
/// base gives NaN, 0^y is 0 for y > 0 and 1^y is 1.
[[gnu::always_inline]] inline __m256d VectorPowDouble(__m256d x, double y)
{
    return VectorExpDouble(_mm256_mul_pd(_mm256_set1_pd(y), VectorLogDouble(x)));
}

/// sin of four doubles: the octant j of |x| (even, rounded up), |x| - j pi/4 with pi/4 in three
/// parts, the sine or the cosine polynomial by bit 1 of j and the sign by bit 2 of j and x's sign.
/// A finite |x| whose octant does not fit 32 bits (above about 1.69e9) gives +-0; infinite and NaN
/// lanes give NaN. The fix-up runs only for a step holding such a lane.
[[gnu::always_inline]] inline __m256d VectorSinDouble(__m256d x)
{
    const __m256d signBit = _mm256_set1_pd(-0.0);
    const __m256d a = _mm256_andnot_pd(signBit, x);
    const __m128i j32 = _mm_andnot_si128(_mm_set1_epi32(1),
                                         _mm_add_epi32(_mm256_cvttpd_epi32(_mm256_mul_pd(a, _mm256_set1_pd(1.2732395447351628))),
                                                       _mm_set1_epi32(1)));
    const __m256d y = _mm256_cvtepi32_pd(j32);
    const __m256d r = _mm256_fmadd_pd(
        y, _mm256_set1_pd(-3.061616997868383e-17),
        _mm256_fmadd_pd(y, _mm256_set1_pd(-7.946627356147928e-09), _mm256_fmadd_pd(y, _mm256_set1_pd(-0.7853981554508209), a)));
    const __m256d z = _mm256_mul_pd(r, r);
    const __m256d z2 = _mm256_mul_pd(z, z);
    const __m256d z4 = _mm256_mul_pd(z2, z2);
    const __m256d sinePoly = _mm256_fmadd_pd(
        _mm256_fmadd_pd(_mm256_set1_pd(2.7557313621385722e-06), z, _mm256_set1_pd(-0.0001984126982958954)), z2,
        _mm256_fmadd_pd(_mm256_fmadd_pd(_mm256_set1_pd(1.5896230157654656e-10), z, _mm256_set1_pd(-2.5050747762857807e-08)), z4,
                        _mm256_fmadd_pd(_mm256_set1_pd(0.008333333333322118), z, _mm256_set1_pd(-0.1666666666666663))));
    const __m256d cosinePoly = _mm256_fmadd_pd(
        _mm256_fmadd_pd(_mm256_set1_pd(-2.755731417929674e-07), z, _mm256_set1_pd(2.4801587288851704e-05)), z2,
        _mm256_fmadd_pd(_mm256_fmadd_pd(_mm256_set1_pd(-1.1358536521387682e-11), z, _mm256_set1_pd(2.087570084197473e-09)), z4,
                        _mm256_fmadd_pd(_mm256_set1_pd(-0.0013888888888873056), z, _mm256_set1_pd(0.041666666666666595))));
    __m256d s = _mm256_fmadd_pd(_mm256_mul_pd(z, r), sinePoly, r);
    __m256d c = _mm256_fmsub_pd(z2, cosinePoly, _mm256_fmsub_pd(_mm256_set1_pd(0.5), z, _mm256_set1_pd(1.0)));
    const __m256i j = _mm256_cvtepi32_epi64(j32);
    if (_mm_movemask_ps(_mm_castsi128_ps(j32)) != 0)
    {
        // The octant overflowed: +-0 for a finite lane, NaN for an infinite or NaN one.
        const __m256d overflowed = _mm256_castsi256_pd(_mm256_cmpgt_epi64(_mm256_setzero_si256(), j));
        const __m256d finite = _mm256_cmp_pd(a, _mm256_set1_pd(__builtin_inf()), _CMP_LT_OQ);
        const __m256d nan = _mm256_set1_pd(__builtin_nan(""));
        s = _mm256_blendv_pd(s, _mm256_blendv_pd(nan, _mm256_setzero_pd(), finite), overflowed);
        c = _mm256_blendv_pd(c, _mm256_blendv_pd(nan, _mm256_set1_pd(1.0), finite), overflowed);
    }
    const __m256i two = _mm256_set1_epi64x(2);
    const __m256d useCosine = _mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_and_si256(j, two), two));
    const __m256d flip = _mm256_xor_pd(_mm256_and_pd(x, signBit), _mm256_castsi256_pd(_mm256_slli_epi64(j, 61)));
    return _mm256_xor_pd(_mm256_blendv_pd(s, c, useCosine), _mm256_and_pd(flip, signBit));
}

/// Two doubles in the low lanes of four, the upper lanes 1 (a value no fix-up is needed for).
[[gnu::always_inline]] inline __m256d WidenDouble(__m128d x)
{
    return _mm256_insertf128_pd(_mm256_set1_pd(1.0), x, 0);
}

/// The two-lane steps: the four-lane steps on two doubles, so the results are those of the
/// four-lane steps.
[[gnu::always_inline]] inline __m128d VectorLogDouble(__m128d x)
{
    return _mm256_castpd256_pd128(VectorLogDouble(WidenDouble(x)));
}

[[gnu::always_inline]] inline __m128d VectorExpDouble(__m128d x)
{
    return _mm256_castpd256_pd128(VectorExpDouble(WidenDouble(x)));
}

[[gnu::always_inline]] inline __m128d VectorPowDouble(__m128d x, double y)
{
    return _mm256_castpd256_pd128(VectorPowDouble(WidenDouble(x), y));
}

[[gnu::always_inline]] inline __m128d VectorSinDouble(__m128d x)
{
    return _mm256_castpd256_pd128(VectorSinDouble(WidenDouble(x)));
}

} // namespace
