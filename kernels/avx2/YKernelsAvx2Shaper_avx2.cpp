// AVX2 forms of the wave shaper's block kernels. The plain kernels of every family, in their
// plain, folded and threshold variants, take eight samples a step while eight remain, then one
// step of four where four remain (on the low lanes of a register), then the last count mod 4
// samples one at a time; a pair of channels takes the record's fields once and eight samples of
// each channel a turn. The lanes: the products G = outputScale outputGain, k = inputScale
// (1 - threshold) and 1 - mix formed once per block; the
// threshold's knee fused, fma(S, outputScale, threshold); each family's lane formulas (the lane
// sine, its polynomial alone on the "Soft 1" steps whose every curve lane lies in its first
// octant, the cubic as fma(h, c, c + h), the parabola from fused t = fms(., inputScale, 1),
// the rational and rational-tangent quotients with their scales inside, the fused tanh and
// arctangent); quotients from the processor's 12-bit reciprocal estimate refined by one fused
// Newton step; the mix with its even-harmonic term in two fused steps, fma(mix, fma(m m, even, y),
// x (1 - mix)). The samples taken one at a time use the library's sine, tanh and arctangent, exact
// quotients and the mix fma(fma(m m, even, y - x), mix, x) (YShaperSingleSteps).
//
// The antialiased kernels take four samples a step in double precision: the antiderivatives with
// each product that meets a sum fused (FusedAntiderivatives), of the polynomial families as
// vectors, of the others lane by lane through the library's cosine, logarithm, hyperbolic cosine
// and arctangent, the quotients on the lanes; the output gain, the even-harmonic term and the mix
// in two fused steps, fma(fma(m m, even, g - x), mix, x).
//
// This file is built for AVX2. Its helpers have internal linkage and it calls other code through
// out-of-line functions only, so no inline function shared with the baseline files is ever emitted
// from here, where the linker could pick the AVX2 copy for a processor without it.

#include "kernels/detail/YKernelForms.h"
#include "kernels/shapers/YWaveShaper.h"
#include "kernels/shapers/detail/YShaperMath.h"
#include "kernels/shapers/detail/YShaperSingleSteps.h"

#include <immintrin.h>

namespace
{

using namespace YShaperMath;

#define Y_LANES_INLINE [[gnu::always_inline]] inline

Y_LANES_INLINE __m256 Constant(float v)
{
    return _mm256_set1_ps(v);
}

Y_LANES_INLINE __m256 Abs(__m256 v)
{
    return _mm256_andnot_ps(Constant(-0.0f), v);
}

// mask ? a : b, for masks of whole lanes.
Y_LANES_INLINE __m256 Select(__m256 mask, __m256 a, __m256 b)
{
    return _mm256_blendv_ps(b, a, mask);
}

// numerator / denominator by the 12-bit reciprocal estimate r and one Newton-Raphson step:
// q0 = n r, e = fma(q0, d, -n), q = fma(-r, e, q0).
Y_LANES_INLINE __m256 Divide(__m256 numerator, __m256 denominator)
{
    const __m256 r = _mm256_rcp_ps(denominator);
    const __m256 q0 = _mm256_mul_ps(numerator, r);
    return _mm256_fnmadd_ps(r, _mm256_fmsub_ps(q0, denominator, numerator), q0);
}

// tanh on eight lanes, fused: an odd polynomial in |z| up to 0.625; above it 1 - 2 / (1 + e^(2|z|)),
// the exponential from a degree-7 Taylor polynomial times 2^n and the quotient by the reciprocal
// estimate and one Newton step; 1 from |z| = 43.65 on (where e^(2|z|) leaves single precision).
// The sign of z; NaN stays NaN.
Y_LANES_INLINE __m256 VectorTanh(__m256 z)
{
    const __m256 signBit = Constant(-0.0f);
    const __m256 w = _mm256_andnot_ps(signBit, z);
    const __m256 one = Constant(1.0f);
    // Near zero.
    const __m256 q = _mm256_mul_ps(w, w);
    const __m256 q2 = _mm256_mul_ps(q, q);
    const __m256 p = _mm256_fmadd_ps(
        Constant(-0.0057049887254834175f), _mm256_mul_ps(q2, q2),
        _mm256_fmadd_ps(_mm256_fmadd_ps(Constant(0.0206390880048275f), q, Constant(-0.05373971536755562f)), q2,
                        _mm256_fmadd_ps(Constant(0.13331441581249237f), q, Constant(-0.3333328068256378f))));
    const __m256 small = _mm256_fmadd_ps(_mm256_mul_ps(w, q), p, w);
    // Above: e^(2w) = 2^n e^r.
    const __m256 twoW = _mm256_add_ps(w, w);
    const __m256 n = _mm256_round_ps(_mm256_mul_ps(w, Constant(2.885390043258667f)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256 r = _mm256_fmadd_ps(n, Constant(0.00021219444170128554f), _mm256_fnmadd_ps(n, Constant(0.693359375f), twoW));
    const __m256 r2 = _mm256_mul_ps(r, r);
    const __m256 r4 = _mm256_mul_ps(r2, r2);
    const __m256 series = _mm256_fmadd_ps(
        r2,
        _mm256_fmadd_ps(r4, _mm256_fmadd_ps(r, Constant(0.00019841270113829523f), Constant(0.0013888889225199819f)),
                        _mm256_fmadd_ps(r2, _mm256_fmadd_ps(r, Constant(0.008333333767950535f), Constant(0.0416666679084301f)),
                                        _mm256_fmadd_ps(r, Constant(0.1666666716337204f), Constant(0.5f)))),
        r);
    const __m256 power = _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_add_epi32(_mm256_cvtps_epi32(n), _mm256_set1_epi32(127)), 23));
    const __m256 denominator = _mm256_add_ps(one, _mm256_fmadd_ps(power, series, power));
    const __m256 rho = _mm256_rcp_ps(denominator);
    const __m256 q0 = _mm256_mul_ps(Constant(-2.0f), rho);
    const __m256 large = _mm256_add_ps(one, _mm256_fnmadd_ps(rho, _mm256_fmadd_ps(denominator, q0, Constant(2.0f)), q0));
    __m256 t = _mm256_blendv_ps(large, small, _mm256_cmp_ps(w, Constant(0.625f), _CMP_LE_OQ));
    t = _mm256_blendv_ps(t, one, _mm256_cmp_ps(twoW, Constant(87.3f), _CMP_GE_OQ));
    t = _mm256_or_ps(t, _mm256_and_ps(z, signBit));
    return _mm256_blendv_ps(t, z, _mm256_cmp_ps(z, z, _CMP_UNORD_Q));
}

// atan on eight lanes, fused: |z| reduced below tan(pi/8) by (|z| - 1) / (|z| + 1) plus pi/4 or by
// -1/|z| plus pi/2 (the quotients by the reciprocal estimate and one Newton step), then an odd
// polynomial. The sign of z; +-inf gives +-pi/2 and NaN stays NaN.
Y_LANES_INLINE __m256 VectorAtan(__m256 z)
{
    const __m256 signBit = Constant(-0.0f);
    const __m256 w = _mm256_andnot_ps(signBit, z);
    const __m256 one = Constant(1.0f);
    const __m256 upTo = _mm256_cmp_ps(w, Constant(2.4142136573791504f), _CMP_LE_OQ);
    const __m256 from = _mm256_cmp_ps(w, Constant(0.4142135679721832f), _CMP_GE_OQ);
    const __m256 numerator = _mm256_add_ps(_mm256_and_ps(upTo, w), _mm256_and_ps(from, Constant(-1.0f)));
    const __m256 denominator = _mm256_add_ps(_mm256_and_ps(upTo, one), _mm256_and_ps(from, w));
    const __m256 y = Divide(numerator, denominator);
    const __m256 offset = _mm256_blendv_ps(_mm256_and_ps(from, Constant(0.7853981852531433f)), Constant(1.5707963705062866f),
                                           _mm256_andnot_ps(upTo, from));
    const __m256 q = _mm256_mul_ps(y, y);
    const __m256 p = _mm256_fmadd_ps(_mm256_fmadd_ps(Constant(0.08053744584321976f), q, Constant(-0.13877685368061066f)),
                                     _mm256_mul_ps(q, q),
                                     _mm256_fmadd_ps(Constant(0.19977711141109467f), q, Constant(-0.3333294987678528f)));
    __m256 a = _mm256_add_ps(_mm256_fmadd_ps(_mm256_mul_ps(q, y), p, y), offset);
    a = _mm256_blendv_ps(a, Constant(1.5707963705062866f), _mm256_cmp_ps(w, Constant(__builtin_inff()), _CMP_EQ_OQ));
    a = _mm256_or_ps(a, _mm256_and_ps(z, signBit));
    return _mm256_blendv_ps(a, z, _mm256_cmp_ps(z, z, _CMP_UNORD_Q));
}

// The lane sine's polynomial of a reduced argument r: fma(fma(z z, -1.95152956e-4, fma(z,
// 8.33216123e-3, -0.166666552)), z r, r) with z = r r.
Y_LANES_INLINE __m256 SinePolynomial(__m256 r)
{
    const __m256 z = _mm256_mul_ps(r, r);
    __m256 s = _mm256_fmadd_ps(z, Constant(8.33216123e-3f), Constant(-0.166666552f));
    s = _mm256_fmadd_ps(_mm256_mul_ps(z, z), Constant(-1.95152956e-4f), s);
    return _mm256_fmadd_ps(s, _mm256_mul_ps(z, r), r);
}

// h 4/pi, the lane sine's octant before its truncation.
Y_LANES_INLINE __m256 OctantOf(__m256 h)
{
    return _mm256_mul_ps(h, Constant(1.27323949f));
}

// The lane sine of magnitudes h (h >= 0, or NaN without its sign bit, as k |x| is): the even octant
// j = (trunc(h 4/pi) + 1) with bit 0 cleared (-2^31 from 2^31 on and for NaN), h - j pi/4 with pi/4
// in three fused parts, the sine polynomial where bit 1 of j is clear, the cosine polynomial where
// it is set, the sign flipped by bit 2 of j. Lanes with a negative j give +0 when some such lane is
// finite, else NaN. The sine of a magnitude needs no sign of its own to clear or restore. Where
// 0 <= h 4/pi < 1, j is 0, the reduction leaves h as it is and the sine is SinePolynomial(h).
Y_LANES_INLINE __m256 LaneSineOfMagnitude(__m256 h)
{
    const __m256i j = _mm256_andnot_si256(_mm256_set1_epi32(1),
                                          _mm256_add_epi32(_mm256_cvttps_epi32(OctantOf(h)), _mm256_set1_epi32(1)));
    const __m256 y = _mm256_cvtepi32_ps(j);
    __m256 r = _mm256_fmadd_ps(y, Constant(-0.78515625f), h);
    r = _mm256_fmadd_ps(y, Constant(-2.41875648e-4f), r);
    r = _mm256_fmadd_ps(y, Constant(-3.77489506e-8f), r);
    __m256 sine = SinePolynomial(r);
    const __m256 z = _mm256_mul_ps(r, r);
    const __m256 zz = _mm256_mul_ps(z, z);
    const __m256 c0 = _mm256_fmadd_ps(z, Constant(-0.5f), Constant(1.0f));
    __m256 c = _mm256_fmadd_ps(z, Constant(-1.38873165e-3f), Constant(4.16666456e-2f));
    c = _mm256_fmadd_ps(zz, Constant(2.44331568e-5f), c);
    const __m256 cosine = _mm256_fmadd_ps(c, zz, c0);
    const __m256 out = _mm256_castsi256_ps(j);
    if (_mm256_movemask_ps(out) != 0)
    {
        const bool finite = _mm256_movemask_ps(_mm256_and_ps(out, _mm256_cmp_ps(h, Constant(__builtin_inff()), _CMP_LT_OQ))) != 0;
        sine = _mm256_blendv_ps(sine, finite ? _mm256_setzero_ps() : Constant(__builtin_nanf("")), out);
    }
    const __m256 second = _mm256_castsi256_ps(_mm256_slli_epi32(j, 30));
    const __m256 flip = _mm256_and_ps(_mm256_castsi256_ps(_mm256_slli_epi32(j, 29)), Constant(-0.0f));
    return _mm256_xor_ps(_mm256_blendv_ps(sine, cosine, second), flip);
}

// Whether the sign bit of every lane of mask is set.
Y_LANES_INLINE bool EveryLane(__m256 mask)
{
    return _mm256_testc_ps(mask, Constant(-0.0f)) != 0;
}

// Lanes whose magnitude a and octant o = h 4/pi both lie below 1: where h >= 0 (as the record's
// positive input scale makes it from the threshold on), the lane sine's first octant. A mask.
Y_LANES_INLINE __m256 Below1InTheFirstOctant(__m256 a, __m256 o)
{
    return _mm256_cmp_ps(_mm256_max_ps(a, o), Constant(1.0f), _CMP_LT_OQ);
}

// The curve S(h) of the families that apply their scales as the frame does (sine, cubic,
// hyperbolic tangent, arctangent) on eight lanes: the lane sine, fma(h, c, c + h) with
// c = -0.15 h h, and the approximations above.
template <int32_t F>
Y_LANES_INLINE __m256 CurveLanes(__m256 h)
{
    if constexpr (F == kSine)
        return LaneSineOfMagnitude(h);
    else if constexpr (F == kCubic)
    {
        const __m256 c = _mm256_mul_ps(_mm256_mul_ps(h, h), Constant(-0.15f));
        return _mm256_fmadd_ps(h, c, _mm256_add_ps(c, h));
    }
    else if constexpr (F == kTanh)
        return VectorTanh(h);
    else
    {
        static_assert(F == kArctangent);
        return VectorAtan(h);
    }
}

// The fold on every lane: n = trunc(t) (magnitudes of 2^31 and more, and NaN, give -2^31, an even
// number), f = t - floor(t), which is t's fraction wherever the fold is kept (t >= 0): 1 - f for
// odd n, else f.
Y_LANES_INLINE __m256 FoldLanes(__m256 t)
{
    const __m256i n = _mm256_cvttps_epi32(t);
    const __m256 f = _mm256_sub_ps(t, _mm256_floor_ps(t));
    const __m256i one = _mm256_set1_epi32(1);
    const __m256 odd = _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(n, one), one));
    return Select(odd, _mm256_sub_ps(Constant(1.0f), f), f);
}

// The record's fields on every lane, with the products formed once per block: G = outputScale
// outputGain, k = fma(-threshold, inputScale, inputScale) and 1 - threshold, 1 - mix.
struct Fields
{
    __m256 m_level;
    __m256 m_gain;
    __m256 m_scaleA;
    __m256 m_scaleB;
    __m256 m_threshold;
    __m256 m_foldScale;
    __m256 m_mix;
    __m256 m_dry;
    __m256 m_even;
    __m256 m_scaledGain;
    __m256 m_foldedScale;
    __m256 m_span;
    __m256 m_inputGain;
};

// The unsigned shaped value of the magnitudes a in a lane step of the family and variant. The
// frame's families: plain S(inputScale a) G up to 1, the level from there; folded S(inputScale
// fold(a)) G; with the threshold fma(S((a - threshold) inputScale), outputScale, threshold) times
// the gain up to 1 (the level from there, a times the gain below the threshold); with both,
// fma(S(fold((a - threshold) hardness) k), outputScale, threshold) times the gain, a below the
// threshold. The parabola forms t = fms(., inputScale, 1) and S from t t; the rational takes the
// gain or the threshold into its quotient by 1 + (inputScale t)^2; the rational tangent multiplies
// its scale into the numerator and adds the threshold unfused.
template <int32_t F, int32_t V>
Y_LANES_INLINE __m256 MagnitudeLanes(const Fields& k, __m256 a)
{
    const __m256 one = Constant(1.0f);
    const __m256 below1 = _mm256_cmp_ps(a, one, _CMP_LT_OQ);
    const __m256 belowThreshold = _mm256_cmp_ps(a, k.m_threshold, _CMP_LT_OQ);
    if constexpr (F == kParabola)
    {
        if constexpr (V == kPlain)
        {
            const __m256 t = _mm256_fmsub_ps(k.m_scaleA, a, one);
            return Select(below1, _mm256_fnmadd_ps(_mm256_mul_ps(t, t), k.m_scaledGain, k.m_scaledGain), k.m_level);
        }
        else if constexpr (V == kFolded)
        {
            const __m256 t = _mm256_fmsub_ps(FoldLanes(a), k.m_scaleA, one);
            return _mm256_mul_ps(_mm256_fnmadd_ps(t, t, one), k.m_scaledGain);
        }
        else
        {
            const __m256 e = V == kThreshold
                                 ? _mm256_sub_ps(a, k.m_threshold)
                                 : _mm256_mul_ps(FoldLanes(_mm256_mul_ps(_mm256_sub_ps(a, k.m_threshold), k.m_foldScale)), k.m_span);
            const __m256 t = _mm256_fmsub_ps(e, k.m_scaleA, one);
            const __m256 v = _mm256_fnmadd_ps(_mm256_fmsub_ps(t, t, one), k.m_scaleB, k.m_threshold);
            if constexpr (V == kThreshold)
                return Select(belowThreshold, _mm256_mul_ps(k.m_gain, a), Select(below1, _mm256_mul_ps(v, k.m_gain), k.m_level));
            else
                return _mm256_mul_ps(Select(belowThreshold, a, v), k.m_gain);
        }
    }
    else if constexpr (F == kRational)
    {
        const auto quotient = [&k](__m256 n, __m256 t) {
            const __m256 p = _mm256_mul_ps(k.m_scaleA, t);
            return Divide(n, _mm256_fmadd_ps(p, p, Constant(1.0f)));
        };
        if constexpr (V == kPlain)
            return Select(below1, quotient(_mm256_mul_ps(k.m_gain, a), a), k.m_level);
        else if constexpr (V == kFolded)
        {
            const __m256 u = FoldLanes(a);
            return quotient(_mm256_mul_ps(k.m_gain, u), u);
        }
        else if constexpr (V == kThreshold)
        {
            const __m256 t = _mm256_sub_ps(a, k.m_threshold);
            const __m256 v = _mm256_add_ps(quotient(t, t), k.m_threshold);
            return Select(belowThreshold, _mm256_mul_ps(k.m_gain, a), Select(below1, _mm256_mul_ps(v, k.m_gain), k.m_level));
        }
        else
        {
            const __m256 v = _mm256_mul_ps(FoldLanes(_mm256_mul_ps(_mm256_sub_ps(a, k.m_threshold), k.m_foldScale)), k.m_span);
            const __m256 b = _mm256_add_ps(quotient(v, v), k.m_threshold);
            return _mm256_mul_ps(Select(belowThreshold, a, b), k.m_gain);
        }
    }
    else if constexpr (F == kRationalTangent)
    {
        // (scale d) (d d + 27) / fma(d d, 9, 27).
        const auto quotient = [](__m256 d, __m256 scale) {
            const __m256 s = _mm256_mul_ps(d, d);
            const __m256 numerator = _mm256_mul_ps(_mm256_mul_ps(scale, d), _mm256_add_ps(s, Constant(27.0f)));
            return Divide(numerator, _mm256_fmadd_ps(s, Constant(9.0f), Constant(27.0f)));
        };
        if constexpr (V == kPlain)
            return Select(below1, quotient(_mm256_mul_ps(k.m_scaleA, a), k.m_scaledGain), k.m_level);
        else if constexpr (V == kFolded)
            return quotient(_mm256_mul_ps(k.m_scaleA, FoldLanes(a)), k.m_scaledGain);
        else if constexpr (V == kThreshold)
        {
            const __m256 v =
                _mm256_add_ps(quotient(_mm256_mul_ps(_mm256_sub_ps(a, k.m_threshold), k.m_scaleA), k.m_scaleB), k.m_threshold);
            return Select(belowThreshold, _mm256_mul_ps(a, k.m_gain), Select(below1, _mm256_mul_ps(v, k.m_gain), k.m_level));
        }
        else
        {
            const __m256 d = _mm256_mul_ps(FoldLanes(_mm256_mul_ps(_mm256_sub_ps(a, k.m_threshold), k.m_foldScale)), k.m_foldedScale);
            const __m256 v = _mm256_add_ps(quotient(d, k.m_scaleB), k.m_threshold);
            return _mm256_mul_ps(Select(belowThreshold, a, v), k.m_gain);
        }
    }
    else if constexpr (F == kSine && (V == kPlain || V == kThreshold))
    {
        // A step whose every lane takes the threshold's line or lies below 1 with its sine's
        // argument in the first octant (where the lane sine's octant is 0 and its reduction leaves
        // h as it is) takes the sine polynomial of h alone and no select of the level: the bits of
        // the whole road on less work.
        if constexpr (V == kPlain)
        {
            const __m256 h = _mm256_mul_ps(k.m_scaleA, a);
            if (EveryLane(Below1InTheFirstOctant(a, OctantOf(h))))
                return _mm256_mul_ps(SinePolynomial(h), k.m_scaledGain);
            return Select(below1, _mm256_mul_ps(LaneSineOfMagnitude(h), k.m_scaledGain), k.m_level);
        }
        else
        {
            const __m256 h = _mm256_mul_ps(_mm256_sub_ps(a, k.m_threshold), k.m_scaleA);
            const __m256 line = _mm256_mul_ps(a, k.m_gain);
            if (EveryLane(_mm256_or_ps(belowThreshold, Below1InTheFirstOctant(a, OctantOf(h)))))
                return Select(belowThreshold, line, _mm256_mul_ps(_mm256_fmadd_ps(SinePolynomial(h), k.m_scaleB, k.m_threshold), k.m_gain));
            const __m256 v = _mm256_fmadd_ps(LaneSineOfMagnitude(h), k.m_scaleB, k.m_threshold);
            return Select(belowThreshold, line, Select(below1, _mm256_mul_ps(v, k.m_gain), k.m_level));
        }
    }
    else
    {
        if constexpr (V == kPlain)
        {
            const __m256 curve = CurveLanes<F>(_mm256_mul_ps(k.m_scaleA, a));
            return Select(below1, _mm256_mul_ps(curve, k.m_scaledGain), k.m_level);
        }
        else if constexpr (V == kFolded)
            return _mm256_mul_ps(CurveLanes<F>(_mm256_mul_ps(k.m_scaleA, FoldLanes(a))), k.m_scaledGain);
        else if constexpr (V == kThreshold)
        {
            const __m256 curve = CurveLanes<F>(_mm256_mul_ps(_mm256_sub_ps(a, k.m_threshold), k.m_scaleA));
            const __m256 v = _mm256_fmadd_ps(curve, k.m_scaleB, k.m_threshold);
            return Select(belowThreshold, _mm256_mul_ps(a, k.m_gain), Select(below1, _mm256_mul_ps(v, k.m_gain), k.m_level));
        }
        else
        {
            const __m256 u = FoldLanes(_mm256_mul_ps(_mm256_sub_ps(a, k.m_threshold), k.m_foldScale));
            const __m256 curve = CurveLanes<F>(_mm256_mul_ps(u, k.m_foldedScale));
            const __m256 v = _mm256_fmadd_ps(curve, k.m_scaleB, k.m_threshold);
            return _mm256_mul_ps(Select(belowThreshold, a, v), k.m_gain);
        }
    }
}

// One lane step's outputs from its inputs x (times the input gain when the record applies one):
// the shaped value with the input's sign, then fma(mix, fma(m m, even, y), x (1 - mix)) with
// m = min(|y|, |y - x|) (fma(mix, y, x (1 - mix)) without the term), held to [-1, 1] when the
// record clamps. Always in the loop, as the curve in it: a call per step costs more than the step.
template <int32_t F, int32_t V, bool Even, bool Gain, bool Clamp>
Y_LANES_INLINE __m256 ShapeStep(const Fields& k, __m256 x)
{
    if constexpr (Gain)
        x = _mm256_mul_ps(x, k.m_inputGain);
    const __m256 magnitude = MagnitudeLanes<F, V>(k, Abs(x));
    const __m256 y = _mm256_xor_ps(magnitude, _mm256_and_ps(_mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_LT_OS), Constant(-0.0f)));
    __m256 wet = y;
    if constexpr (Even)
    {
        const __m256 m = _mm256_min_ps(Abs(y), Abs(_mm256_sub_ps(y, x)));
        wet = _mm256_fmadd_ps(_mm256_mul_ps(m, m), k.m_even, y);
    }
    const __m256 mixed = _mm256_fmadd_ps(k.m_mix, wet, _mm256_mul_ps(x, k.m_dry));
    if constexpr (!Clamp)
        return mixed;
    // NaN as 0, then at most 1, then at least -1, as the Clamp slot does.
    const __m256 finite = _mm256_and_ps(mixed, _mm256_cmp_ps(mixed, mixed, _CMP_ORD_Q));
    return _mm256_max_ps(_mm256_min_ps(finite, Constant(1.0f)), Constant(-1.0f));
}

// A channel's block: its input and its output (which may be the input).
struct ChannelBlock
{
    const float* m_input;
    float* m_output;
};

// The blocks of one or two channels, with the record's fields taken once: eight samples of each
// channel a turn while eight remain (the first channel's written before the second's are read),
// then each channel's one step of four where four remain (the register's other lanes hold 0,
// which no lane's result depends on) and its last count mod 4 samples one at a time. A clamping
// block gives the largest magnitude it wrote (0 otherwise): the samples it writes hold no NaN.
template <int32_t F, int32_t V, bool Even, bool Gain, bool Clamp>
float PlainBlocks(const YWaveShaper* s, const ChannelBlock* blocks, int32_t channels, int32_t frames)
{
    const Fields k{Constant(s->m_level),
                   Constant(s->m_outputGain),
                   Constant(s->m_scaleA),
                   Constant(s->m_scaleB),
                   Constant(s->m_threshold),
                   Constant(s->m_foldScale),
                   Constant(s->m_mix),
                   Constant(1.0f - s->m_mix),
                   Constant(s->m_evenHarmonics),
                   Constant(s->m_scaleB * s->m_outputGain),
                   Constant(std::fma(-s->m_threshold, s->m_scaleA, s->m_scaleA)),
                   Constant(1.0f - s->m_threshold),
                   Constant(s->m_inputGain)};
    __m256 peak = _mm256_setzero_ps();
    const auto written = [&peak](__m256 v) {
        if constexpr (Clamp)
            peak = _mm256_max_ps(peak, Abs(v));
        return v;
    };
    const float* in0 = blocks[0].m_input;
    float* out0 = blocks[0].m_output;
    int32_t i = 0;
    if (channels == 2)
    {
        const float* in1 = blocks[1].m_input;
        float* out1 = blocks[1].m_output;
        for (; i + 8 <= frames; i += 8)
        {
            _mm256_storeu_ps(out0 + i, written(ShapeStep<F, V, Even, Gain, Clamp>(k, _mm256_loadu_ps(in0 + i))));
            _mm256_storeu_ps(out1 + i, written(ShapeStep<F, V, Even, Gain, Clamp>(k, _mm256_loadu_ps(in1 + i))));
        }
    }
    else
        for (; i + 8 <= frames; i += 8)
            _mm256_storeu_ps(out0 + i, written(ShapeStep<F, V, Even, Gain, Clamp>(k, _mm256_loadu_ps(in0 + i))));
    float largest = 0.0f;
    if (i < frames)
    {
        const int32_t steps = i;
        for (int32_t c = 0; c < channels; ++c)
        {
            const float* input = blocks[c].m_input;
            float* output = blocks[c].m_output;
            i = steps;
            if (frames - i >= 4)
            {
                const __m256i four = _mm256_setr_epi32(-1, -1, -1, -1, 0, 0, 0, 0);
                const __m256 v = ShapeStep<F, V, Even, Gain, Clamp>(k, _mm256_maskload_ps(input + i, four));
                _mm256_maskstore_ps(output + i, four, v);
                // Only the four lanes written count.
                written(_mm256_and_ps(v, _mm256_castsi256_ps(four)));
                i += 4;
            }
            if (i < frames)
            {
                const YShaperSingleSteps::SampleFields one = YShaperSingleSteps::SampleFieldsOf(*s);
                for (; i < frames; ++i)
                {
                    output[i] = YShaperSingleSteps::ShapeSample<F, V, Even>(one, s, input[i]);
                    if constexpr (Clamp)
                    {
                        const float magnitude = __builtin_fabsf(output[i]);
                        largest = magnitude > largest ? magnitude : largest;
                    }
                }
            }
        }
    }
    if constexpr (!Clamp)
        return 0.0f;
    __m128 half = _mm_max_ps(_mm256_castps256_ps128(peak), _mm256_extractf128_ps(peak, 1));
    half = _mm_max_ps(half, _mm_movehl_ps(half, half));
    half = _mm_max_ss(half, _mm_shuffle_ps(half, half, 1));
    const float lanes = _mm_cvtss_f32(half);
    return lanes > largest ? lanes : largest;
}

// The blocks for the record's even-harmonic amount, input gain and clamp.
template <int32_t F, int32_t V>
float Blocks(const YWaveShaper* s, const ChannelBlock* blocks, int32_t channels, int32_t frames)
{
    if (frames <= 0)
        return 0.0f;
    const auto run = [&]<bool Even>() {
        if (s->m_applyInputGain)
            return s->m_clampOutput ? PlainBlocks<F, V, Even, true, true>(s, blocks, channels, frames)
                                    : PlainBlocks<F, V, Even, true, false>(s, blocks, channels, frames);
        return s->m_clampOutput ? PlainBlocks<F, V, Even, false, true>(s, blocks, channels, frames)
                                : PlainBlocks<F, V, Even, false, false>(s, blocks, channels, frames);
    };
    if (static_cast<double>(s->m_evenHarmonics) > 1e-8)
        return run.template operator()<true>();
    return run.template operator()<false>();
}

template <int32_t F, int32_t V>
void Kernel(const YWaveShaper* s, YShaperChannelState*, const float* input, float* output, int32_t frames)
{
    const ChannelBlock block{input, output};
    Blocks<F, V>(s, &block, 1, frames);
}

// Kernel<F, V> on two channels in one call, the record's fields taken once: each channel's samples
// with the bits Kernel gives them, and the largest magnitude written when the record clamps.
template <int32_t F, int32_t V>
float PairKernel(const YWaveShaper* s, const float* in0, const float* in1, float* out0, float* out1, int32_t frames)
{
    const ChannelBlock blocks[2] = {{in0, out0}, {in1, out1}};
    return Blocks<F, V>(s, blocks, 2, frames);
}

// The antiderivative of a family on four scaled inputs u of the inputs x: the polynomial families
// as vectors, each lane taking FusedAntiderivatives' operations in their order; the others lane by
// lane through it (the library's cosine, logarithm, hyperbolic cosine and arctangent).
template <int32_t F>
inline __m256d AntiderivativeLanes(__m256d u, __m256d x)
{
    const __m256d signBit = _mm256_set1_pd(-0.0);
    const __m256d au = _mm256_andnot_pd(signBit, u);
    const __m256d inside = _mm256_cmp_pd(_mm256_andnot_pd(signBit, x), _mm256_set1_pd(1.0), _CMP_LE_OQ);
    const __m256d q = _mm256_mul_pd(u, u);
    if constexpr (F == kCubic)
    {
        const __m256d p = _mm256_fmadd_pd(_mm256_set1_pd(-0.05), au, _mm256_fmadd_pd(_mm256_set1_pd(-0.0375), q, _mm256_set1_pd(0.5)));
        const __m256d line = _mm256_fmadd_pd(au, _mm256_set1_pd(0.7248232177119183), _mm256_set1_pd(-0.31394781631824953));
        return _mm256_blendv_pd(line, _mm256_mul_pd(p, q), inside);
    }
    else if constexpr (F == kParabola)
    {
        const __m256d in = _mm256_fmadd_pd(_mm256_mul_pd(au, _mm256_set1_pd(-0.3333333333333333)), q, q);
        const __m256d line = _mm256_add_pd(au, _mm256_set1_pd(-0.33333333333333326));
        return _mm256_blendv_pd(line, in, inside);
    }
    else
    {
        alignas(32) double lanes[4];
        alignas(32) double within[4];
        _mm256_store_pd(lanes, u);
        _mm256_store_pd(within, inside);
        for (int32_t j = 0; j < 4; ++j)
        {
            uint64_t bits;
            __builtin_memcpy(&bits, &within[j], sizeof(bits));
            lanes[j] = FusedAntiderivatives::Of<F>(lanes[j], bits != 0);
        }
        return _mm256_load_pd(lanes);
    }
}

// The antialiased kernel of a family: four samples a step, the antiderivative of each step's four
// scaled inputs at once and the difference quotients against the inputs one sample before them in
// double, then the output gain, the mix with the even-harmonic term in two fused steps and the
// clamp on four float lanes. Every lane takes the same operations as one sample taken alone, so a
// block split anywhere gives the same bits: an input held within 1e-10 of the one before gives the
// unit curve at the midpoint of the two, the shape's own value, as in every form. A step with a NaN input
// (which leaves the memory as it was) and the last one to three samples of a block are taken one at
// a time with the same operations as the lanes (FusedMixAntialiasedSamples).
template <int32_t F>
void AntialiasedKernel(const YWaveShaper* s, YShaperChannelState* state, const float* input, float* output, int32_t frames)
{
    if (frames <= 0)
        return;
    // The samples of a step with a NaN input, or of the block's end, one at a time.
    const auto samples = [&](YShaperChannelState& memory, int32_t at, int32_t count) {
        FusedMixAntialiasedSamples<F, FusedAntiderivatives>(s, memory.m_u, memory.m_f, memory.m_y, input + at, output + at, count);
    };
    const __m128 inputGain = _mm_set1_ps(s->m_applyInputGain ? s->m_inputGain : 1.0f);
    const bool applyGain = s->m_applyInputGain;
    const bool clamp = s->m_clampOutput;
    const __m128 gain = _mm_set1_ps(s->m_outputGain);
    const __m128 mix = _mm_set1_ps(s->m_mix);
    const __m128 even = _mm_set1_ps(s->m_evenHarmonics);
    const __m128 signBit = _mm_set1_ps(-0.0f);
    const __m256d scale = _mm256_set1_pd(kUnitScale[F]);
    const __m256d threshold = _mm256_set1_pd(1e-10);
    // The memory in lane 0 of a vector, the other lanes unused.
    __m256d u = _mm256_set1_pd(state->m_u);
    __m256d f = _mm256_set1_pd(state->m_f);
    double y = state->m_y;
    int32_t i = 0;
    for (; i + 4 <= frames; i += 4)
    {
        const __m128 x = applyGain ? _mm_mul_ps(_mm_loadu_ps(input + i), inputGain) : _mm_loadu_ps(input + i);
        const __m256d xd = _mm256_cvtps_pd(x);
        const __m256d un = _mm256_mul_pd(xd, scale);
        if (_mm256_movemask_pd(_mm256_cmp_pd(un, un, _CMP_UNORD_Q)) != 0)
        {
            YShaperChannelState memory{_mm256_cvtsd_f64(u), _mm256_cvtsd_f64(f), y};
            samples(memory, i, 4);
            u = _mm256_set1_pd(memory.m_u);
            f = _mm256_set1_pd(memory.m_f);
            y = memory.m_y;
            continue;
        }
        const __m256d fn = AntiderivativeLanes<F>(un, xd);
        // The inputs one sample before: the memory, then this step's first three.
        const __m256d uBefore = _mm256_blend_pd(_mm256_permute4x64_pd(un, 0x90), u, 0x1);
        const __m256d fBefore = _mm256_blend_pd(_mm256_permute4x64_pd(fn, 0x90), f, 0x1);
        const __m256d du = _mm256_sub_pd(un, uBefore);
        __m256d q = _mm256_div_pd(_mm256_sub_pd(fn, fBefore), du);
        const int held = _mm256_movemask_pd(
            _mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), du), threshold, _CMP_NGT_UQ));
        if (held != 0)
        {
            alignas(32) double lanes[4];
            alignas(32) double now[4];
            alignas(32) double before[4];
            _mm256_store_pd(lanes, q);
            _mm256_store_pd(now, un);
            _mm256_store_pd(before, uBefore);
            for (int32_t j = 0; j < 4; ++j)
                if ((held >> j) & 1)
                    lanes[j] = UnitCurve<F>(0.5 * (now[j] + before[j]));
            q = _mm256_load_pd(lanes);
        }
        // fma(fma(m m, e, g - x), mix, x) with g the quotient as float times the gain and
        // m = min(|g|, |g - x|) (the smaller of the two that is not NaN, as fmin picks).
        const __m128 g = _mm_mul_ps(_mm256_cvtpd_ps(q), gain);
        const __m128 diff = _mm_sub_ps(g, x);
        const __m128 m = _mm_min_ps(_mm_andnot_ps(signBit, diff), _mm_andnot_ps(signBit, g));
        __m128 out = _mm_fmadd_ps(_mm_fmadd_ps(_mm_mul_ps(m, m), even, diff), mix, x);
        if (clamp)
        {
            // NaN as 0, then at most 1, then at least -1, as the Clamp slot does.
            out = _mm_and_ps(out, _mm_cmpord_ps(out, out));
            out = _mm_max_ps(_mm_min_ps(out, _mm_set1_ps(1.0f)), _mm_set1_ps(-1.0f));
        }
        _mm_storeu_ps(output + i, out);
        u = _mm256_permute4x64_pd(un, 0xFF);
        f = _mm256_permute4x64_pd(fn, 0xFF);
        y = _mm256_cvtsd_f64(_mm256_permute4x64_pd(q, 0xFF));
    }
    state->m_u = _mm256_cvtsd_f64(u);
    state->m_f = _mm256_cvtsd_f64(f);
    state->m_y = y;
    if (i < frames)
        samples(*state, i, frames - i);
}

#define Y_SHAPER_ROW(F) {&Kernel<F, kPlain>, &Kernel<F, kFolded>, &Kernel<F, kThreshold>, &Kernel<F, kThresholdFolded>}

// Every family without the antialiased variant.
constexpr YShaperBlockKernel kKernels[kFamilyCount][kVariantCount - 1] = {
    Y_SHAPER_ROW(kSine),  Y_SHAPER_ROW(kCubic),           Y_SHAPER_ROW(kParabola),  Y_SHAPER_ROW(kRational),
    Y_SHAPER_ROW(kTanh), Y_SHAPER_ROW(kRationalTangent), Y_SHAPER_ROW(kArctangent)};

#undef Y_SHAPER_ROW

#define Y_SHAPER_PAIR_ROW(F) {&PairKernel<F, kPlain>, &PairKernel<F, kFolded>, &PairKernel<F, kThreshold>, &PairKernel<F, kThresholdFolded>}

constexpr YShaperPairKernel kPairKernels[kFamilyCount][kVariantCount - 1] = {
    Y_SHAPER_PAIR_ROW(kSine),  Y_SHAPER_PAIR_ROW(kCubic),           Y_SHAPER_PAIR_ROW(kParabola),  Y_SHAPER_PAIR_ROW(kRational),
    Y_SHAPER_PAIR_ROW(kTanh), Y_SHAPER_PAIR_ROW(kRationalTangent), Y_SHAPER_PAIR_ROW(kArctangent)};

#undef Y_SHAPER_PAIR_ROW

constexpr YShaperBlockKernel kAntialiasedKernels[kFamilyCount] = {
    &AntialiasedKernel<kSine>, &AntialiasedKernel<kCubic>,           &AntialiasedKernel<kParabola>,
    &AntialiasedKernel<kRational>, &AntialiasedKernel<kTanh>, &AntialiasedKernel<kRationalTangent>,
    &AntialiasedKernel<kArctangent>};

} // namespace

namespace YKernelsAvx2
{

YShaperBlockKernel SelectShaperKernel(bool antialiased, bool thresholdActive, bool folder, int32_t type)
{
    if (static_cast<uint32_t>(type) > 8u)
        return nullptr;
    // The folder types 7 and 8 take the cubic and arctangent families (the shared table is read,
    // its lookup function not called: an inline function emitted in this file could serve the
    // baseline's callers).
    if (antialiased)
        return kAntialiasedKernels[kFamilyOfType[type]];
    return kKernels[kFamilyOfType[type]][thresholdActive ? (folder ? kThresholdFolded : kThreshold) : (folder ? kFolded : kPlain)];
}

YShaperPairKernel SelectShaperPairKernel(bool thresholdActive, bool folder, int32_t type)
{
    if (static_cast<uint32_t>(type) > 8u)
        return nullptr;
    return kPairKernels[kFamilyOfType[type]][thresholdActive ? (folder ? kThresholdFolded : kThreshold)
                                                             : (folder ? kFolded : kPlain)];
}

} // namespace YKernelsAvx2
