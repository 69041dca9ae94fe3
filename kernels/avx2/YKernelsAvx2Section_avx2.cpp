// AVX2 form of the stereo section runner. Both channels and both samples of the SSE2 form's step
// share one register of four doubles (first sample of each channel, then the second sample of
// each), and every lane takes the SSE2 form's operations in its order: the first sample's input
// terms gain an added -0.0 where the second sample's take their extra term, which leaves every
// value, signed zeros and NaNs included, as it was. The main loop takes two steps (four frames) at
// once: one load and one store per channel, one limit check for both. A pair of steps whose
// outputs need the limit goes to the single steps, and a step that needs it hands the rest of the
// block, from that step on, to the SSE2 form, which redoes it lane by lane; so each channel gets
// the SSE2 form's result to the bit.
//
// This file is built for AVX2. Its helpers have internal linkage and it calls other code through
// out-of-line functions only, so no inline function shared with the baseline files is ever emitted
// from here, where the linker could pick the AVX2 copy for a processor without it.

#include "kernels/detail/YKernelForms.h"
#include "kernels/filters/YBiquadFilter.h"
#include "kernels/filters/YBiquadState.h"

#include <immintrin.h>

namespace
{

// The magnitude beyond which a section's output is limited.
constexpr double kLimit = 100000.0;

// (first, second) as a pair of channels.
__m128d Pack(double first, double second)
{
    return _mm_set_pd(second, first);
}

// A pair of channels in both halves.
__m256d Twice(__m128d pair)
{
    return _mm256_set_m128d(pair, pair);
}

// One value for the first sample's lanes, another for the second's.
__m256d Halves(double first, double second)
{
    return _mm256_set_pd(second, second, first, first);
}

// The section's coefficients in the lanes of a step.
struct StepCoefficients
{
    __m256d b0;
    __m256d g01;
    __m256d k1;
    __m256d k2;
    __m256d f1;
    __m256d f2;
    __m256d negativeZero;
};

// One step's outputs from its inputs x (both channels' first sample, then their second), xa (the
// first samples in both halves) and the previous inputs and outputs, in the SSE2 form's order.
__m256d Step(const StepCoefficients& k, __m256d x, __m256d xa, __m256d x1, __m256d x2, __m256d y1,
              __m256d y2)
{
    // b0 x, plus -0.0 on the first sample's lanes and g01 xa on the second's.
    const __m256d extra = _mm256_blend_pd(k.negativeZero, _mm256_mul_pd(k.g01, xa), 0xC);
    __m256d input = _mm256_add_pd(_mm256_mul_pd(k.b0, x), extra);
    input = _mm256_add_pd(input, _mm256_mul_pd(k.k1, x1));
    input = _mm256_add_pd(input, _mm256_mul_pd(k.k2, x2));
    return _mm256_add_pd(input, _mm256_add_pd(_mm256_mul_pd(k.f1, y1), _mm256_mul_pd(k.f2, y2)));
}

// Each lane: whether its magnitude is within the limit (a NaN is not).
__m256d WithinLimit(__m256d y, __m256d negativeZero, __m256d limit)
{
    return _mm256_cmp_pd(_mm256_andnot_pd(negativeZero, y), limit, _CMP_LE_OQ);
}

__m256d Low(__m256d v)
{
    return _mm256_permute2f128_pd(v, v, 0x00);
}

__m256d High(__m256d v)
{
    return _mm256_permute2f128_pd(v, v, 0x11);
}

void StoreState(__m128d y1, __m128d x1, __m128d y2, __m128d x2, YBiquadState& state0, YBiquadState& state1)
{
    alignas(16) double lanes[4][2];
    _mm_store_pd(lanes[0], y1);
    _mm_store_pd(lanes[1], x1);
    _mm_store_pd(lanes[2], y2);
    _mm_store_pd(lanes[3], x2);
    state0 = YBiquadState{lanes[0][0], lanes[1][0], lanes[2][0], lanes[3][0]};
    state1 = YBiquadState{lanes[0][1], lanes[1][1], lanes[2][1], lanes[3][1]};
}

} // namespace

namespace YKernelsAvx2
{

void ProcessBiquadFloatStereo(YBiquadFilter* section, YBiquadState* first, YBiquadState* second, const float* src0,
                              const float* src1, float* dst0, float* dst1, int32_t n)
{
    if (n <= 0)
        return;
    const YBiquadFilter& s = *section;
    // The SSE2 form's coefficients of the second sample, in its operations.
    const double g11s = s.m_fb1 * s.m_fb1 + s.m_fb2;
    const double g12s = s.m_fb1 * s.m_fb2;
    const double g01s = s.m_fb1 * s.m_b0 + s.m_b1;
    const double g21s = s.m_b1 * s.m_fb1 + s.m_b2;
    const double g22s = s.m_fb1 * s.m_b2;
    const StepCoefficients k{_mm256_set1_pd(s.m_b0), _mm256_set1_pd(g01s), Halves(s.m_b1, g21s),
                             Halves(s.m_b2, g22s),  Halves(s.m_fb1, g11s),  Halves(s.m_fb2, g12s),
                             _mm256_set1_pd(-0.0)};
    const __m256d limit = _mm256_set1_pd(kLimit);
    __m256d y1 = Twice(Pack(first->m_y1, second->m_y1));
    __m256d x1 = Twice(Pack(first->m_x1, second->m_x1));
    __m256d y2 = Twice(Pack(first->m_y2, second->m_y2));
    __m256d x2 = Twice(Pack(first->m_x2, second->m_x2));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 a = _mm_loadu_ps(src0 + i);
        const __m128 b = _mm_loadu_ps(src1 + i);
        const __m256d xp = _mm256_cvtps_pd(_mm_unpacklo_ps(a, b));
        const __m256d xq = _mm256_cvtps_pd(_mm_unpackhi_ps(a, b));
        const __m256d xpa = Low(xp);
        const __m256d xqa = Low(xq);
        const __m256d yp = Step(k, xp, xpa, x1, x2, y1, y2);
        const __m256d yq = Step(k, xq, xqa, High(xp), xpa, High(yp), Low(yp));
        const __m256d within =
            _mm256_and_pd(WithinLimit(yp, k.negativeZero, limit), WithinLimit(yq, k.negativeZero, limit));
        if (_mm256_movemask_pd(within) != 0xF) [[unlikely]]
            break;
        // Each step's outputs are (channel 0, channel 1) for its first sample, then its second.
        const __m128 narrowP = _mm256_cvtpd_ps(yp);
        const __m128 narrowQ = _mm256_cvtpd_ps(yq);
        _mm_storeu_ps(dst0 + i, _mm_shuffle_ps(narrowP, narrowQ, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(dst1 + i, _mm_shuffle_ps(narrowP, narrowQ, _MM_SHUFFLE(3, 1, 3, 1)));
        x2 = xqa;
        x1 = High(xq);
        y2 = Low(yq);
        y1 = High(yq);
    }
    for (; i + 2 <= n; i += 2)
    {
        // (a0, b0, a1, b1): the first sample of both channels, then the second.
        const __m128 a = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src0 + i)));
        const __m128 b = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src1 + i)));
        const __m256d x = _mm256_cvtps_pd(_mm_unpacklo_ps(a, b));
        const __m256d xa = Low(x);
        const __m256d y = Step(k, x, xa, x1, x2, y1, y2);
        if (_mm256_movemask_pd(WithinLimit(y, k.negativeZero, limit)) != 0xF) [[unlikely]]
            break;
        // (ya0, ya1, yb0, yb1) as (ya0, yb0, ya1, yb1): each channel's two outputs side by side.
        const __m128 narrow = _mm256_cvtpd_ps(y);
        const __m128 outputs = _mm_shuffle_ps(narrow, narrow, _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storel_pi(reinterpret_cast<__m64*>(dst0 + i), outputs);
        _mm_storeh_pi(reinterpret_cast<__m64*>(dst1 + i), outputs);
        x2 = xa;
        x1 = High(x);
        y2 = Low(y);
        y1 = High(y);
    }
    StoreState(_mm256_castpd256_pd128(y1), _mm256_castpd256_pd128(x1), _mm256_castpd256_pd128(y2),
               _mm256_castpd256_pd128(x2), *first, *second);
    // The step that needs the limit and the rest of the block, or the last odd sample.
    if (i < n)
        YKernelsSse2::ProcessBiquadFloatStereo(section, first, second, src0 + i, src1 + i, dst0 + i, dst1 + i, n - i);
}

} // namespace YKernelsAvx2
