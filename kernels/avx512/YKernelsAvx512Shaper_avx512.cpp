// AVX-512 forms of the wave shaper's block kernels. The plain kernels of every family, in their
// plain, folded and threshold variants, take sixteen samples a step, with the tests and blends on
// lane masks; the last fifteen or fewer samples of a block go to the AVX2 kernel, which takes one
// more step of eight where that many remain and hands the rest to the SSE2 kernel. The sixteen-lane
// steps do this column's own arithmetic: quotients from the 14-bit reciprocal estimate refined by
// one fused Newton step, the sine family's curve by this column's lane sine (ApproxSin), and the
// mix with its even-harmonic term in two fused steps, fma(mix, fma(m m, even, y), x (1 - mix)).
// Their curves' other operations are the AVX2 form's in its order, so these kernels agree with the
// AVX2 form to a few units in the last place, and the native and the emulated column give the same
// bits but where a quotient takes the estimate, whose low bits are the processor's.
//
// The antialiased kernels of the cubic, parabola, hyperbolic tangent, rational tangent and
// arctangent families take eight samples a step in double precision: the antiderivatives of the
// polynomial families as vectors, of the others lane by lane through the library, the difference
// quotients against the inputs one sample before, a held input (within 1e-10 of the one before)
// taking the unit curve at the midpoint of the two, then the gain, the even-harmonic term, the mix
// and the clamp on eight float lanes; a step with a NaN input and the last seven or fewer samples
// take the same operations one sample at a time. Every quotient and the memory are the SSE2
// form's bits; the mix is this column's own, two fused steps fma(fma(m m, even, g - x), mix, x).
// The sine and rational families keep their AVX2 antialiased kernels, whose every lane calls the
// library anyway.
//
// Only the kernel table and the tests' emulated column call in here; the helpers have internal
// linkage and the other forms are reached through out-of-line functions only.

#include "kernels/avx512/detail/YAvx512VectorMath.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/shapers/YWaveShaper.h"
#include "kernels/shapers/detail/YShaperMath.h"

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

// The processor's 14-bit reciprocal estimate on sixteen lanes.
Y_LANES_INLINE __m512 Reciprocal(__m512 d)
{
    return _mm512_rcp14_ps(d);
}

// numerator / denominator by the estimate r and one Newton-Raphson step: q0 = n r,
// e = fma(d, q0, -n), q = fma(-e, r, q0).
Y_LANES_INLINE __m512 Divide(__m512 numerator, __m512 denominator)
{
    const __m512 r = Reciprocal(denominator);
    const __m512 q0 = _mm512_mul_ps(numerator, r);
    return _mm512_fnmadd_ps(_mm512_fmsub_ps(denominator, q0, numerator), r, q0);
}

// The AVX2 form's tanh on sixteen lanes: an odd polynomial in |z| up to 0.625, above it
// 1 - 2 / (1 + e^(2|z|)), 1 from |z| = 43.65 on; the sign of z; NaN stays NaN.
Y_LANES_INLINE __m512 VectorTanh(__m512 z)
{
    const __m512 w = Abs(z);
    const __m512 one = Constant(1.0f);
    const __m512 q = _mm512_mul_ps(w, w);
    const __m512 q2 = _mm512_mul_ps(q, q);
    const __m512 p = _mm512_fmadd_ps(
        Constant(-0.0057049887254834175f), _mm512_mul_ps(q2, q2),
        _mm512_fmadd_ps(_mm512_fmadd_ps(Constant(0.0206390880048275f), q, Constant(-0.05373971536755562f)), q2,
                        _mm512_fmadd_ps(Constant(0.13331441581249237f), q, Constant(-0.3333328068256378f))));
    const __m512 small = _mm512_fmadd_ps(_mm512_mul_ps(w, q), p, w);
    const __m512 twoW = _mm512_add_ps(w, w);
    const __m512 n = YAvx512Math::Nearest(_mm512_mul_ps(w, Constant(2.885390043258667f)));
    const __m512 r = _mm512_fmadd_ps(n, Constant(0.00021219444170128554f), _mm512_fnmadd_ps(n, Constant(0.693359375f), twoW));
    const __m512 r2 = _mm512_mul_ps(r, r);
    const __m512 r4 = _mm512_mul_ps(r2, r2);
    const __m512 series = _mm512_fmadd_ps(
        r2,
        _mm512_fmadd_ps(r4, _mm512_fmadd_ps(r, Constant(0.00019841270113829523f), Constant(0.0013888889225199819f)),
                        _mm512_fmadd_ps(r2, _mm512_fmadd_ps(r, Constant(0.008333333767950535f), Constant(0.0416666679084301f)),
                                        _mm512_fmadd_ps(r, Constant(0.1666666716337204f), Constant(0.5f)))),
        r);
    // n is a whole number (or out of range, where the lanes are replaced below): the truncating
    // conversion gives the rounding one's integer.
    const __m512 power =
        _mm512_castsi512_ps(_mm512_slli_epi32(_mm512_add_epi32(_mm512_cvttps_epi32(n), _mm512_set1_epi32(127)), 23));
    const __m512 denominator = _mm512_add_ps(one, _mm512_fmadd_ps(power, series, power));
    const __m512 rho = Reciprocal(denominator);
    const __m512 q0 = _mm512_mul_ps(Constant(-2.0f), rho);
    const __m512 large = _mm512_add_ps(one, _mm512_fnmadd_ps(rho, _mm512_fmadd_ps(denominator, q0, Constant(2.0f)), q0));
    __m512 t = Select(_mm512_cmp_ps_mask(w, Constant(0.625f), _CMP_LE_OQ), small, large);
    t = Select(_mm512_cmp_ps_mask(twoW, Constant(87.3f), _CMP_GE_OQ), one, t);
    t = _mm512_or_ps(t, _mm512_and_ps(z, SignBit()));
    return Select(_mm512_cmp_ps_mask(z, z, _CMP_UNORD_Q), z, t);
}

// The AVX2 form's atan on sixteen lanes: |z| reduced below tan(pi/8) by (|z| - 1) / (|z| + 1)
// plus pi/4 or by -1/|z| plus pi/2, then an odd polynomial; the sign of z; +-inf gives +-pi/2 and
// NaN stays NaN.
Y_LANES_INLINE __m512 VectorAtan(__m512 z)
{
    const __m512 w = Abs(z);
    const __mmask16 upTo = _mm512_cmp_ps_mask(w, Constant(2.4142136573791504f), _CMP_LE_OQ);
    const __mmask16 from = _mm512_cmp_ps_mask(w, Constant(0.4142135679721832f), _CMP_GE_OQ);
    const __m512 numerator = _mm512_add_ps(_mm512_maskz_mov_ps(upTo, w), _mm512_maskz_mov_ps(from, Constant(-1.0f)));
    const __m512 denominator = _mm512_add_ps(_mm512_maskz_mov_ps(upTo, Constant(1.0f)), _mm512_maskz_mov_ps(from, w));
    const __m512 rho = Reciprocal(denominator);
    const __m512 q0 = _mm512_mul_ps(numerator, rho);
    const __m512 y = _mm512_fnmadd_ps(rho, _mm512_fmsub_ps(q0, denominator, numerator), q0);
    const __m512 offset = Select(static_cast<__mmask16>(~upTo & from), Constant(1.5707963705062866f),
                                 _mm512_maskz_mov_ps(from, Constant(0.7853981852531433f)));
    const __m512 q = _mm512_mul_ps(y, y);
    const __m512 p = _mm512_fmadd_ps(_mm512_fmadd_ps(Constant(0.08053744584321976f), q, Constant(-0.13877685368061066f)),
                                     _mm512_mul_ps(q, q),
                                     _mm512_fmadd_ps(Constant(0.19977711141109467f), q, Constant(-0.3333294987678528f)));
    __m512 a = _mm512_add_ps(_mm512_fmadd_ps(_mm512_mul_ps(q, y), p, y), offset);
    a = Select(_mm512_cmp_ps_mask(w, Constant(__builtin_inff()), _CMP_EQ_OQ), Constant(1.5707963705062866f), a);
    a = _mm512_or_ps(a, _mm512_and_ps(z, SignBit()));
    return Select(_mm512_cmp_ps_mask(z, z, _CMP_UNORD_Q), z, a);
}

// The curve value of a family at d, the steps of YShaperMath::Curve in their order.
template <int32_t F>
Y_LANES_INLINE __m512 CurveLanes(__m512 d, __m512 scaleA, __m512 scaleB)
{
    const __m512 t = _mm512_mul_ps(scaleA, d);
    if constexpr (F == kSine)
        return _mm512_mul_ps(YAvx512Math::ApproxSin(t), scaleB);
    else if constexpr (F == kCubic)
    {
        const __m512 k = Constant(0.15f);
        const __m512 t2 = _mm512_mul_ps(t, t);
        const __m512 bend = _mm512_add_ps(_mm512_mul_ps(_mm512_mul_ps(k, t2), t), _mm512_mul_ps(k, t2));
        return _mm512_mul_ps(_mm512_sub_ps(t, bend), scaleB);
    }
    else if constexpr (F == kParabola)
    {
        const __m512 one = Constant(1.0f);
        const __m512 tm = _mm512_sub_ps(t, one);
        return _mm512_mul_ps(_mm512_sub_ps(one, _mm512_mul_ps(tm, tm)), scaleB);
    }
    else if constexpr (F == kRational)
        return Divide(d, _mm512_add_ps(_mm512_mul_ps(t, t), Constant(1.0f)));
    else if constexpr (F == kTanh)
        return _mm512_mul_ps(VectorTanh(t), scaleB);
    else if constexpr (F == kRationalTangent)
    {
        const __m512 t2 = _mm512_mul_ps(t, t);
        const __m512 k27 = Constant(27.0f);
        const __m512 numerator = _mm512_mul_ps(_mm512_mul_ps(t, scaleB), _mm512_add_ps(t2, k27));
        return Divide(numerator, _mm512_add_ps(_mm512_mul_ps(Constant(9.0f), t2), k27));
    }
    else
    {
        static_assert(F == kArctangent);
        return _mm512_mul_ps(VectorAtan(t), scaleB);
    }
}

// The integer fold on every lane (magnitudes of 2^31 and more, and NaN, take n = -2^31, an even
// number, as in every form).
Y_LANES_INLINE __m512 FoldLanes(__m512 a)
{
    const __m512i n = _mm512_cvttps_epi32(a);
    const __m512 f = _mm512_sub_ps(a, _mm512_cvtepi32_ps(n));
    const __m512i one = _mm512_set1_epi32(1);
    const __mmask16 odd = _mm512_cmpeq_epi32_mask(_mm512_and_si512(n, one), one);
    return Select(odd, _mm512_sub_ps(Constant(1.0f), f), f);
}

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
};

template <int32_t F, int32_t V>
Y_LANES_INLINE __m512 MagnitudeLanes(const Fields& k, __m512 a)
{
    const __m512 one = Constant(1.0f);
    if constexpr (V == kPlain)
        return Select(_mm512_cmp_ps_mask(a, one, _CMP_GE_OS), k.m_level,
                      _mm512_mul_ps(CurveLanes<F>(a, k.m_scaleA, k.m_scaleB), k.m_gain));
    else if constexpr (V == kFolded)
        return _mm512_mul_ps(CurveLanes<F>(FoldLanes(a), k.m_scaleA, k.m_scaleB), k.m_gain);
    else if constexpr (V == kThreshold)
    {
        const __m512 curve = _mm512_mul_ps(
            _mm512_add_ps(CurveLanes<F>(_mm512_sub_ps(a, k.m_threshold), k.m_scaleA, k.m_scaleB), k.m_threshold), k.m_gain);
        const __m512 upper = Select(_mm512_cmp_ps_mask(a, one, _CMP_GE_OS), k.m_level, curve);
        return Select(_mm512_cmp_ps_mask(a, k.m_threshold, _CMP_LT_OS), _mm512_mul_ps(k.m_gain, a), upper);
    }
    else
    {
        const __m512 d = _mm512_sub_ps(a, k.m_threshold);
        const __m512 folded = _mm512_mul_ps(FoldLanes(_mm512_mul_ps(d, k.m_foldScale)), _mm512_sub_ps(one, k.m_threshold));
        const __m512 distance = Select(_mm512_cmp_ps_mask(a, one, _CMP_GT_OS), folded, d);
        const __m512 curve =
            _mm512_mul_ps(_mm512_add_ps(CurveLanes<F>(distance, k.m_scaleA, k.m_scaleB), k.m_threshold), k.m_gain);
        return Select(_mm512_cmp_ps_mask(a, k.m_threshold, _CMP_LT_OS), _mm512_mul_ps(k.m_gain, a), curve);
    }
}

// One step's sixteen outputs from their inputs (times the input gain when the record applies one),
// held to [-1, 1] when the record clamps.
template <int32_t F, int32_t V, bool Even>
Y_LANES_INLINE __m512 ShapeStep(const Fields& k, const YWaveShaper* s, __m512 inputGain, const float* input)
{
    __m512 x = _mm512_loadu_ps(input);
    if (s->m_applyInputGain)
        x = _mm512_mul_ps(x, inputGain);
    const __m512 magnitude = MagnitudeLanes<F, V>(k, Abs(x));
    const __m512 y = Select(_mm512_cmp_ps_mask(x, _mm512_setzero_ps(), _CMP_LT_OS), YAvx512Math::FlipSign(magnitude),
                            magnitude);
    __m512 wet = y;
    if constexpr (Even)
    {
        const __m512 m = _mm512_min_ps(Abs(y), Abs(_mm512_sub_ps(y, x)));
        wet = _mm512_fmadd_ps(_mm512_mul_ps(m, m), k.m_even, y);
    }
    const __m512 mixed = _mm512_fmadd_ps(k.m_mix, wet, _mm512_mul_ps(x, k.m_dry));
    if (!s->m_clampOutput)
        return mixed;
    // NaN as 0, then at most 1, then at least -1, as the Clamp slot does.
    const __m512 finite = _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(mixed, mixed, _CMP_ORD_Q), mixed);
    return _mm512_max_ps(_mm512_min_ps(finite, Constant(1.0f)), Constant(-1.0f));
}

// Sixteen samples a step while sixteen remain; returns the samples done. The record's input gain
// and clamp are tested per step, a test whose outcome never changes within a block.
template <int32_t F, int32_t V, bool Even>
int32_t PlainSteps(const YWaveShaper* s, const float* input, float* output, int32_t frames)
{
    const __m512 inputGain = Constant(s->m_inputGain);
    const Fields k{Constant(s->m_level),     Constant(s->m_outputGain), Constant(s->m_scaleA),
                   Constant(s->m_scaleB),    Constant(s->m_threshold),  Constant(s->m_foldScale),
                   Constant(s->m_mix),       Constant(1.0f - s->m_mix), Constant(s->m_evenHarmonics)};
    int32_t i = 0;
    for (; i + 16 <= frames; i += 16)
    {
        const __m512 step = ShapeStep<F, V, Even>(k, s, inputGain, input + i);
        _mm512_storeu_ps(output + i, step);
    }
    return i;
}

template <int32_t F, int32_t V>
void Kernel(const YWaveShaper* s, YShaperChannelState* state, const float* input, float* output, int32_t frames)
{
    if (frames <= 0)
        return;
    const int32_t done = static_cast<double>(s->m_evenHarmonics) > 1e-8 ? PlainSteps<F, V, true>(s, input, output, frames)
                                                                        : PlainSteps<F, V, false>(s, input, output, frames);
    if (done < frames)
        YKernelsAvx2::SelectShaperKernel(false, V == kThreshold || V == kThresholdFolded, V == kFolded || V == kThresholdFolded,
                                         F)(s, state, input + done, output + done, frames - done);
}

// The antiderivative of a family on eight scaled inputs u of the inputs x: the polynomial families
// as vectors, each lane taking the scalar form's operations in their order; the others lane by
// lane through the scalar form.
template <int32_t F>
Y_LANES_INLINE __m512d AntiderivativeLanes(__m512d u, __m512d x)
{
    const __m512d signBit = _mm512_set1_pd(-0.0);
    const __m512d au = _mm512_andnot_pd(signBit, u);
    const __mmask8 inside = _mm512_cmp_pd_mask(_mm512_andnot_pd(signBit, x), _mm512_set1_pd(1.0), _CMP_LE_OQ);
    if constexpr (F == kCubic)
    {
        const __m512d curve = _mm512_sub_pd(_mm512_sub_pd(_mm512_set1_pd(0.5), _mm512_mul_pd(_mm512_set1_pd(0.05), au)),
                                            _mm512_mul_pd(_mm512_mul_pd(_mm512_set1_pd(0.0375), u), u));
        const __m512d in = _mm512_mul_pd(_mm512_mul_pd(u, u), curve);
        const __m512d line =
            _mm512_sub_pd(_mm512_mul_pd(_mm512_set1_pd(0.7248232177119183), au), _mm512_set1_pd(0.31394781631824953));
        return _mm512_mask_blend_pd(inside, line, in);
    }
    else if constexpr (F == kParabola)
    {
        const __m512d in = _mm512_sub_pd(
            _mm512_mul_pd(u, u), _mm512_mul_pd(_mm512_mul_pd(_mm512_mul_pd(_mm512_set1_pd(0.3333333333333333), au), u), u));
        const __m512d line = _mm512_sub_pd(au, _mm512_set1_pd(0.33333333333333326));
        return _mm512_mask_blend_pd(inside, line, in);
    }
    else
    {
        alignas(64) double lanes[8];
        _mm512_store_pd(lanes, u);
        for (int32_t j = 0; j < 8; ++j)
            lanes[j] = Antiderivative<F>(lanes[j], ((inside >> j) & 1) != 0);
        return _mm512_load_pd(lanes);
    }
}

// The antialiased samples of a family one at a time, from and into the memory (u, f, y): each
// quotient with the operations of YShaperMath::AntialiasedQuotient (written out here: that inline
// function has external linkage, and a copy emitted from this file could serve the baseline's
// callers), the output gain, then the mix with the even-harmonic term in two fused steps,
// fma(fma(m m, even, g - x), mix, x) with m = min(|g|, |g - x|), and the clamp (NaN as 0).
template <int32_t F>
void AntialiasedSamples(const YWaveShaper* s, double& u, double& f, double& y, const float* input, float* output,
                        int32_t count)
{
    const float inputGain = s->m_applyInputGain ? s->m_inputGain : 1.0f;
    const bool applyGain = s->m_applyInputGain;
    const bool clamp = s->m_clampOutput;
    const float gain = s->m_outputGain;
    const float mix = s->m_mix;
    const float even = s->m_evenHarmonics;
    for (int32_t i = 0; i < count; ++i)
    {
        const float x = applyGain ? input[i] * inputGain : input[i];
        const double un = static_cast<double>(x) * kUnitScale[F];
        if (un == un)
        {
            const double fn = Antiderivative<F>(un, std::fabs(x) <= 1.0f);
            const double du = un - u;
            y = std::fabs(du) > 1e-10 ? (fn - f) / du : UnitCurve<F>(0.5 * (un + u));
            u = un;
            f = fn;
        }
        const float g = static_cast<float>(y) * gain;
        const float diff = g - x;
        const float m = std::fmin(std::fabs(g), std::fabs(diff));
        float out = std::fma(std::fma(m * m, even, diff), mix, x);
        if (clamp)
            out = out != out ? 0.0f : std::fmax(std::fmin(out, 1.0f), -1.0f);
        output[i] = out;
    }
}

// The antialiased kernel of a family: eight samples a step, the antiderivative of each step's
// scaled inputs at once and the difference quotients against the inputs one sample before them
// in double, then the output gain, the mix with the even-harmonic term in two fused steps and the
// clamp on eight float lanes. An input held within 1e-10 of the one before takes the unit curve at
// the midpoint of the two, the shape's own value, as in every form. A step with a NaN input (which
// leaves the memory as it was) and the last seven or fewer samples go one at a time
// (AntialiasedSamples), with the same bits as the lanes.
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
            AntialiasedSamples<F>(s, u0, f0, y, input + i, output + i, 8);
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
    AntialiasedSamples<F>(s, u0, f0, y, input + i, output + i, frames - i);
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
