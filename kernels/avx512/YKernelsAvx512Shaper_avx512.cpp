// AVX-512 forms of the wave shaper's block kernels. The plain kernels of every family, in their
// plain, folded and threshold variants, take sixteen samples a step while sixteen remain, then one
// step of eight and one of four where that many remain, with the tests and blends on lane masks,
// then the last count mod 4 samples one at a time. They do this column's own arithmetic: the
// products G = outputScale outputGain, k = inputScale (1 - threshold) and 1 - mix formed once per
// block; the threshold's knee fused, fma(S, outputScale, threshold); each family's own lane
// formulas (the lane sine ApproxSin, the cubic as fma(h, c, c + h), the parabola from fused
// t = fms(., inputScale, 1), the rational and rational-tangent quotients with their scales inside,
// the fused tanh and arctangent); quotients from the processor's reciprocal estimate, 14 bits in
// the sixteen-lane steps, 12 bits in the eight- and four-lane ones, refined by one fused Newton
// step; the mix with its even-harmonic term in two fused steps, fma(mix, fma(m m, even, y),
// x (1 - mix)). The samples taken one at a time use the library's sine, tanh and arctangent, exact
// quotients and the mix fma(fma(m m, even, y - x), mix, x) (YShaperSingleSteps). The native and the
// emulated column give the same bits but where a sixteen-lane quotient takes the 14-bit estimate,
// whose low bits are the processor's.
//
// The antialiased kernels of the cubic, parabola, hyperbolic tangent, rational tangent and
// arctangent families take eight samples a step in double precision: the antiderivatives, each
// product that meets a sum fused, of the polynomial families as vectors, of the others lane by lane
// through the library, the difference quotients against the inputs one sample before, a held input
// (within 1e-10 of the one before) taking the unit curve at the midpoint of the two, then the gain,
// the even-harmonic term and the mix in two fused steps, fma(fma(m m, even, g - x), mix, x), and the
// clamp on eight float lanes; a step with a NaN input and the last seven or fewer samples take the
// same operations one sample at a time.
// The sine and rational families keep their AVX2 antialiased kernels, whose every lane calls the
// library anyway.
//
// Only the kernel table and the tests' emulated column call in here; the helpers have internal
// linkage and the other forms are reached through out-of-line functions only.

#include "kernels/avx512/detail/YAvx512VectorMath.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/shapers/YWaveShaper.h"
#include "kernels/shapers/detail/YShaperMath.h"
#include "kernels/shapers/detail/YShaperSingleSteps.h"

#include <cmath>
#include <cstring>

namespace
{

using namespace YShaperMath;

// Lane 0 of eight doubles.
[[gnu::always_inline]] inline double FirstLane(__m512d v)
{
    return _mm_cvtsd_f64(_mm512_castpd512_pd128(v));
}
using YAvx512Math::Abs;
using YAvx512Math::Constant;
using YAvx512Math::Select;
using YAvx512Math::SignBit;

#define Y_LANES_INLINE [[gnu::always_inline]] inline

// The processor's reciprocal estimates: the 14-bit one in the sixteen-lane steps, the 12-bit one
// (taken on the register's halves) in the eight- and four-lane steps.
template <bool Wide>
Y_LANES_INLINE __m512 Reciprocal(__m512 d)
{
    if constexpr (Wide)
        return _mm512_rcp14_ps(d);
    else
    {
        const __m256 low = _mm256_rcp_ps(_mm512_castps512_ps256(d));
        const __m256 high = _mm256_rcp_ps(_mm512_extractf32x8_ps(d, 1));
        return _mm512_insertf32x8(_mm512_castps256_ps512(low), high, 1);
    }
}

// numerator / denominator by the estimate r and one Newton-Raphson step: q0 = n r,
// e = fma(d, q0, -n), q = fma(-e, r, q0).
template <bool Wide>
Y_LANES_INLINE __m512 Divide(__m512 numerator, __m512 denominator)
{
    const __m512 r = Reciprocal<Wide>(denominator);
    const __m512 q0 = _mm512_mul_ps(numerator, r);
    return _mm512_fnmadd_ps(_mm512_fmsub_ps(denominator, q0, numerator), r, q0);
}

// tanh: up to |z| = 0.625 the odd polynomial w + w^3 P(w^2), P's halves fused on w^2, w^4 and w^8;
// above it 1 - 2 / (1 + e^(2w)), e^(2w) = 2^n (1 + p) with p the Taylor polynomial of e^r - 1 and
// the quotient by the estimate and one Newton step; 1 from 2|z| = 87.3 (and beyond 44.4) on; the
// sign of z; NaN stays NaN.
template <bool Wide>
Y_LANES_INLINE __m512 VectorTanh(__m512 z)
{
    const __m512 w = Abs(z);
    const __m512 one = Constant(1.0f);
    const __m512 w2 = _mm512_mul_ps(w, w);
    const __m512 w4 = _mm512_mul_ps(w2, w2);
    const __m512 w8 = _mm512_mul_ps(w4, w4);
    __m512 lo = _mm512_fmadd_ps(Constant(0.13331441581249237f), w2, Constant(-0.3333328068256378f));
    lo = _mm512_fmadd_ps(w8, Constant(-0.0057049887254834175f), lo);
    const __m512 hi = _mm512_fmadd_ps(Constant(0.0206390880048275f), w2, Constant(-0.05373971536755562f));
    const __m512 small = _mm512_fmadd_ps(_mm512_mul_ps(w, w2), _mm512_fmadd_ps(hi, w4, lo), w);
    const __m512 twoW = _mm512_add_ps(w, w);
    const __m512 n = YAvx512Math::Nearest(_mm512_mul_ps(w, Constant(2.885390043258667f)));
    __m512 r = _mm512_fmadd_ps(n, Constant(-0.693359375f), twoW);
    r = _mm512_fmadd_ps(n, Constant(0.00021219444170128554f), r);
    const __m512 r2 = _mm512_mul_ps(r, r);
    const __m512 r4 = _mm512_mul_ps(r2, r2);
    const __m512 p1 = _mm512_fmadd_ps(Constant(0.1666666716337204f), r, Constant(0.5f));
    __m512 p2 = _mm512_fmadd_ps(Constant(0.00019841270113829523f), r, Constant(0.0013888889225199819f));
    p2 = _mm512_fmadd_ps(p2, r4, p1);
    __m512 p3 = _mm512_fmadd_ps(Constant(0.008333333767950535f), r, Constant(0.0416666679084301f));
    p3 = _mm512_fmadd_ps(p3, r2, p2);
    const __m512 p = _mm512_fmadd_ps(p3, r2, r);
    // 2^n: n + 2^23 + 127 holds n + 127 in its low mantissa bits, which the shift moves into the
    // exponent (n from -126 to 127; the lanes beyond are replaced below).
    const __m512 power = _mm512_castsi512_ps(_mm512_slli_epi32(_mm512_castps_si512(_mm512_add_ps(n, Constant(8388735.0f))), 23));
    const __m512 denominator = _mm512_add_ps(_mm512_fmadd_ps(p, power, power), one);
    const __m512 rho = Reciprocal<Wide>(denominator);
    const __m512 q0 = _mm512_mul_ps(rho, Constant(-2.0f));
    const __m512 large = _mm512_add_ps(_mm512_fnmadd_ps(_mm512_fmadd_ps(denominator, q0, Constant(2.0f)), rho, q0), one);
    __m512 t = Select(_mm512_cmp_ps_mask(w, Constant(0.625f), _CMP_LE_OQ), small, large);
    t = Select(_mm512_cmp_ps_mask(twoW, Constant(87.3f), _CMP_GE_OQ), one, t);
    t = Select(_mm512_cmp_ps_mask(w, Constant(44.4f), _CMP_GT_OQ), one, t);
    t = _mm512_xor_ps(t, _mm512_and_ps(z, SignBit()));
    return Select(_mm512_cmp_ps_mask(z, z, _CMP_UNORD_Q), z, t);
}

// atan: |z| reduced below tan(pi/8) by (|z| - 1) / (|z| + 1) plus pi/4 or by -1/|z| plus pi/2, the
// quotients by the estimate and one Newton step, then an odd polynomial; the sign of z; +-inf
// gives +-pi/2 and NaN stays NaN.
template <bool Wide>
Y_LANES_INLINE __m512 VectorAtan(__m512 z)
{
    const __m512 w = Abs(z);
    const __mmask16 upTo = _mm512_cmp_ps_mask(w, Constant(2.4142136573791504f), _CMP_LE_OQ);
    const __mmask16 from = _mm512_cmp_ps_mask(w, Constant(0.4142135679721832f), _CMP_GE_OQ);
    const __m512 numerator = _mm512_add_ps(_mm512_maskz_mov_ps(from, Constant(-1.0f)), _mm512_maskz_mov_ps(upTo, w));
    const __m512 denominator = _mm512_add_ps(_mm512_maskz_mov_ps(from, w), _mm512_maskz_mov_ps(upTo, Constant(1.0f)));
    const __m512 y = Divide<Wide>(numerator, denominator);
    const __m512 offset = Select(static_cast<__mmask16>(~upTo & from), Constant(1.5707963705062866f),
                                 _mm512_maskz_mov_ps(from, Constant(0.7853981852531433f)));
    const __m512 q = _mm512_mul_ps(y, y);
    const __m512 p = _mm512_fmadd_ps(_mm512_fmadd_ps(Constant(0.08053744584321976f), q, Constant(-0.13877685368061066f)),
                                     _mm512_mul_ps(q, q),
                                     _mm512_fmadd_ps(Constant(0.19977711141109467f), q, Constant(-0.3333294987678528f)));
    __m512 a = _mm512_add_ps(_mm512_fmadd_ps(_mm512_mul_ps(q, y), p, y), offset);
    a = Select(_mm512_cmp_ps_mask(w, Constant(__builtin_inff()), _CMP_EQ_OQ), Constant(1.5707963705062866f), a);
    a = _mm512_xor_ps(a, _mm512_and_ps(z, SignBit()));
    return Select(_mm512_cmp_ps_mask(z, z, _CMP_UNORD_Q), z, a);
}

// The curve S(h) of the families that apply their scales as the frame does (sine, cubic, hyperbolic
// tangent, arctangent), in the lane form: the lane sine, fma(h, c, c + h) with c = -0.15 h h, and
// the approximations above.
template <int32_t F, bool Wide>
Y_LANES_INLINE __m512 CurveLanes(__m512 h)
{
    if constexpr (F == kSine)
        return YAvx512Math::ApproxSin(h);
    else if constexpr (F == kCubic)
    {
        const __m512 c = _mm512_mul_ps(_mm512_mul_ps(h, h), Constant(-0.15f));
        return _mm512_fmadd_ps(h, c, _mm512_add_ps(c, h));
    }
    else if constexpr (F == kTanh)
        return VectorTanh<Wide>(h);
    else
    {
        static_assert(F == kArctangent);
        return VectorAtan<Wide>(h);
    }
}

// The fold on every lane: n = trunc(t) (magnitudes of 2^31 and more, and NaN, give -2^31, an even
// number), f = t - floor(t), which is t's fraction wherever the fold is kept (t >= 0): 1 - f for
// odd n, else f. Every magnitude of 2^24 and more folds to 0; inf and NaN to NaN.
Y_LANES_INLINE __m512 FoldLanes(__m512 t)
{
    const __m512i n = _mm512_cvttps_epi32(t);
    const __m512 f = _mm512_sub_ps(t, _mm512_floor_ps(t));
    const __m512i one = _mm512_set1_epi32(1);
    const __mmask16 odd = _mm512_cmpeq_epi32_mask(_mm512_and_si512(n, one), one);
    return Select(odd, _mm512_sub_ps(Constant(1.0f), f), f);
}

// The block's copy of the record's fields on every lane, with the products formed once per block:
// G = outputScale outputGain, k = fma(-threshold, inputScale, inputScale) and 1 - threshold, 1 - mix;
// the input gain and the clamp.
struct Fields
{
    __m512 m_level;
    __m512 m_gain;
    __m512 m_scaleA;
    __m512 m_scaleB;
    __m512 m_threshold;
    __m512 m_foldScale;
    __m512 m_mix;
    __m512 m_dry;
    __m512 m_even;
    __m512 m_scaledGain;
    __m512 m_foldedScale;
    __m512 m_span;
    __m512 m_inputGain;
    bool m_applyInputGain;
    bool m_clamp;
};

// The unsigned shaped value of the magnitudes a in a lane step of the family and variant. The
// frame's families: plain S(inputScale a) G up to 1, the level from there; folded S(inputScale
// fold(a)) G; with the threshold fma(S((a - threshold) inputScale), outputScale, threshold) times
// the gain up to 1 (the level from there, a times the gain below the threshold); with both,
// fma(S(fold((a - threshold) hardness) k), outputScale, threshold) times the gain, a below the
// threshold. The parabola forms t = fms(., inputScale, 1) and S from t t; the rational takes the
// gain or the threshold into its quotient by 1 + (inputScale t)^2; the rational tangent multiplies
// its scale into the numerator and adds the threshold unfused.
template <int32_t F, int32_t V, bool Wide>
Y_LANES_INLINE __m512 MagnitudeLanes(const Fields& k, __m512 a)
{
    const __m512 one = Constant(1.0f);
    const __mmask16 below1 = _mm512_cmp_ps_mask(a, one, _CMP_LT_OQ);
    const __mmask16 belowThreshold = _mm512_cmp_ps_mask(a, k.m_threshold, _CMP_LT_OQ);
    if constexpr (F == kParabola)
    {
        if constexpr (V == kPlain)
        {
            const __m512 t = _mm512_fmsub_ps(k.m_scaleA, a, one);
            return Select(below1, _mm512_fnmadd_ps(_mm512_mul_ps(t, t), k.m_scaledGain, k.m_scaledGain), k.m_level);
        }
        else if constexpr (V == kFolded)
        {
            const __m512 t = _mm512_fmsub_ps(FoldLanes(a), k.m_scaleA, one);
            if constexpr (Wide)
                return _mm512_fnmadd_ps(_mm512_mul_ps(t, t), k.m_scaledGain, k.m_scaledGain);
            else
                return _mm512_mul_ps(_mm512_fnmadd_ps(t, t, one), k.m_scaledGain);
        }
        else
        {
            const __m512 e = V == kThreshold
                                 ? _mm512_sub_ps(a, k.m_threshold)
                                 : _mm512_mul_ps(FoldLanes(_mm512_mul_ps(_mm512_sub_ps(a, k.m_threshold), k.m_foldScale)), k.m_span);
            const __m512 t = _mm512_fmsub_ps(e, k.m_scaleA, one);
            const __m512 v = _mm512_fnmadd_ps(_mm512_fmsub_ps(t, t, one), k.m_scaleB, k.m_threshold);
            if constexpr (V == kThreshold)
                return Select(belowThreshold, _mm512_mul_ps(k.m_gain, a),
                              Select(below1, _mm512_mul_ps(v, k.m_gain), k.m_level));
            else
                return _mm512_mul_ps(Select(belowThreshold, a, v), k.m_gain);
        }
    }
    else if constexpr (F == kRational)
    {
        const auto quotient = [&k](__m512 n, __m512 t) {
            const __m512 p = _mm512_mul_ps(k.m_scaleA, t);
            return Divide<Wide>(n, _mm512_fmadd_ps(p, p, Constant(1.0f)));
        };
        if constexpr (V == kPlain)
            return Select(below1, quotient(_mm512_mul_ps(k.m_gain, a), a), k.m_level);
        else if constexpr (V == kFolded)
        {
            const __m512 u = FoldLanes(a);
            return quotient(_mm512_mul_ps(k.m_gain, u), u);
        }
        else if constexpr (V == kThreshold)
        {
            const __m512 t = _mm512_sub_ps(a, k.m_threshold);
            const __m512 v = _mm512_add_ps(quotient(t, t), k.m_threshold);
            return Select(belowThreshold, _mm512_mul_ps(k.m_gain, a), Select(below1, _mm512_mul_ps(v, k.m_gain), k.m_level));
        }
        else
        {
            const __m512 v =
                _mm512_mul_ps(FoldLanes(_mm512_mul_ps(_mm512_sub_ps(a, k.m_threshold), k.m_foldScale)), k.m_span);
            const __m512 b = _mm512_add_ps(quotient(v, v), k.m_threshold);
            return _mm512_mul_ps(Select(belowThreshold, a, b), k.m_gain);
        }
    }
    else if constexpr (F == kRationalTangent)
    {
        // (scale d) (d d + 27) / fma(d d, 9, 27).
        const auto quotient = [](__m512 d, __m512 scale) {
            const __m512 s = _mm512_mul_ps(d, d);
            const __m512 numerator = _mm512_mul_ps(_mm512_mul_ps(scale, d), _mm512_add_ps(s, Constant(27.0f)));
            return Divide<Wide>(numerator, _mm512_fmadd_ps(s, Constant(9.0f), Constant(27.0f)));
        };
        if constexpr (V == kPlain)
            return Select(below1, quotient(_mm512_mul_ps(k.m_scaleA, a), k.m_scaledGain), k.m_level);
        else if constexpr (V == kFolded)
            return quotient(_mm512_mul_ps(k.m_scaleA, FoldLanes(a)), k.m_scaledGain);
        else if constexpr (V == kThreshold)
        {
            const __m512 v =
                _mm512_add_ps(quotient(_mm512_mul_ps(_mm512_sub_ps(a, k.m_threshold), k.m_scaleA), k.m_scaleB), k.m_threshold);
            return Select(belowThreshold, _mm512_mul_ps(a, k.m_gain), Select(below1, _mm512_mul_ps(v, k.m_gain), k.m_level));
        }
        else
        {
            const __m512 d =
                _mm512_mul_ps(FoldLanes(_mm512_mul_ps(_mm512_sub_ps(a, k.m_threshold), k.m_foldScale)), k.m_foldedScale);
            const __m512 v = _mm512_add_ps(quotient(d, k.m_scaleB), k.m_threshold);
            return _mm512_mul_ps(Select(belowThreshold, a, v), k.m_gain);
        }
    }
    else
    {
        if constexpr (V == kPlain)
        {
            const __m512 curve = CurveLanes<F, Wide>(_mm512_mul_ps(k.m_scaleA, a));
            return Select(below1, _mm512_mul_ps(curve, k.m_scaledGain), k.m_level);
        }
        else if constexpr (V == kFolded)
        {
            const __m512 curve = CurveLanes<F, Wide>(_mm512_mul_ps(k.m_scaleA, FoldLanes(a)));
            return _mm512_mul_ps(curve, k.m_scaledGain);
        }
        else if constexpr (V == kThreshold)
        {
            const __m512 curve = CurveLanes<F, Wide>(_mm512_mul_ps(_mm512_sub_ps(a, k.m_threshold), k.m_scaleA));
            const __m512 v = _mm512_fmadd_ps(curve, k.m_scaleB, k.m_threshold);
            return Select(belowThreshold, _mm512_mul_ps(a, k.m_gain), Select(below1, _mm512_mul_ps(v, k.m_gain), k.m_level));
        }
        else
        {
            const __m512 u = FoldLanes(_mm512_mul_ps(_mm512_sub_ps(a, k.m_threshold), k.m_foldScale));
            const __m512 curve = CurveLanes<F, Wide>(_mm512_mul_ps(u, k.m_foldedScale));
            const __m512 v = _mm512_fmadd_ps(curve, k.m_scaleB, k.m_threshold);
            return _mm512_mul_ps(Select(belowThreshold, a, v), k.m_gain);
        }
    }
}

// One lane step's outputs from its inputs x (times the input gain when the record applies one):
// the shaped value with the input's sign, then fma(mix, fma(m m, even, y), x (1 - mix)) with
// m = min(|y|, |y - x|) (fma(mix, y, x (1 - mix)) without the term), held to [-1, 1] when the
// record clamps.
template <int32_t F, int32_t V, bool Even, bool Wide>
Y_LANES_INLINE __m512 ShapeStep(const Fields& k, __m512 x)
{
    if (k.m_applyInputGain)
        x = _mm512_mul_ps(x, k.m_inputGain);
    const __m512 magnitude = MagnitudeLanes<F, V, Wide>(k, Abs(x));
    const __m512 y = Select(_mm512_cmp_ps_mask(x, _mm512_setzero_ps(), _CMP_LT_OS), YAvx512Math::FlipSign(magnitude),
                            magnitude);
    __m512 wet = y;
    if constexpr (Even)
    {
        const __m512 m = _mm512_min_ps(Abs(y), Abs(_mm512_sub_ps(y, x)));
        wet = _mm512_fmadd_ps(_mm512_mul_ps(m, m), k.m_even, y);
    }
    const __m512 mixed = _mm512_fmadd_ps(k.m_mix, wet, _mm512_mul_ps(x, k.m_dry));
    if (!k.m_clamp)
        return mixed;
    // NaN as 0, then at most 1, then at least -1, as the Clamp slot does.
    const __m512 finite = _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(mixed, mixed, _CMP_ORD_Q), mixed);
    return _mm512_max_ps(_mm512_min_ps(finite, Constant(1.0f)), Constant(-1.0f));
}

// A block on the copy of the record's fields taken at the kernel's entry: sixteen samples a step
// while sixteen remain, then one step of eight and one of four where that many remain (on the low
// lanes of a register), then the last count mod 4 samples one at a time.
template <int32_t F, int32_t V, bool Even>
void PlainBlock(const YShaperSingleSteps::SampleFields& block, const float* input, float* output, int32_t frames)
{
    const Fields k{Constant(block.m_level),
                   Constant(block.m_gain),
                   Constant(block.m_scaleA),
                   Constant(block.m_scaleB),
                   Constant(block.m_threshold),
                   Constant(block.m_foldScale),
                   Constant(block.m_mix),
                   Constant(1.0f - block.m_mix),
                   Constant(block.m_even),
                   Constant(block.m_scaleB * block.m_gain),
                   Constant(std::fma(-block.m_threshold, block.m_scaleA, block.m_scaleA)),
                   Constant(block.m_span),
                   Constant(block.m_inputGain),
                   block.m_applyInputGain,
                   block.m_clamp};
    int32_t i = 0;
    for (; i + 16 <= frames; i += 16)
    {
        const __m512 step = ShapeStep<F, V, Even, true>(k, _mm512_loadu_ps(input + i));
        _mm512_storeu_ps(output + i, step);
    }
    constexpr int32_t kNarrowSteps[2] = {8, 4};
    for (const int32_t lanes : kNarrowSteps)
        if (frames - i >= lanes)
        {
            // The register's other lanes hold 0, which no lane's result depends on.
            alignas(64) float lane[16] = {};
            std::memcpy(lane, input + i, sizeof(float) * static_cast<size_t>(lanes));
            const __m512 step = ShapeStep<F, V, Even, false>(k, _mm512_load_ps(lane));
            _mm512_store_ps(lane, step);
            std::memcpy(output + i, lane, sizeof(float) * static_cast<size_t>(lanes));
            i += lanes;
        }
    for (; i < frames; ++i)
        output[i] = YShaperSingleSteps::ShapeSample<F, V, Even>(block, input[i]);
}

// A plain kernel: one copy of the record's fields taken at entry, so that a change of the record
// during the block reaches only later blocks; the loop with the even-harmonic term where its
// weight, widened to double, exceeds 1e-8 (not for NaN).
template <int32_t F, int32_t V>
void Kernel(const YWaveShaper* s, YShaperChannelState*, const float* input, float* output, int32_t frames)
{
    if (frames <= 0)
        return;
    const YShaperSingleSteps::SampleFields block = YShaperSingleSteps::SampleFieldsOf(*s);
    if (static_cast<double>(block.m_even) > 1e-8)
        PlainBlock<F, V, true>(block, input, output, frames);
    else
        PlainBlock<F, V, false>(block, input, output, frames);
}

// The antiderivative of a family on eight scaled inputs u of the inputs x: the polynomial families
// as vectors, each lane taking FusedAntiderivatives' operations in their order; the others lane by
// lane through it.
template <int32_t F>
Y_LANES_INLINE __m512d AntiderivativeLanes(__m512d u, __m512d x)
{
    const __m512d signBit = _mm512_set1_pd(-0.0);
    const __m512d au = _mm512_andnot_pd(signBit, u);
    const __mmask8 inside = _mm512_cmp_pd_mask(_mm512_andnot_pd(signBit, x), _mm512_set1_pd(1.0), _CMP_LE_OQ);
    const __m512d q = _mm512_mul_pd(u, u);
    if constexpr (F == kCubic)
    {
        const __m512d curve = _mm512_fmadd_pd(au, _mm512_set1_pd(-0.05),
                                              _mm512_fmadd_pd(q, _mm512_set1_pd(-0.0375), _mm512_set1_pd(0.5)));
        const __m512d line = _mm512_fmadd_pd(au, _mm512_set1_pd(0.7248232177119183), _mm512_set1_pd(-0.31394781631824953));
        return _mm512_mask_blend_pd(inside, line, _mm512_mul_pd(q, curve));
    }
    else if constexpr (F == kParabola)
    {
        const __m512d in = _mm512_fmadd_pd(_mm512_mul_pd(au, _mm512_set1_pd(-0.3333333333333333)), q, q);
        const __m512d line = _mm512_sub_pd(au, _mm512_set1_pd(0.33333333333333326));
        return _mm512_mask_blend_pd(inside, line, in);
    }
    else
    {
        alignas(64) double lanes[8];
        _mm512_store_pd(lanes, u);
        for (int32_t j = 0; j < 8; ++j)
            lanes[j] = FusedAntiderivatives::Of<F>(lanes[j], ((inside >> j) & 1) != 0);
        return _mm512_load_pd(lanes);
    }
}

// The antialiased kernel of a family: eight samples a step, the fused antiderivative of each
// step's scaled inputs at once and the difference quotients against the inputs one sample before
// them in double, then the output gain, the mix with the even-harmonic term in two fused steps and the
// clamp on eight float lanes. An input held within 1e-10 of the one before takes the unit curve at
// the midpoint of the two, the shape's own value, as in every form. A step with a NaN input (which
// leaves the memory as it was) and the last seven or fewer samples go one at a time
// (FusedMixAntialiasedSamples), with the same bits as the lanes.
template <int32_t F>
void AntialiasedKernel(const YWaveShaper* s, YShaperChannelState* state, const float* input, float* output, int32_t frames)
{
    if (frames <= 0)
        return;
    const bool applyGain = s->m_applyInputGain;
    const bool clamp = s->m_clampOutput;
    const __m256 inputGain = _mm256_set1_ps(applyGain ? s->m_inputGain : 1.0f);
    const __m256 gain = _mm256_set1_ps(s->m_outputGain);
    const __m256 mix = _mm256_set1_ps(s->m_mix);
    const __m256 even = _mm256_set1_ps(s->m_evenHarmonics);
    const __m256 signBit = _mm256_set1_ps(-0.0f);
    const __m512d scale = _mm512_set1_pd(kUnitScale[F]);
    const __m512d threshold = _mm512_set1_pd(1e-10);
    // Lane k of the results takes lane k - 1 of this step (lane 0 takes lane 7 of the memory).
    const __m512i before = _mm512_setr_epi64(7, 0, 1, 2, 3, 4, 5, 6);
    const __m512i last = _mm512_set1_epi64(7);
    // The memory in every lane of a vector.
    __m512d u = _mm512_set1_pd(state->m_u);
    __m512d f = _mm512_set1_pd(state->m_f);
    double y = state->m_y;
    int32_t i = 0;
    for (; i + 8 <= frames; i += 8)
    {
        const __m256 x = applyGain ? _mm256_mul_ps(_mm256_loadu_ps(input + i), inputGain) : _mm256_loadu_ps(input + i);
        const __m512d xd = _mm512_cvtps_pd(x);
        const __m512d un = _mm512_mul_pd(xd, scale);
        if (_mm512_cmp_pd_mask(un, un, _CMP_UNORD_Q) != 0)
        {
            double u0 = FirstLane(u);
            double f0 = FirstLane(f);
            FusedMixAntialiasedSamples<F, FusedAntiderivatives>(s, u0, f0, y, input + i, output + i, 8);
            u = _mm512_set1_pd(u0);
            f = _mm512_set1_pd(f0);
            continue;
        }
        const __m512d fn = AntiderivativeLanes<F>(un, xd);
        const __m512d uBefore = _mm512_mask_blend_pd(0x1, _mm512_permutexvar_pd(before, un), u);
        const __m512d fBefore = _mm512_mask_blend_pd(0x1, _mm512_permutexvar_pd(before, fn), f);
        const __m512d du = _mm512_sub_pd(un, uBefore);
        __m512d q = _mm512_div_pd(_mm512_sub_pd(fn, fBefore), du);
        const __mmask8 held = _mm512_cmp_pd_mask(_mm512_andnot_pd(_mm512_set1_pd(-0.0), du), threshold, _CMP_NGT_UQ);
        if (held != 0)
        {
            alignas(64) double lanes[8];
            alignas(64) double now[8];
            alignas(64) double then[8];
            _mm512_store_pd(lanes, q);
            _mm512_store_pd(now, un);
            _mm512_store_pd(then, uBefore);
            for (int32_t j = 0; j < 8; ++j)
                if ((held >> j) & 1)
                    lanes[j] = UnitCurve<F>(0.5 * (now[j] + then[j]));
            q = _mm512_load_pd(lanes);
        }
        // fma(fma(m m, e, g - x), mix, x) with g the quotient as float times the gain and
        // m = min(|g|, |g - x|) (the smaller of the two that is not NaN, as fmin picks).
        const __m256 g = _mm256_mul_ps(_mm512_cvtpd_ps(q), gain);
        const __m256 diff = _mm256_sub_ps(g, x);
        const __m256 m = _mm256_min_ps(_mm256_andnot_ps(signBit, diff), _mm256_andnot_ps(signBit, g));
        __m256 out = _mm256_fmadd_ps(_mm256_fmadd_ps(_mm256_mul_ps(m, m), even, diff), mix, x);
        if (clamp)
        {
            // NaN as 0, then at most 1, then at least -1, as the Clamp slot does.
            out = _mm256_and_ps(out, _mm256_cmp_ps(out, out, _CMP_ORD_Q));
            out = _mm256_max_ps(_mm256_min_ps(out, _mm256_set1_ps(1.0f)), _mm256_set1_ps(-1.0f));
        }
        _mm256_storeu_ps(output + i, out);
        u = _mm512_permutexvar_pd(last, un);
        f = _mm512_permutexvar_pd(last, fn);
        y = FirstLane(_mm512_permutexvar_pd(last, q));
    }
    double u0 = FirstLane(u);
    double f0 = FirstLane(f);
    FusedMixAntialiasedSamples<F, FusedAntiderivatives>(s, u0, f0, y, input + i, output + i, frames - i);
    state->m_u = u0;
    state->m_f = f0;
    state->m_y = y;
}

#define Y_SHAPER_ROW(F) {&Kernel<F, kPlain>, &Kernel<F, kFolded>, &Kernel<F, kThreshold>, &Kernel<F, kThresholdFolded>}

// Every family without the antialiased variant.
constexpr YShaperBlockKernel kKernels[kFamilyCount][kVariantCount - 1] = {
    Y_SHAPER_ROW(kSine), Y_SHAPER_ROW(kCubic),           Y_SHAPER_ROW(kParabola),  Y_SHAPER_ROW(kRational),
    Y_SHAPER_ROW(kTanh), Y_SHAPER_ROW(kRationalTangent), Y_SHAPER_ROW(kArctangent)};

#undef Y_SHAPER_ROW

// The families whose antialiased kernel is this form's (null: the AVX2 form's).
constexpr YShaperBlockKernel kAntialiasedKernels[kFamilyCount] = {
    nullptr,
    &AntialiasedKernel<kCubic>,
    &AntialiasedKernel<kParabola>,
    nullptr,
    &AntialiasedKernel<kTanh>,
    &AntialiasedKernel<kRationalTangent>,
    &AntialiasedKernel<kArctangent>};

} // namespace

namespace YKernelsAvx512
{

YShaperBlockKernel SelectShaperKernel(bool antialiased, bool thresholdActive, bool folder, int32_t type)
{
    if (static_cast<uint32_t>(type) > 8u)
        return nullptr;
    // The folder types 7 and 8 take the cubic and arctangent families (the shared table is read,
    // its lookup function not called: an inline function emitted in this file could serve the
    // baseline's callers).
    const int32_t family = kFamilyOfType[type];
    if (antialiased)
        return kAntialiasedKernels[family] != nullptr ? kAntialiasedKernels[family]
                                                      : YKernelsAvx2::SelectShaperKernel(true, false, false, type);
    return kKernels[family][thresholdActive ? (folder ? kThresholdFolded : kThreshold) : (folder ? kFolded : kPlain)];
}

} // namespace YKernelsAvx512
