// AVX2 forms of the wave shaper's block kernels for the curves made of products and sums alone
// (sine, cubic, parabola) in their plain, folded and threshold variants. Each lane takes the SSE2
// form's operations in their order, so every sample gets the SSE2 form's bits: eight samples per
// step, two steps a turn, and the last seven or fewer of a block go to the SSE2 kernel, which
// splits them between its four-lane step and its one-sample tail exactly where it would have split
// the whole block. Every other configuration is the SSE2 form's.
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
    else
    {
        static_assert(F == kParabola);
        const __m256 one = _mm256_set1_ps(1.0f);
        const __m256 tm = _mm256_sub_ps(t, one);
        return _mm256_mul_ps(_mm256_sub_ps(one, _mm256_mul_ps(tm, tm)), scaleB);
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
inline __m256 MagnitudeV(const Fields& k, __m256 a)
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
// with Clamp.
template <int32_t F, int32_t V, bool Even, bool Gain, bool Clamp>
inline __m256 ShapeStep(const Fields& k, __m256 inputGain, const float* input)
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

// Two steps a turn, then one more if eight samples remain; returns the samples done.
template <int32_t F, int32_t V, bool Even, bool Gain, bool Clamp>
int32_t PlainSteps(const YWaveShaper* s, const float* input, float* output, int32_t frames)
{
    const __m256 inputGain = _mm256_set1_ps(s->m_inputGain);
    const Fields k{_mm256_set1_ps(s->m_level),     _mm256_set1_ps(s->m_outputGain), _mm256_set1_ps(s->m_scaleA),
                   _mm256_set1_ps(s->m_scaleB),    _mm256_set1_ps(s->m_threshold),  _mm256_set1_ps(s->m_foldScale),
                   _mm256_set1_ps(s->m_mix),       _mm256_set1_ps(1.0f - s->m_mix), _mm256_set1_ps(s->m_evenHarmonics)};
    int32_t i = 0;
    for (; i + 16 <= frames; i += 16)
    {
        _mm256_storeu_ps(output + i, ShapeStep<F, V, Even, Gain, Clamp>(k, inputGain, input + i));
        _mm256_storeu_ps(output + i + 8, ShapeStep<F, V, Even, Gain, Clamp>(k, inputGain, input + i + 8));
    }
    if (i + 8 <= frames)
    {
        _mm256_storeu_ps(output + i, ShapeStep<F, V, Even, Gain, Clamp>(k, inputGain, input + i));
        i += 8;
    }
    return i;
}

// The steps for the record's input gain and clamp.
template <int32_t F, int32_t V, bool Even>
int32_t PlainStepsFor(const YWaveShaper* s, const float* input, float* output, int32_t frames)
{
    if (s->m_applyInputGain)
        return s->m_clampOutput ? PlainSteps<F, V, Even, true, true>(s, input, output, frames)
                                : PlainSteps<F, V, Even, true, false>(s, input, output, frames);
    return s->m_clampOutput ? PlainSteps<F, V, Even, false, true>(s, input, output, frames)
                            : PlainSteps<F, V, Even, false, false>(s, input, output, frames);
}

template <int32_t F, int32_t V>
void Kernel(const YWaveShaper* s, YShaperChannelState* state, const float* input, float* output, int32_t frames)
{
    if (frames <= 0)
        return;
    const int32_t done = static_cast<double>(s->m_evenHarmonics) > 1e-8 ? PlainStepsFor<F, V, true>(s, input, output, frames)
                                                                        : PlainStepsFor<F, V, false>(s, input, output, frames);
    if (done < frames)
        YKernelsSse2::SelectShaperKernel(false, V == kThreshold || V == kThresholdFolded, V == kFolded || V == kThresholdFolded,
                                         F)(s, state, input + done, output + done, frames - done);
}

#define Y_SHAPER_ROW(F) {&Kernel<F, kPlain>, &Kernel<F, kFolded>, &Kernel<F, kThreshold>, &Kernel<F, kThresholdFolded>}

// The families 0..2 (their type numbers are their family numbers) without the antialiased variant.
constexpr YShaperBlockKernel kKernels[3][kVariantCount - 1] = {Y_SHAPER_ROW(kSine), Y_SHAPER_ROW(kCubic),
                                                                Y_SHAPER_ROW(kParabola)};

#undef Y_SHAPER_ROW

} // namespace

namespace YKernelsAvx2
{

YShaperBlockKernel SelectShaperKernel(bool antialiased, bool thresholdActive, bool folder, int32_t type)
{
    // Types 0..2 are the families 0..2 and type 7 folds the cubic; the rest are the SSE2 form's.
    const int32_t family = type == 7 ? kCubic : type;
    if (antialiased || family < kSine || family > kParabola)
        return YKernelsSse2::SelectShaperKernel(antialiased, thresholdActive, folder, type);
    return kKernels[family][thresholdActive ? (folder ? kThresholdFolded : kThreshold) : (folder ? kFolded : kPlain)];
}

} // namespace YKernelsAvx2
