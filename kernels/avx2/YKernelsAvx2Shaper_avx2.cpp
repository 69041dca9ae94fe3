// AVX2 forms of the wave shaper's plain block kernels, every family in its plain, folded and
// threshold variants, eight samples per step, one or two channels a call; the last seven or fewer of a block
// go to the SSE2 kernel, which splits them between its four-lane step and its one-sample tail
// exactly where it would have split the whole block. Each lane takes the SSE2 form's operations
// in their order, so every sample gets the SSE2 form's bits (the quotients of the rational curves
// by the same reciprocal estimate and Newton step), except in the hyperbolic tangent and
// arctangent families: where the SSE2 form calls the library's tanhf and atanf for every lane,
// these lanes compute their own approximations (fused steps, within a few units in the last place
// of the library's), which is what makes those families fast. The antialiased kernels take four
// samples a step in double precision and give the SSE2 form's quotients: the antiderivatives of the
// polynomial families as vectors, of the others lane by lane through the library's cosine,
// logarithm, hyperbolic cosine and arctangent, the quotients and the mix on the lanes, the sine's
// and the rational's mix in two fused steps, the others' as the SSE2 form's.
//
// This file is built for AVX2. Its helpers have internal linkage and it calls other code through
// out-of-line functions only, so no inline function shared with the baseline files is ever emitted
// from here, where the linker could pick the AVX2 copy for a processor without it.

#include "kernels/detail/YKernelForms.h"
#include "kernels/shapers/YWaveShaper.h"
#include "kernels/shapers/detail/YShaperMath.h"

#include <immintrin.h>

namespace
{

using namespace YShaperMath;

inline __m256 Abs(__m256 v)
{
    return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v);
}

// mask ? a : b, for masks of whole lanes (a blend by each lane's sign bit, the same bits as the
// SSE2 form's and/andnot/or).
inline __m256 Select(__m256 mask, __m256 a, __m256 b)
{
    return _mm256_blendv_ps(b, a, mask);
}

// numerator / denominator as the SSE2 form forms it: the reciprocal estimate and one
// Newton-Raphson step, q0 = n r0, q = (n - d q0) r0 + q0, nothing fused.
inline __m256 Divide(__m256 numerator, __m256 denominator)
{
    const __m256 r0 = _mm256_rcp_ps(denominator);
    const __m256 q0 = _mm256_mul_ps(numerator, r0);
    return _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(numerator, _mm256_mul_ps(denominator, q0)), r0), q0);
}

// tanh on eight lanes, fused: an odd polynomial in |z| up to 0.625; above it 1 - 2 / (1 + e^(2|z|)),
// the exponential from a degree-7 Taylor polynomial times 2^n and the quotient by the reciprocal
// estimate and one Newton step; 1 from |z| = 43.65 on (where e^(2|z|) leaves single precision).
// The sign of z; NaN stays NaN.
inline __m256 VectorTanh(__m256 z)
{
    const __m256 signBit = _mm256_set1_ps(-0.0f);
    const __m256 w = _mm256_andnot_ps(signBit, z);
    const __m256 one = _mm256_set1_ps(1.0f);
    // Near zero.
    const __m256 q = _mm256_mul_ps(w, w);
    const __m256 q2 = _mm256_mul_ps(q, q);
    const __m256 p = _mm256_fmadd_ps(
        _mm256_set1_ps(-0.0057049887254834175f), _mm256_mul_ps(q2, q2),
        _mm256_fmadd_ps(_mm256_fmadd_ps(_mm256_set1_ps(0.0206390880048275f), q, _mm256_set1_ps(-0.05373971536755562f)), q2,
                        _mm256_fmadd_ps(_mm256_set1_ps(0.13331441581249237f), q, _mm256_set1_ps(-0.3333328068256378f))));
    const __m256 small = _mm256_fmadd_ps(_mm256_mul_ps(w, q), p, w);
    // Above: e^(2w) = 2^n e^r.
    const __m256 twoW = _mm256_add_ps(w, w);
    const __m256 n = _mm256_round_ps(_mm256_mul_ps(w, _mm256_set1_ps(2.885390043258667f)),
                                     _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256 r = _mm256_fmadd_ps(n, _mm256_set1_ps(0.00021219444170128554f),
                                     _mm256_fnmadd_ps(n, _mm256_set1_ps(0.693359375f), twoW));
    const __m256 r2 = _mm256_mul_ps(r, r);
    const __m256 r4 = _mm256_mul_ps(r2, r2);
    const __m256 series = _mm256_fmadd_ps(
        r2,
        _mm256_fmadd_ps(r4, _mm256_fmadd_ps(r, _mm256_set1_ps(0.00019841270113829523f), _mm256_set1_ps(0.0013888889225199819f)),
                        _mm256_fmadd_ps(r2, _mm256_fmadd_ps(r, _mm256_set1_ps(0.008333333767950535f), _mm256_set1_ps(0.0416666679084301f)),
                                        _mm256_fmadd_ps(r, _mm256_set1_ps(0.1666666716337204f), _mm256_set1_ps(0.5f)))),
        r);
    const __m256 power = _mm256_castsi256_ps(
        _mm256_slli_epi32(_mm256_add_epi32(_mm256_cvtps_epi32(n), _mm256_set1_epi32(127)), 23));
    const __m256 denominator = _mm256_add_ps(one, _mm256_fmadd_ps(power, series, power));
    const __m256 rho = _mm256_rcp_ps(denominator);
    const __m256 q0 = _mm256_mul_ps(_mm256_set1_ps(-2.0f), rho);
    const __m256 large = _mm256_add_ps(
        one, _mm256_fnmadd_ps(rho, _mm256_fmadd_ps(denominator, q0, _mm256_set1_ps(2.0f)), q0));
    __m256 t = _mm256_blendv_ps(large, small, _mm256_cmp_ps(w, _mm256_set1_ps(0.625f), _CMP_LE_OQ));
    t = _mm256_blendv_ps(t, one, _mm256_cmp_ps(twoW, _mm256_set1_ps(87.3f), _CMP_GE_OQ));
    t = _mm256_or_ps(t, _mm256_and_ps(z, signBit));
    return _mm256_blendv_ps(t, z, _mm256_cmp_ps(z, z, _CMP_UNORD_Q));
}

// atan on eight lanes, fused: |z| reduced below tan(pi/8) by (|z| - 1) / (|z| + 1) plus pi/4 or by
// -1/|z| plus pi/2 (the quotients by the reciprocal estimate and one Newton step), then an odd
// polynomial. The sign of z; +-inf gives +-pi/2 and NaN stays NaN.
inline __m256 VectorAtan(__m256 z)
{
    const __m256 signBit = _mm256_set1_ps(-0.0f);
    const __m256 w = _mm256_andnot_ps(signBit, z);
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 upTo = _mm256_cmp_ps(w, _mm256_set1_ps(2.4142136573791504f), _CMP_LE_OQ);
    const __m256 from = _mm256_cmp_ps(w, _mm256_set1_ps(0.4142135679721832f), _CMP_GE_OQ);
    const __m256 numerator = _mm256_add_ps(_mm256_and_ps(upTo, w), _mm256_and_ps(from, _mm256_set1_ps(-1.0f)));
    const __m256 denominator = _mm256_add_ps(_mm256_and_ps(upTo, one), _mm256_and_ps(from, w));
    const __m256 rho = _mm256_rcp_ps(denominator);
    const __m256 q0 = _mm256_mul_ps(numerator, rho);
    const __m256 y = _mm256_fnmadd_ps(rho, _mm256_fmsub_ps(q0, denominator, numerator), q0);
    const __m256 offset = _mm256_blendv_ps(_mm256_and_ps(from, _mm256_set1_ps(0.7853981852531433f)),
                                           _mm256_set1_ps(1.5707963705062866f), _mm256_andnot_ps(upTo, from));
    const __m256 q = _mm256_mul_ps(y, y);
    const __m256 p = _mm256_fmadd_ps(
        _mm256_fmadd_ps(_mm256_set1_ps(0.08053744584321976f), q, _mm256_set1_ps(-0.13877685368061066f)), _mm256_mul_ps(q, q),
        _mm256_fmadd_ps(_mm256_set1_ps(0.19977711141109467f), q, _mm256_set1_ps(-0.3333294987678528f)));
    __m256 a = _mm256_add_ps(_mm256_fmadd_ps(_mm256_mul_ps(q, y), p, y), offset);
    a = _mm256_blendv_ps(a, _mm256_set1_ps(1.5707963705062866f), _mm256_cmp_ps(w, _mm256_set1_ps(__builtin_inff()), _CMP_EQ_OQ));
    a = _mm256_or_ps(a, _mm256_and_ps(z, signBit));
    return _mm256_blendv_ps(a, z, _mm256_cmp_ps(z, z, _CMP_UNORD_Q));
}

// The steps of YShaperMath::Sine in its order.
inline __m256 SineV(__m256 t)
{
    const __m256 s = _mm256_mul_ps(t, t);
    __m256 p = _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(kSineC9), s), _mm256_set1_ps(kSineC7));
    p = _mm256_add_ps(_mm256_mul_ps(p, s), _mm256_set1_ps(kSineC5));
    p = _mm256_add_ps(_mm256_mul_ps(p, s), _mm256_set1_ps(kSineC3));
    return _mm256_add_ps(t, _mm256_mul_ps(_mm256_mul_ps(t, s), p));
}

template <int32_t F>
inline __m256 CurveV(__m256 d, __m256 scaleA, __m256 scaleB)
{
    const __m256 t = _mm256_mul_ps(scaleA, d);
    if constexpr (F == kSine)
        return _mm256_mul_ps(SineV(t), scaleB);
    else if constexpr (F == kCubic)
    {
        const __m256 k = _mm256_set1_ps(0.15f);
        const __m256 t2 = _mm256_mul_ps(t, t);
        const __m256 bend = _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(k, t2), t), _mm256_mul_ps(k, t2));
        return _mm256_mul_ps(_mm256_sub_ps(t, bend), scaleB);
    }
    else if constexpr (F == kParabola)
    {
        const __m256 one = _mm256_set1_ps(1.0f);
        const __m256 tm = _mm256_sub_ps(t, one);
        return _mm256_mul_ps(_mm256_sub_ps(one, _mm256_mul_ps(tm, tm)), scaleB);
    }
    else if constexpr (F == kRational)
        return Divide(d, _mm256_add_ps(_mm256_mul_ps(t, t), _mm256_set1_ps(1.0f)));
    else if constexpr (F == kTanh)
        return _mm256_mul_ps(VectorTanh(t), scaleB);
    else if constexpr (F == kRationalTangent)
    {
        const __m256 t2 = _mm256_mul_ps(t, t);
        const __m256 k27 = _mm256_set1_ps(27.0f);
        const __m256 numerator = _mm256_mul_ps(_mm256_mul_ps(t, scaleB), _mm256_add_ps(t2, k27));
        return Divide(numerator, _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(9.0f), t2), k27));
    }
    else
    {
        static_assert(F == kArctangent);
        return _mm256_mul_ps(VectorAtan(t), scaleB);
    }
}

// The integer fold on every lane; the identity on magnitudes up to 1.
inline __m256 FoldV(__m256 a)
{
    const __m256i n = _mm256_cvttps_epi32(a);
    const __m256 f = _mm256_sub_ps(a, _mm256_cvtepi32_ps(n));
    const __m256i one = _mm256_set1_epi32(1);
    const __m256 odd = _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(n, one), one));
    return Select(odd, _mm256_sub_ps(_mm256_set1_ps(1.0f), f), f);
}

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
};

template <int32_t F, int32_t V>
[[gnu::always_inline]] inline __m256 MagnitudeV(const Fields& k, __m256 a)
{
    const __m256 one = _mm256_set1_ps(1.0f);
    if constexpr (V == kPlain)
        return Select(_mm256_cmp_ps(a, one, _CMP_GE_OS), k.m_level,
                      _mm256_mul_ps(CurveV<F>(a, k.m_scaleA, k.m_scaleB), k.m_gain));
    else if constexpr (V == kFolded)
        return _mm256_mul_ps(CurveV<F>(FoldV(a), k.m_scaleA, k.m_scaleB), k.m_gain);
    else if constexpr (V == kThreshold)
    {
        const __m256 curve = _mm256_mul_ps(
            _mm256_add_ps(CurveV<F>(_mm256_sub_ps(a, k.m_threshold), k.m_scaleA, k.m_scaleB), k.m_threshold), k.m_gain);
        const __m256 upper = Select(_mm256_cmp_ps(a, one, _CMP_GE_OS), k.m_level, curve);
        return Select(_mm256_cmp_ps(a, k.m_threshold, _CMP_LT_OS), _mm256_mul_ps(k.m_gain, a), upper);
    }
    else
    {
        const __m256 d = _mm256_sub_ps(a, k.m_threshold);
        const __m256 folded =
            _mm256_mul_ps(FoldV(_mm256_mul_ps(d, k.m_foldScale)), _mm256_sub_ps(one, k.m_threshold));
        const __m256 distance = Select(_mm256_cmp_ps(a, one, _CMP_GT_OS), folded, d);
        const __m256 curve =
            _mm256_mul_ps(_mm256_add_ps(CurveV<F>(distance, k.m_scaleA, k.m_scaleB), k.m_threshold), k.m_gain);
        return Select(_mm256_cmp_ps(a, k.m_threshold, _CMP_LT_OS), _mm256_mul_ps(k.m_gain, a), curve);
    }
}

// One step's eight outputs from their inputs (times the input gain with Gain), held to [-1, 1]
// with Clamp. Always in the loop, as the curve in it: a call per step costs more than the step.
template <int32_t F, int32_t V, bool Even, bool Gain, bool Clamp>
[[gnu::always_inline]] inline __m256 ShapeStep(const Fields& k, __m256 inputGain, const float* input)
{
    const __m256 x = Gain ? _mm256_mul_ps(_mm256_loadu_ps(input), inputGain) : _mm256_loadu_ps(input);
    const __m256 s8 = MagnitudeV<F, V>(k, Abs(x));
    const __m256 y = _mm256_xor_ps(s8, _mm256_and_ps(_mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_LT_OS),
                                                     _mm256_set1_ps(-0.0f)));
    __m256 wet = y;
    if constexpr (Even)
    {
        const __m256 m = _mm256_min_ps(Abs(y), Abs(_mm256_sub_ps(y, x)));
        wet = _mm256_add_ps(y, _mm256_mul_ps(_mm256_mul_ps(m, m), k.m_even));
    }
    const __m256 mixed = _mm256_add_ps(_mm256_mul_ps(x, k.m_dry), _mm256_mul_ps(wet, k.m_mix));
    if constexpr (!Clamp)
        return mixed;
    // NaN as 0, then at most 1, then at least -1, as the Clamp slot does.
    const __m256 finite = _mm256_and_ps(mixed, _mm256_cmp_ps(mixed, mixed, _CMP_ORD_Q));
    return _mm256_max_ps(_mm256_min_ps(finite, _mm256_set1_ps(1.0f)), _mm256_set1_ps(-1.0f));
}

// The steps of one or two channels (count), eight samples of each channel a turn, the first
// channel's written before the second's are read; returns the samples done per channel.
template <int32_t F, int32_t V, bool Even, bool Gain, bool Clamp>
int32_t PlainSteps(const YWaveShaper* s, const float* const* inputs, float* const* outputs, int32_t count,
                   int32_t frames)
{
    const __m256 inputGain = _mm256_set1_ps(s->m_inputGain);
    const Fields k{_mm256_set1_ps(s->m_level),     _mm256_set1_ps(s->m_outputGain), _mm256_set1_ps(s->m_scaleA),
                   _mm256_set1_ps(s->m_scaleB),    _mm256_set1_ps(s->m_threshold),  _mm256_set1_ps(s->m_foldScale),
                   _mm256_set1_ps(s->m_mix),       _mm256_set1_ps(1.0f - s->m_mix), _mm256_set1_ps(s->m_evenHarmonics)};
    const float* in0 = inputs[0];
    float* out0 = outputs[0];
    const float* in1 = count > 1 ? inputs[1] : in0;
    float* out1 = count > 1 ? outputs[1] : out0;
    const bool two = count > 1;
    int32_t i = 0;
    for (; i + 8 <= frames; i += 8)
    {
        _mm256_storeu_ps(out0 + i, ShapeStep<F, V, Even, Gain, Clamp>(k, inputGain, in0 + i));
        if (two)
            _mm256_storeu_ps(out1 + i, ShapeStep<F, V, Even, Gain, Clamp>(k, inputGain, in1 + i));
    }
    return i;
}

// The steps for the record's input gain and clamp.
template <int32_t F, int32_t V, bool Even>
int32_t PlainStepsFor(const YWaveShaper* s, const float* const* inputs, float* const* outputs, int32_t count,
                      int32_t frames)
{
    if (s->m_applyInputGain)
        return s->m_clampOutput ? PlainSteps<F, V, Even, true, true>(s, inputs, outputs, count, frames)
                                : PlainSteps<F, V, Even, true, false>(s, inputs, outputs, count, frames);
    return s->m_clampOutput ? PlainSteps<F, V, Even, false, true>(s, inputs, outputs, count, frames)
                            : PlainSteps<F, V, Even, false, false>(s, inputs, outputs, count, frames);
}

// One or two channels' blocks: the steps, then the last seven or fewer samples of each through
// the SSE2 kernel.
template <int32_t F, int32_t V>
void Channels(const YWaveShaper* s, const float* const* inputs, float* const* outputs, int32_t count, int32_t frames)
{
    if (frames <= 0)
        return;
    const int32_t done = static_cast<double>(s->m_evenHarmonics) > 1e-8
                             ? PlainStepsFor<F, V, true>(s, inputs, outputs, count, frames)
                             : PlainStepsFor<F, V, false>(s, inputs, outputs, count, frames);
    if (done < frames)
    {
        const YShaperBlockKernel tail = YKernelsSse2::SelectShaperKernel(
            false, V == kThreshold || V == kThresholdFolded, V == kFolded || V == kThresholdFolded, F);
        // The plain kernels never touch the channel memory.
        YShaperChannelState unused;
        for (int32_t c = 0; c < count; ++c)
            tail(s, &unused, inputs[c] + done, outputs[c] + done, frames - done);
    }
}

template <int32_t F, int32_t V>
void Kernel(const YWaveShaper* s, YShaperChannelState*, const float* input, float* output, int32_t frames)
{
    Channels<F, V>(s, &input, &output, 1, frames);
}

// Kernel<F, V> on two channels in one call: each channel's samples get the bits Kernel gives them.
// The channels' steps are expanded here, so that a pair's block sets up one frame.
template <int32_t F, int32_t V>
[[gnu::flatten]] void PairKernel(const YWaveShaper* s, const float* in0, const float* in1, float* out0, float* out1,
                                 int32_t frames)
{
    const float* const inputs[2] = {in0, in1};
    float* const outputs[2] = {out0, out1};
    Channels<F, V>(s, inputs, outputs, 2, frames);
}

// The antiderivative of a family on four scaled inputs u of the inputs x: the polynomial families
// as vectors, each lane taking the scalar form's operations in their order; the others lane by
// lane through the scalar form (the library's cosine, logarithm, hyperbolic cosine and arctangent).
template <int32_t F>
inline __m256d AntiderivativeLanes(__m256d u, __m256d x)
{
    const __m256d signBit = _mm256_set1_pd(-0.0);
    const __m256d au = _mm256_andnot_pd(signBit, u);
    const __m256d inside = _mm256_cmp_pd(_mm256_andnot_pd(signBit, x), _mm256_set1_pd(1.0), _CMP_LE_OQ);
    if constexpr (F == kCubic)
    {
        // u u (0.5 - 0.05 |u| - 0.0375 u u) inside, 0.72482... |u| - 0.31394... beyond.
        const __m256d curve = _mm256_sub_pd(_mm256_sub_pd(_mm256_set1_pd(0.5), _mm256_mul_pd(_mm256_set1_pd(0.05), au)),
                                            _mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(0.0375), u), u));
        const __m256d in = _mm256_mul_pd(_mm256_mul_pd(u, u), curve);
        const __m256d line = _mm256_sub_pd(_mm256_mul_pd(_mm256_set1_pd(0.7248232177119183), au),
                                           _mm256_set1_pd(0.31394781631824953));
        return _mm256_blendv_pd(line, in, inside);
    }
    else if constexpr (F == kParabola)
    {
        // u u - |u| u u / 3 inside, |u| - 1/3 beyond.
        const __m256d in = _mm256_sub_pd(_mm256_mul_pd(u, u),
                                         _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(0.3333333333333333), au), u), u));
        const __m256d line = _mm256_sub_pd(au, _mm256_set1_pd(0.33333333333333326));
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
            lanes[j] = Antiderivative<F>(lanes[j], bits != 0);
        }
        return _mm256_load_pd(lanes);
    }
}

// The families whose antialiased kernel mixes in two fused steps, fma(fma(m m, even, g - x), mix,
// x): the sine's and the rational's, which the AVX-512 column shares with this one.
constexpr bool FusesTheMix(int32_t family)
{
    return family == kSine || family == kRational;
}

// The antialiased kernel of a family: four samples a step, the antiderivative of each step's four
// scaled inputs at once and the difference quotients against the inputs one sample before them in
// double, then the output gain, the mix with the even-harmonic term and the clamp on four float
// lanes. Every lane takes the SSE2 form's operations in their order, so every quotient and the
// memory get its bits: an input held within 1e-10 of the one before gives the unit curve at the
// midpoint of the two, the shape's own value, as there. The mix is the SSE2 form's, but in the
// families that fuse it (FusesTheMix). A step with a NaN input (which leaves the memory as it was)
// and the last one to three samples of a block are the SSE2 form's, or, where the mix is fused,
// taken one at a time with the same operations as the lanes (FusedMixAntialiasedSamples).
template <int32_t F>
void AntialiasedKernel(const YWaveShaper* s, YShaperChannelState* state, const float* input, float* output, int32_t frames)
{
    if (frames <= 0)
        return;
    const YShaperBlockKernel sse2 = YKernelsSse2::SelectShaperKernel(true, false, false, F);
    // The samples of a step with a NaN input, or of the block's end, one at a time.
    const auto samples = [&](YShaperChannelState& memory, int32_t at, int32_t count) {
        if constexpr (FusesTheMix(F))
            FusedMixAntialiasedSamples<F>(s, memory.m_u, memory.m_f, memory.m_y, input + at, output + at, count);
        else
            sse2(s, &memory, input + at, output + at, count);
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
        // (g - x + m m e) mix + x with g the quotient as float times the gain and m = min(|g|, |g - x|)
        // (the smaller of the two that is not NaN, as fmin picks).
        const __m128 g = _mm_mul_ps(_mm256_cvtpd_ps(q), gain);
        const __m128 diff = _mm_sub_ps(g, x);
        const __m128 m = _mm_min_ps(_mm_andnot_ps(signBit, diff), _mm_andnot_ps(signBit, g));
        __m128 out = FusesTheMix(F) ? _mm_fmadd_ps(_mm_fmadd_ps(_mm_mul_ps(m, m), even, diff), mix, x)
                                    : _mm_add_ps(_mm_mul_ps(_mm_add_ps(diff, _mm_mul_ps(_mm_mul_ps(m, m), even)), mix), x);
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
