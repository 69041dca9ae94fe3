#pragma once

// The vector approximations of the AVX2 forms (kernels/avx2/detail/YVectorMathAvx2.h) on sixteen
// float lanes, step for step the same operations: the logarithm, the exponential for a reduction
// integer, the power, and the sine and cosine, whose overflow rule is decided over the whole
// register (an AVX2 step decides it over its eight lanes). With the few lane helpers they are built
// on; and the AVX2 forms' double-precision logarithm, exponential, power and sine on eight double
// lanes, likewise step for step (the sine's overflow rule lane by lane, or over the whole register
// for the curve segments).
//
// Only the AVX-512 form sources include this; everything here has internal linkage.

#include "kernels/avx512/detail/YAvx512Intrinsics.h"

#include <cstdint>

#define YVECTOR512_INLINE [[gnu::always_inline]] inline

namespace
{
namespace YAvx512Math
{

// A comparison of two registers (the predicate is an immediate).
#define Y_COMPARE(a, b, predicate) _mm512_cmp_ps_mask((a), (b), (predicate))

YVECTOR512_INLINE __m512 Constant(float v)
{
    return _mm512_set1_ps(v);
}

YVECTOR512_INLINE __m512 Select(__mmask16 mask, __m512 yes, __m512 no)
{
    return _mm512_mask_blend_ps(mask, no, yes);
}

YVECTOR512_INLINE __m512 SignBit()
{
    return _mm512_castsi512_ps(_mm512_set1_epi32(static_cast<int32_t>(0x80000000u)));
}

YVECTOR512_INLINE __m512 Abs(__m512 v)
{
    return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(v), _mm512_set1_epi32(0x7fffffff)));
}

YVECTOR512_INLINE __m512 FlipSign(__m512 v)
{
    return _mm512_xor_ps(v, SignBit());
}

YVECTOR512_INLINE __m512i Integers(int32_t v)
{
    return _mm512_set1_epi32(v);
}

YVECTOR512_INLINE __m512 Nearest(__m512 x)
{
    return _mm512_roundscale_ps(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}

// The AVX2 form's vector logarithm on sixteen lanes (the same steps).
YVECTOR512_INLINE __m512 VectorLog(__m512 x)
{
    const __m512i bits = _mm512_castps_si512(x);
    const __m512 one = Constant(1.0f);
    const __m512 m = _mm512_castsi512_ps(_mm512_or_si512(_mm512_and_si512(bits, Integers(0x007fffff)), Integers(0x3f000000)));
    const __m512i field = _mm512_and_si512(_mm512_srli_epi32(bits, 23), Integers(0xff));
    const __mmask16 high = Y_COMPARE(m, Constant(0.707106769f), _CMP_GT_OQ);
    const __m512 e = _mm512_cvtepi32_ps(_mm512_sub_epi32(field, _mm512_mask_blend_epi32(high, Integers(127), Integers(126))));
    const __m512 t = Select(high, _mm512_sub_ps(m, one), _mm512_add_ps(_mm512_sub_ps(m, one), m));
    const __m512 z = _mm512_mul_ps(t, t);
    const __m512 z2 = _mm512_mul_ps(z, z);
    const __m512 z4 = _mm512_mul_ps(z2, z2);
    __m512 p = _mm512_fmadd_ps(t, Constant(-0.24999994f), Constant(0.333333313f));
    p = _mm512_fmadd_ps(z4, Constant(7.03768358e-2f), p);
    __m512 q = _mm512_fmadd_ps(t, Constant(-0.166680574f), Constant(0.200007141f));
    q = _mm512_fmadd_ps(q, z, p);
    const __m512 r = _mm512_fmadd_ps(t, Constant(-0.12420141f), Constant(0.142493233f));
    __m512 u = _mm512_fmadd_ps(t, Constant(-0.115146101f), Constant(0.116769984f));
    u = _mm512_fmadd_ps(u, z, r);
    u = _mm512_fmadd_ps(u, z2, q);
    __m512 y = _mm512_fmadd_ps(z, Constant(-0.5f), t);
    y = _mm512_fmadd_ps(u, _mm512_mul_ps(z, t), y);
    y = _mm512_fmadd_ps(e, Constant(-2.12194442e-4f), y);
    __m512 result = _mm512_fmadd_ps(e, Constant(0.693359375f), y);
    const __m512 smallest = Constant(1.17549435e-38f);
    const __m512 infinity = Constant(__builtin_inff());
    const __mmask16 special = Y_COMPARE(x, smallest, _CMP_NGE_UQ) | Y_COMPARE(x, infinity, _CMP_EQ_OQ);
    if (special != 0)
    {
        const __m512 bad = _mm512_castsi512_ps(Integers(0x7fc00101));
        const __m512 magnitude = Abs(x);
        const __m512 negativeInfinity = _mm512_sub_ps(_mm512_setzero_ps(), infinity);
        result = Select(Y_COMPARE(x, smallest, _CMP_LT_OQ), bad, result);
        result = Select(Y_COMPARE(magnitude, smallest, _CMP_LT_OQ), negativeInfinity, result);
        result = Select(Y_COMPARE(magnitude, infinity, _CMP_NLT_UQ), x, result);
        result = Select(Y_COMPARE(x, negativeInfinity, _CMP_EQ_OQ), bad, result);
    }
    return result;
}

// The AVX2 form's vector exponential for a reduction integer n, on sixteen lanes.
YVECTOR512_INLINE __m512 VectorExpReduced(__m512 x, __m512 n)
{
    __m512 r = _mm512_fmadd_ps(n, Constant(-0.693359375f), x);
    r = _mm512_fmadd_ps(n, Constant(2.12194442e-4f), r);
    const __m512 z = _mm512_mul_ps(r, r);
    const __m512 z2 = _mm512_mul_ps(z, z);
    const __m512 a = _mm512_fmadd_ps(r, Constant(0.166666672f), Constant(0.5f));
    __m512 b = _mm512_fmadd_ps(r, Constant(1.98412701e-4f), Constant(1.38888892e-3f));
    b = _mm512_fmadd_ps(b, z2, a);
    __m512 g = _mm512_fmadd_ps(r, Constant(8.33333377e-3f), Constant(4.16666679e-2f));
    g = _mm512_fmadd_ps(g, z, b);
    const __m512 p = _mm512_fmadd_ps(g, z, r);
    const __m512 scale = _mm512_castsi512_ps(_mm512_slli_epi32(_mm512_castps_si512(_mm512_add_ps(n, Constant(8388735.0f))), 23));
    __m512 result = _mm512_fmadd_ps(p, scale, scale);
    const __mmask16 outside = Y_COMPARE(Abs(x), Constant(87.3f), _CMP_NLT_UQ);
    if (outside != 0)
    {
        const __mmask16 negative = _mm512_movepi32_mask(_mm512_castps_si512(x));
        const __m512 limit = Select(negative, _mm512_setzero_ps(), Constant(__builtin_inff()));
        result = Select(outside, limit, result);
        result = Select(Y_COMPARE(x, x, _CMP_UNORD_Q), x, result);
    }
    return result;
}

YVECTOR512_INLINE __m512 VectorExp(__m512 x)
{
    return VectorExpReduced(x, Nearest(_mm512_mul_ps(x, Constant(1.44269502f))));
}

YVECTOR512_INLINE __m512 VectorPow(__m512 base, __m512 exponent)
{
    return VectorExp(_mm512_mul_ps(exponent, VectorLog(base)));
}

// The sine and the cosine of a - j pi/4 for the octant index j (as a float, fj): the reduction with
// pi/4 in three parts and both polynomials, in fused steps.
YVECTOR512_INLINE void ReducedSineCosine(__m512 a, __m512 fj, __m512& sine, __m512& cosine)
{
    __m512 r = _mm512_fmadd_ps(fj, Constant(-0.78515625f), a);
    r = _mm512_fmadd_ps(fj, Constant(-2.41875648e-4f), r);
    r = _mm512_fmadd_ps(fj, Constant(-3.77489506e-8f), r);
    const __m512 z = _mm512_mul_ps(r, r);
    const __m512 zz = _mm512_mul_ps(z, z);
    __m512 s = _mm512_fmadd_ps(z, Constant(8.33216123e-3f), Constant(-0.166666552f));
    s = _mm512_fmadd_ps(zz, Constant(-1.95152956e-4f), s);
    sine = _mm512_fmadd_ps(s, _mm512_mul_ps(z, r), r);
    const __m512 c0 = _mm512_fmadd_ps(z, Constant(-0.5f), Constant(1.0f));
    __m512 c = _mm512_fmadd_ps(z, Constant(-1.38873165e-3f), Constant(4.16666456e-2f));
    c = _mm512_fmadd_ps(zz, Constant(2.44331568e-5f), c);
    cosine = _mm512_fmadd_ps(c, zz, c0);
}

// Where the octant a 4/pi stops being reduced: where its index leaves the 32-bit range, or from
// 2^24 on, where the float product no longer holds whole octants and the polynomials of the
// remainder would grow without bound.
enum class OctantRange
{
    Int32,
    Float
};

// The lane sine or cosine: a = |x|; j = trunc(a 4/pi) + 1 with bit 0 cleared, -2^31 for an octant
// beyond the range (or NaN); a - j pi/4 and both polynomials on every lane. When some lane of the
// register has j < 0 and a finite x, every lane with j < 0 takes sine 0 and cosine 1; otherwise
// such lanes (infinite or NaN arguments) come out of the polynomials as NaN. The sine takes the
// cosine where bit 1 of j is set, its sign flipped by bit 2 of j and by x's sign; the cosine the
// sine there, its sign flipped by bit 2 of j + 2. A narrower step is a register whose other lanes
// hold arguments within the range.
template <bool Cosine, OctantRange Range>
YVECTOR512_INLINE __m512 SineCosine(__m512 x)
{
    const __m512 a = Abs(x);
    const __m512 octant = _mm512_mul_ps(a, Constant(1.27323949f));
    __m512i j = _mm512_andnot_si512(Integers(1), _mm512_add_epi32(_mm512_cvttps_epi32(octant), Integers(1)));
    if constexpr (Range == OctantRange::Float)
        j = _mm512_mask_blend_epi32(Y_COMPARE(octant, Constant(16777216.0f), _CMP_NLT_UQ), j,
                                    Integers(static_cast<int32_t>(0x80000000u)));
    __m512 sine, cosine;
    ReducedSineCosine(a, _mm512_cvtepi32_ps(j), sine, cosine);
    const __mmask16 out = _mm512_movepi32_mask(j);
    if ((out & Y_COMPARE(a, Constant(__builtin_inff()), _CMP_LT_OQ)) != 0)
    {
        sine = Select(out, _mm512_setzero_ps(), sine);
        cosine = Select(out, Constant(1.0f), cosine);
    }
    const __mmask16 second = _mm512_cmpeq_epi32_mask(_mm512_and_si512(j, Integers(2)), Integers(2));
    if constexpr (Cosine)
    {
        const __m512 flip = _mm512_castsi512_ps(_mm512_slli_epi32(_mm512_add_epi32(j, Integers(2)), 29));
        return _mm512_xor_ps(Select(second, sine, cosine), _mm512_and_ps(flip, SignBit()));
    }
    else
    {
        const __m512 flip = _mm512_xor_ps(x, _mm512_castsi512_ps(_mm512_slli_epi32(j, 29)));
        return _mm512_xor_ps(Select(second, cosine, sine), _mm512_and_ps(flip, SignBit()));
    }
}

// The AVX-512 column's own lane sine (the shaper's "Soft 1" steps and the sine ring), reducing every
// octant whose index fits 32 bits.
YVECTOR512_INLINE __m512 ApproxSin(__m512 h)
{
    return SineCosine<false, OctantRange::Int32>(h);
}

// The vector sine and cosine (the windows, the curve segments), holding octants from 2^24 on.
YVECTOR512_INLINE __m512 VectorSin(__m512 x)
{
    return SineCosine<false, OctantRange::Float>(x);
}

YVECTOR512_INLINE __m512 VectorCos(__m512 x)
{
    return SineCosine<true, OctantRange::Float>(x);
}

// The AVX2 form's double-precision logarithm on eight lanes (the same steps): the mantissa m in
// [0.5, 1) and the exponent split, f = m - 1 or 2m - 1, a rational function of degree 5 over 5 and
// ln 2 in two parts; +inf and NaN stay, negative numbers give NaN, zeros and subnormals -inf.
YVECTOR512_INLINE __m512d VectorLogDouble(__m512d x)
{
    const __m512i bits = _mm512_castpd_si512(x);
    const __m512d one = _mm512_set1_pd(1.0);
    const __m512d m = _mm512_castsi512_pd(_mm512_or_si512(_mm512_and_si512(bits, _mm512_set1_epi64(0x000fffffffffffffLL)),
                                                          _mm512_set1_epi64(0x3fe0000000000000LL)));
    // The biased exponent field as a double, through the bits of 2^52 + field.
    const __m512d two52 = _mm512_set1_pd(4503599627370496.0);
    const __m512d exponentField = _mm512_sub_pd(
        _mm512_castsi512_pd(_mm512_or_si512(_mm512_and_si512(_mm512_srli_epi64(bits, 52), _mm512_set1_epi64(0x7ff)),
                                            _mm512_castpd_si512(two52))),
        two52);
    const __mmask8 high = _mm512_cmp_pd_mask(m, _mm512_set1_pd(0.7071067811865476), _CMP_GT_OQ);
    const __m512d mm = _mm512_mask_blend_pd(high, _mm512_add_pd(m, m), m);
    const __m512d f = _mm512_sub_pd(mm, one);
    const __m512d e = _mm512_sub_pd(exponentField, _mm512_mask_blend_pd(high, _mm512_set1_pd(1023.0), _mm512_set1_pd(1022.0)));
    const __m512d f2 = _mm512_mul_pd(f, f);
    const __m512d f4 = _mm512_mul_pd(f2, f2);
    const __m512d p = _mm512_fmadd_pd(
        _mm512_fmadd_pd(_mm512_set1_pd(4.705791198788817), f, _mm512_set1_pd(14.498922534161093)), f2,
        _mm512_fmadd_pd(_mm512_fmadd_pd(_mm512_set1_pd(0.00010187566380458093), f, _mm512_set1_pd(0.497494994976747)), f4,
                        _mm512_fmadd_pd(_mm512_set1_pd(17.936867850781983), f, _mm512_set1_pd(7.708387337558854))));
    const __m512d q = _mm512_fmadd_pd(
        _mm512_fmadd_pd(_mm512_set1_pd(45.227914583753225), f, _mm512_set1_pd(82.98752669127767)), f2,
        _mm512_fmadd_pd(_mm512_add_pd(mm, _mm512_set1_pd(10.287358718916746)), f4,
                        _mm512_fmadd_pd(_mm512_set1_pd(71.15447506185639), f, _mm512_set1_pd(23.125162012676533))));
    const __m512d w = _mm512_div_pd(_mm512_mul_pd(_mm512_mul_pd(f2, f), p), q);
    const __m512d inner = _mm512_add_pd(_mm512_fmsub_pd(_mm512_set1_pd(0.5), f2, f),
                                        _mm512_fmsub_pd(e, _mm512_set1_pd(0.00021219444005469057), w));
    __m512d result = _mm512_fmsub_pd(e, _mm512_set1_pd(0.693359375), inner);
    const __m512d smallest = _mm512_set1_pd(2.2250738585072014e-308);
    const __m512d infinity = _mm512_set1_pd(__builtin_inf());
    const __mmask8 special = _mm512_cmp_pd_mask(x, smallest, _CMP_NGE_UQ) | _mm512_cmp_pd_mask(x, infinity, _CMP_EQ_OQ);
    if (special != 0)
    {
        const __m512d nan = _mm512_set1_pd(__builtin_nan(""));
        const __m512d magnitude = _mm512_castsi512_pd(_mm512_and_si512(bits, _mm512_set1_epi64(0x7fffffffffffffffLL)));
        const __m512d negativeInfinity = _mm512_sub_pd(_mm512_setzero_pd(), infinity);
        result = _mm512_mask_mov_pd(result, _mm512_cmp_pd_mask(x, smallest, _CMP_LT_OQ), nan);
        result = _mm512_mask_mov_pd(result, _mm512_cmp_pd_mask(magnitude, smallest, _CMP_LT_OQ), negativeInfinity);
        result = _mm512_mask_mov_pd(result, _mm512_cmp_pd_mask(magnitude, infinity, _CMP_NLT_UQ), x);
        result = _mm512_mask_mov_pd(result, _mm512_cmp_pd_mask(x, negativeInfinity, _CMP_EQ_OQ), nan);
    }
    return result;
}

// The AVX2 form's double-precision e^x on eight lanes: n = rint(x log2 e), the rest reduced by
// ln 2 in two parts, the Taylor polynomial of e^r - 1 of degree 13 and 2^n from n's bits; |x| of
// 708.39 or more gives 0 (negative) or +inf (positive), NaN stays.
YVECTOR512_INLINE __m512d VectorExpDouble(__m512d x)
{
    const __m512d n = _mm512_roundscale_pd(_mm512_mul_pd(x, _mm512_set1_pd(1.4426950408889634)),
                                           _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m512d r = _mm512_fmadd_pd(n, _mm512_set1_pd(-1.4286068203094173e-06),
                                      _mm512_fmadd_pd(n, _mm512_set1_pd(-0.693145751953125), x));
    const __m512d r2 = _mm512_mul_pd(r, r);
    const __m512d r4 = _mm512_mul_pd(r2, r2);
    const __m512d r8 = _mm512_mul_pd(r4, r4);
    const auto term = [r](double inverseOdd, double inverseEven) {
        return _mm512_fmadd_pd(r, _mm512_set1_pd(inverseOdd), _mm512_set1_pd(inverseEven));
    };
    // 1/k! for k = 2 to 13.
    const __m512d a = term(1.0 / 6.0, 0.5);
    const __m512d b = _mm512_fmadd_pd(r2, term(1.0 / 5040.0, 1.0 / 720.0), term(1.0 / 120.0, 1.0 / 24.0));
    const __m512d c = _mm512_fmadd_pd(r4, term(1.0 / 6227020800.0, 1.0 / 479001600.0),
                                      _mm512_fmadd_pd(r2, term(1.0 / 39916800.0, 1.0 / 3628800.0),
                                                      term(1.0 / 362880.0, 1.0 / 40320.0)));
    const __m512d p = _mm512_fmadd_pd(r8, c, _mm512_fmadd_pd(r4, b, _mm512_fmadd_pd(r2, a, r)));
    const __m512d scale = _mm512_castsi512_pd(
        _mm512_slli_epi64(_mm512_castpd_si512(_mm512_add_pd(n, _mm512_set1_pd(4503599627371519.0))), 52));
    __m512d result = _mm512_fmadd_pd(scale, p, scale);
    const __m512i bits = _mm512_castpd_si512(x);
    const __m512d magnitude = _mm512_castsi512_pd(_mm512_and_si512(bits, _mm512_set1_epi64(0x7fffffffffffffffLL)));
    const __mmask8 outside = _mm512_cmp_pd_mask(magnitude, _mm512_set1_pd(708.39), _CMP_NLT_UQ);
    if (outside != 0)
    {
        const __mmask8 negative = _mm512_movepi64_mask(bits);
        const __m512d limit = _mm512_mask_blend_pd(negative, _mm512_set1_pd(__builtin_inf()), _mm512_setzero_pd());
        result = _mm512_mask_mov_pd(result, outside, limit);
        result = _mm512_mask_mov_pd(result, _mm512_cmp_pd_mask(x, x, _CMP_UNORD_Q), x);
    }
    return result;
}

// x^y of eight doubles for one exponent: e^(y log x), the product rounded once.
YVECTOR512_INLINE __m512d VectorPowDouble(__m512d x, double y)
{
    return VectorExpDouble(_mm512_mul_pd(_mm512_set1_pd(y), VectorLogDouble(x)));
}

// The AVX2 form's double-precision sine on eight lanes: the octant j of |x| (even, rounded up, a
// 32-bit integer), |x| - j pi/4 with pi/4 in three parts, the sine or the cosine polynomial by bit 1
// of j and the sign by bit 2 of j and x's sign. A finite |x| whose octant does not fit 32 bits gives
// +-0, an infinite or NaN lane NaN, each lane by itself; or, WholeRegister, such lanes give +-0 when
// some such lane of the register is finite, NaN otherwise.
template <bool WholeRegister = false>
YVECTOR512_INLINE __m512d VectorSinDouble(__m512d x)
{
    const __m512i signBit = _mm512_set1_epi64(static_cast<int64_t>(0x8000000000000000ULL));
    const __m512i bits = _mm512_castpd_si512(x);
    const __m512d a = _mm512_castsi512_pd(_mm512_andnot_si512(signBit, bits));
    const __m256i j32 = _mm256_andnot_si256(
        _mm256_set1_epi32(1),
        _mm256_add_epi32(_mm512_cvttpd_epi32(_mm512_mul_pd(a, _mm512_set1_pd(1.2732395447351628))), _mm256_set1_epi32(1)));
    const __m512d y = _mm512_cvtepi32_pd(j32);
    const __m512d r = _mm512_fmadd_pd(
        y, _mm512_set1_pd(-3.061616997868383e-17),
        _mm512_fmadd_pd(y, _mm512_set1_pd(-7.946627356147928e-09), _mm512_fmadd_pd(y, _mm512_set1_pd(-0.7853981554508209), a)));
    const __m512d z = _mm512_mul_pd(r, r);
    const __m512d z2 = _mm512_mul_pd(z, z);
    const __m512d z4 = _mm512_mul_pd(z2, z2);
    const __m512d sinePoly = _mm512_fmadd_pd(
        _mm512_fmadd_pd(_mm512_set1_pd(2.7557313621385722e-06), z, _mm512_set1_pd(-0.0001984126982958954)), z2,
        _mm512_fmadd_pd(_mm512_fmadd_pd(_mm512_set1_pd(1.5896230157654656e-10), z, _mm512_set1_pd(-2.5050747762857807e-08)), z4,
                        _mm512_fmadd_pd(_mm512_set1_pd(0.008333333333322118), z, _mm512_set1_pd(-0.1666666666666663))));
    const __m512d cosinePoly = _mm512_fmadd_pd(
        _mm512_fmadd_pd(_mm512_set1_pd(-2.755731417929674e-07), z, _mm512_set1_pd(2.4801587288851704e-05)), z2,
        _mm512_fmadd_pd(_mm512_fmadd_pd(_mm512_set1_pd(-1.1358536521387682e-11), z, _mm512_set1_pd(2.087570084197473e-09)), z4,
                        _mm512_fmadd_pd(_mm512_set1_pd(-0.0013888888888873056), z, _mm512_set1_pd(0.041666666666666595))));
    __m512d s = _mm512_fmadd_pd(_mm512_mul_pd(z, r), sinePoly, r);
    __m512d c = _mm512_fmsub_pd(z2, cosinePoly, _mm512_fmsub_pd(_mm512_set1_pd(0.5), z, _mm512_set1_pd(1.0)));
    const __m512i j = _mm512_cvtepi32_epi64(j32);
    const __mmask8 overflowed = _mm512_movepi64_mask(j);
    if (overflowed != 0)
    {
        __mmask8 finite = overflowed & _mm512_cmp_pd_mask(a, _mm512_set1_pd(__builtin_inf()), _CMP_LT_OQ);
        if constexpr (WholeRegister)
            finite = finite != 0 ? 0xff : 0;
        const __m512d nan = _mm512_set1_pd(__builtin_nan(""));
        s = _mm512_mask_mov_pd(s, overflowed, _mm512_mask_blend_pd(finite, nan, _mm512_setzero_pd()));
        c = _mm512_mask_mov_pd(c, overflowed, _mm512_mask_blend_pd(finite, nan, _mm512_set1_pd(1.0)));
    }
    const __mmask8 useCosine = _mm512_test_epi64_mask(j, _mm512_set1_epi64(2));
    const __m512i flip = _mm512_xor_si512(_mm512_and_si512(bits, signBit), _mm512_slli_epi64(j, 61));
    const __m512d value = _mm512_mask_blend_pd(useCosine, s, c);
    return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(value), _mm512_and_si512(flip, signBit)));
}

} // namespace YAvx512Math
} // namespace
