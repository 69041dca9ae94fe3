// SSE2 forms of the wave shaper's block kernels.

#include "kernels/detail/YKernelForms.h"
#include "kernels/shapers/detail/YShaperMath.h"
#include "kernels/sse2/detail/YSse2Blocks.h"

#include <cmath>

namespace
{

using namespace YShaperMath;

// Takes a where the mask is set and b elsewhere, bit by bit, so a mask lane must be all ones or
// all zeros, as the SSE compares deliver. A compare with NaN gives zeros and so picks b, except
// for the not-equal kinds.
YSSE2_INLINE __m128 Select(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// A single-precision library function applied lane by lane.
template <float (*Function)(float)>
YSSE2_INLINE __m128 PerLane(__m128 v)
{
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, v);
    for (float& lane : lanes)
        lane = Function(lane);
    return _mm_load_ps(lanes);
}

// std::tanh is an overload set; this wrapper gives PerLane one function with exactly the float
// signature its template parameter asks for.
float Tanh(float x)
{
    return std::tanh(x);
}
float Atan(float x)
{
    return std::atan(x);
}

// numerator / denominator by the reciprocal estimate and one Newton-Raphson step:
// q0 = n r0, q = (n - d q0) r0 + q0.
YSSE2_INLINE __m128 Divide(__m128 numerator, __m128 denominator)
{
    // The estimate is good to about 12 bits and the step roughly doubles that. If it gave 0.33 for
    // 1/3, the residual 1 - 0.99 = 0.01 times 0.33 would lift the result to 0.3333. The
    // denominator must not be zero; the two used in CurveV are at least 1 and 27.
    const __m128 r0 = _mm_rcp_ps(denominator);
    const __m128 q0 = _mm_mul_ps(numerator, r0);
    return _mm_add_ps(_mm_mul_ps(_mm_sub_ps(numerator, _mm_mul_ps(denominator, q0)), r0), q0);
}

// Sine on four lanes: the steps of YShaperMath::Sine in its order.
YSSE2_INLINE __m128 SineV(__m128 t)
{
    // Horner's scheme in s = t * t, which yields t + C3 t^3 + C5 t^5 + C7 t^7 + C9 t^9. The
    // leading t is added last, so small inputs pass almost unchanged and 0 stays 0.
    const __m128 s = _mm_mul_ps(t, t);
    __m128 p = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(kSineC9), s), _mm_set1_ps(kSineC7));
    p = _mm_add_ps(_mm_mul_ps(p, s), _mm_set1_ps(kSineC5));
    p = _mm_add_ps(_mm_mul_ps(p, s), _mm_set1_ps(kSineC3));
    return _mm_add_ps(t, _mm_mul_ps(_mm_mul_ps(t, s), p));
}

// The curve of family F at distance d, chosen at compile time so that the loop holds just one
// family's instructions. All the families give 0 at d = 0, which MagnitudeV relies on to join the
// curve to the straight part at the threshold.
template <int32_t F>
YSSE2_INLINE __m128 CurveV(__m128 d, __m128 scaleA, __m128 scaleB)
{
    const __m128 t = _mm_mul_ps(scaleA, d);
    if constexpr (F == kSine)
        return _mm_mul_ps(SineV(t), scaleB);
    else if constexpr (F == kCubic)
    {
        // t - 0.15 t^3 - 0.15 t^2, which reaches 0.7 at t = 1 before scaleB is applied.
        const __m128 k = _mm_set1_ps(0.15f);
        const __m128 t2 = _mm_mul_ps(t, t);
        const __m128 bend = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(k, t2), t), _mm_mul_ps(k, t2));
        return _mm_mul_ps(_mm_sub_ps(t, bend), scaleB);
    }
    else if constexpr (F == kParabola)
    {
        const __m128 one = _mm_set1_ps(1.0f);
        // 1 - (t - 1)^2 rises from 0 at t = 0 through 0.75 at t = 0.5 to its peak of 1 at t = 1.
        const __m128 tm = _mm_sub_ps(t, one);
        return _mm_mul_ps(_mm_sub_ps(one, _mm_mul_ps(tm, tm)), scaleB);
    }
    else if constexpr (F == kRational)
        return Divide(d, _mm_add_ps(_mm_mul_ps(t, t), _mm_set1_ps(1.0f)));
    else if constexpr (F == kTanh)
        return _mm_mul_ps(PerLane<Tanh>(t), scaleB);
    else if constexpr (F == kRationalTangent)
    {
        // t (t^2 + 27) / (9 t^2 + 27), a rational approximation of tanh. At t = 3 it is 3 * 36 /
        // 108 = 1. scaleB is already multiplied into the numerator, so nothing follows the
        // division.
        const __m128 t2 = _mm_mul_ps(t, t);
        const __m128 k27 = _mm_set1_ps(27.0f);
        const __m128 numerator = _mm_mul_ps(_mm_mul_ps(t, scaleB), _mm_add_ps(t2, k27));
        return Divide(numerator, _mm_add_ps(_mm_mul_ps(_mm_set1_ps(9.0f), t2), k27));
    }
    else
        return _mm_mul_ps(PerLane<Atan>(t), scaleB);
}

// The integer fold on every lane; the identity on magnitudes up to 1.
YSSE2_INLINE __m128 FoldV(__m128 a)
{
    // Splits the magnitude into whole part and fraction; an odd whole part runs backwards. 1.25
    // becomes 0.75, 2.25 becomes 0.25, and exactly 1 stays 1 because its fraction is 0.
    const __m128i n = _mm_cvttps_epi32(a);
    const __m128 f = _mm_sub_ps(a, _mm_cvtepi32_ps(n));
    const __m128i one = _mm_set1_epi32(1);
    const __m128 odd = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(n, one), one));
    return Select(odd, _mm_sub_ps(_mm_set1_ps(1.0f), f), f);
}

// The shaper's settings spread over four lanes once per block, so MagnitudeV does not broadcast
// them again for each vector.
struct Fields
{
    // The finished output for magnitudes of 1 and more in the plain and threshold variants; the
    // gain is not applied to it again.
    __m128 m_level;
    __m128 m_gain;
    __m128 m_scaleA;
    __m128 m_scaleB;
    __m128 m_threshold;
    // Scales the distance above the threshold before it is folded; the result is scaled back by 1
    // - threshold.
    __m128 m_foldScale;
    __m128 m_mix;
    __m128 m_dry;
    __m128 m_even;
};

// Every alternative is formed on all four lanes and chosen by masks, so the loop has no branch.
template <int32_t F, int32_t V>
YSSE2_INLINE __m128 MagnitudeV(const Fields& k, __m128 a)
{
    // Maps magnitudes only: the caller takes the sign off before and puts it back after, which
    // makes the curve symmetric about zero.
    const __m128 one = _mm_set1_ps(1.0f);
    if constexpr (V == kPlain)
        return Select(_mm_cmpge_ps(a, one), k.m_level, _mm_mul_ps(CurveV<F>(a, k.m_scaleA, k.m_scaleB), k.m_gain));
    else if constexpr (V == kFolded)
        return _mm_mul_ps(CurveV<F>(FoldV(a), k.m_scaleA, k.m_scaleB), k.m_gain);
    else if constexpr (V == kThreshold)
    {
        // Below the threshold the output is gain * a, above it gain * (curve(a - threshold) +
        // threshold). With threshold 0.5 and gain 2 both give 1 at a = 0.5, so the parts meet
        // without a step.
        const __m128 curve = _mm_mul_ps(
            _mm_add_ps(CurveV<F>(_mm_sub_ps(a, k.m_threshold), k.m_scaleA, k.m_scaleB), k.m_threshold), k.m_gain);
        const __m128 upper = Select(_mm_cmpge_ps(a, one), k.m_level, curve);
        return Select(_mm_cmplt_ps(a, k.m_threshold), _mm_mul_ps(k.m_gain, a), upper);
    }
    else
    {
        // Only magnitudes above 1 are folded. With threshold 0.5 and fold scale 2, a = 1.25 gives
        // d = 0.75, scaled 1.5, folded 0.5, and a distance of 0.25 into the curve.
        const __m128 d = _mm_sub_ps(a, k.m_threshold);
        const __m128 folded = _mm_mul_ps(FoldV(_mm_mul_ps(d, k.m_foldScale)), _mm_sub_ps(one, k.m_threshold));
        const __m128 distance = Select(_mm_cmpgt_ps(a, one), folded, d);
        const __m128 curve =
            _mm_mul_ps(_mm_add_ps(CurveV<F>(distance, k.m_scaleA, k.m_scaleB), k.m_threshold), k.m_gain);
        return Select(_mm_cmplt_ps(a, k.m_threshold), _mm_mul_ps(k.m_gain, a), curve);
    }
}

// One block for a fixed set of options. Even, Gain and Clamp are template arguments, so a choice
// that does not apply leaves no test in the loop. A group is loaded before it is stored, so output
// may be the input block.
template <int32_t F, int32_t V, bool Even, bool Gain, bool Clamp>
void PlainKernel(const YWaveShaper* s, const float* input, float* output, int32_t frames)
{
    const __m128 inputGain = _mm_set1_ps(s->m_inputGain);
    const Fields k{_mm_set1_ps(s->m_level),     _mm_set1_ps(s->m_outputGain), _mm_set1_ps(s->m_scaleA),
                   _mm_set1_ps(s->m_scaleB),    _mm_set1_ps(s->m_threshold),  _mm_set1_ps(s->m_foldScale),
                   _mm_set1_ps(s->m_mix),       _mm_set1_ps(1.0f - s->m_mix), _mm_set1_ps(s->m_evenHarmonics)};
    const __m128 zero = _mm_setzero_ps();
    const __m128 signBit = _mm_set1_ps(-0.0f);
    int32_t i = 0;
    for (; i + 4 <= frames; i += 4)
    {
        const __m128 x = Gain ? _mm_mul_ps(_mm_loadu_ps(input + i), inputGain) : _mm_loadu_ps(input + i);
        const __m128 s4 = MagnitudeV<F, V>(k, YSse2::Abs(x));
        // Flips the sign where x was below zero. Negative zero and NaN fail the compare and keep
        // the sign of the computed magnitude.
        const __m128 y = _mm_xor_ps(s4, _mm_and_ps(_mm_cmplt_ps(x, zero), signBit));
        // x (1 - mix) + (y + m^2 e) mix, the vector form of (y - x + m^2 e) mix + x.
        __m128 wet = y;
        if constexpr (Even)
        {
            // The added term is a square and so has the same sign for both halves of the wave,
            // which is what brings in even harmonics. x = 0.5 with y = 0.8 gives m = 0.3 and a
            // term of 0.09 e, and so do -0.5 and -0.8. Where the curve leaves x unchanged the term
            // is 0.
            const __m128 m = _mm_min_ps(YSse2::Abs(y), YSse2::Abs(_mm_sub_ps(y, x)));
            wet = _mm_add_ps(y, _mm_mul_ps(_mm_mul_ps(m, m), k.m_even));
        }
        const __m128 mixed = _mm_add_ps(_mm_mul_ps(x, k.m_dry), _mm_mul_ps(wet, k.m_mix));
        if constexpr (Clamp)
        {
            // NaN as 0, then at most 1, then at least -1, as the Clamp slot does.
            const __m128 finite = YSse2::NanToZero(mixed);
            _mm_storeu_ps(output + i, _mm_max_ps(_mm_min_ps(finite, _mm_set1_ps(1.0f)), _mm_set1_ps(-1.0f)));
        }
        else
            _mm_storeu_ps(output + i, mixed);
    }
    const float mix = s->m_mix;
    const float even = s->m_evenHarmonics;
    // The last zero to three frames use the scalar shape and mix functions.
    for (; i < frames; ++i)
    {
        const float x = Gain ? input[i] * s->m_inputGain : input[i];
        const float y = Shape<F, V>(*s, x);
        const float mixed = Even ? MixWithTerm(x, y, mix, even) : MixPlain(x, y, mix);
        output[i] = Clamp ? ClampUnit(mixed) : mixed;
    }
}

// The kernel for the record's input gain and clamp.
template <int32_t F, int32_t V, bool Even>
void PlainKernelFor(const YWaveShaper* s, const float* input, float* output, int32_t frames)
{
    // The two flags are tested once per block here and become constants inside the loop.
    if (s->m_applyInputGain)
    {
        if (s->m_clampOutput)
            PlainKernel<F, V, Even, true, true>(s, input, output, frames);
        else
            PlainKernel<F, V, Even, true, false>(s, input, output, frames);
    }
    else if (s->m_clampOutput)
        PlainKernel<F, V, Even, false, true>(s, input, output, frames);
    else
        PlainKernel<F, V, Even, false, false>(s, input, output, frames);
}

// The entry stored in the table. Only the antialiased variant is handed the channel state; the
// others compute each sample from its input alone and leave the state untouched.
template <int32_t F, int32_t V>
void Kernel(const YWaveShaper* s, YShaperChannelState* state, const float* input, float* output, int32_t frames)
{
    if constexpr (V == kAntialiased)
        ScalarKernel<F, kAntialiased>(s, state, input, output, frames);
    else
    {
        if (frames <= 0)
            return;
        // Amounts up to 1e-8, negative ones included, count as no even harmonics and take the
        // shorter loop.
        if (static_cast<double>(s->m_evenHarmonics) > 1e-8)
            PlainKernelFor<F, V, true>(s, input, output, frames);
        else
            PlainKernelFor<F, V, false>(s, input, output, frames);
    }
}

// The entries are placed by position, so their order has to agree with the numbering of the
// variant constants, and the order of the rows below with that of the families.
#define Y_SHAPER_ROW(F)                                                                                          \
    {                                                                                                            \
        &Kernel<F, kPlain>, &Kernel<F, kFolded>, &Kernel<F, kThreshold>, &Kernel<F, kThresholdFolded>,           \
            &Kernel<F, kAntialiased>                                                                             \
    }

// Seven families by five variants. Each entry except the antialiased ones covers eight loops, for
// the combinations of even term, input gain and clamp, so one more family adds 32 loops to the
// program.
constexpr YShaperBlockKernel kKernels[kFamilyCount][kVariantCount] = {
    Y_SHAPER_ROW(kSine),  Y_SHAPER_ROW(kCubic),           Y_SHAPER_ROW(kParabola),  Y_SHAPER_ROW(kRational),
    Y_SHAPER_ROW(kTanh), Y_SHAPER_ROW(kRationalTangent), Y_SHAPER_ROW(kArctangent)};

#undef Y_SHAPER_ROW

} // namespace

namespace YKernelsSse2
{

// The qualified name matters: it picks the table lookup in YShaperMath, not the lane-wise Select
// above.
YShaperBlockKernel SelectShaperKernel(bool antialiased, bool thresholdActive, bool folder, int32_t type)
{
    return YShaperMath::Select(kKernels, antialiased, thresholdActive, folder, type);
}

// There is no pair kernel in the SSE2 set, whatever the arguments, so a caller has to test the
// pointer before using it.
YShaperPairKernel SelectShaperPairKernel(bool, bool, int32_t)
{
    return nullptr;
}

} // namespace YKernelsSse2
