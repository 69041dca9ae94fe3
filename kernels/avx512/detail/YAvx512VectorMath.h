#pragma once

// The vector approximations of the AVX2 forms (kernels/avx2/detail/YVectorMathAvx2.h) on sixteen
// float lanes, step for step the same operations, so that every lane gets the AVX2 lanes' bits: the
// logarithm, the exponential for a reduction integer, the power, and the sine and cosine, whose
// overflow rule is decided for each half of eight lanes as an AVX2 step decides it. With the few
// lane helpers they are built on.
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

// The AVX2 form's vector sine or cosine on sixteen lanes. Its overflow rule (lanes whose octant
// does not fit: 0 and 1 when some such lane of the step is finite, NaN otherwise) is decided for
// each half of eight lanes, as an AVX2 step decides it.
template <bool Cosine>
YVECTOR512_INLINE __m512 VectorSinCos(__m512 x)
{
    const __m512 a = Abs(x);
    const __m512 octant = _mm512_mul_ps(a, Constant(1.27323949f));
    const __mmask16 beyond = Y_COMPARE(octant, Constant(16777216.0f), _CMP_NLT_UQ);
    const __m512i j = _mm512_mask_blend_epi32(
        beyond, _mm512_andnot_si512(Integers(1), _mm512_add_epi32(_mm512_cvttps_epi32(octant), Integers(1))),
        Integers(static_cast<int32_t>(0x80000000u)));
    const __m512 y = _mm512_cvtepi32_ps(j);
    __m512 r = _mm512_fmadd_ps(y, Constant(-0.78515625f), a);
    r = _mm512_fmadd_ps(y, Constant(-2.41875648e-4f), r);
    r = _mm512_fmadd_ps(y, Constant(-3.77489506e-8f), r);
    const __m512 z = _mm512_mul_ps(r, r);
    const __m512 zz = _mm512_mul_ps(z, z);
    __m512 s = _mm512_fmadd_ps(z, Constant(8.33216123e-3f), Constant(-0.166666552f));
    s = _mm512_fmadd_ps(zz, Constant(-1.95152956e-4f), s);
    __m512 sine = _mm512_fmadd_ps(s, _mm512_mul_ps(z, r), r);
    const __m512 c0 = _mm512_fmadd_ps(z, Constant(-0.5f), Constant(1.0f));
    __m512 c = _mm512_fmadd_ps(z, Constant(-1.38873165e-3f), Constant(4.16666456e-2f));
    c = _mm512_fmadd_ps(zz, Constant(2.44331568e-5f), c);
    __m512 cosine = _mm512_fmadd_ps(c, zz, c0);
    const __mmask16 out = _mm512_movepi32_mask(j);
    if (out != 0)
    {
        const __mmask16 finite = out & Y_COMPARE(a, Constant(__builtin_inff()), _CMP_LT_OQ);
        const __mmask16 toZero = static_cast<__mmask16>(((finite & 0x00ff) != 0 ? 0x00ff : 0) | ((finite & 0xff00) != 0 ? 0xff00 : 0));
        const __mmask16 toNan = out & static_cast<__mmask16>(~toZero);
        const __mmask16 toLimit = out & toZero;
        const __m512 nan = Constant(__builtin_nanf(""));
        sine = Select(toNan, nan, Select(toLimit, _mm512_setzero_ps(), sine));
        cosine = Select(toNan, nan, Select(toLimit, Constant(1.0f), cosine));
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

YVECTOR512_INLINE __m512 VectorSin(__m512 x)
{
    return VectorSinCos<false>(x);
}

YVECTOR512_INLINE __m512 VectorCos(__m512 x)
{
    return VectorSinCos<true>(x);
}

} // namespace YAvx512Math
} // namespace
