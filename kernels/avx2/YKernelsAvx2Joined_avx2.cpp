// AVX2 forms of the kernels that join passes: moving means that feed several windows or shape what
// enters and leaves one, a finite copy with its magnitudes, a floored sum of squares. Each value
// takes the reference's operations in their order, so every form gives its bits, but the floored
// sum of squares, which rounds as this column's two-channel sum of squares (the second square
// fused onto the first).
//
// This file is built for AVX2. Its helpers have internal linkage (the shared steps too) and it calls
// no inline function shared with the baseline files, so none is ever emitted from here, where the
// linker could pick the AVX2 copy for a processor without it.

#include "kernels/detail/YKernelForms.h"
#include "kernels/detail/YMeanStepAvx2.h"
#include "kernels/detail/YMeanSteps.h"

#include <immintrin.h>

#include <cmath>

namespace
{

// Two channels' level and signal windows, four samples per step. The four windows' differences
// are turned so that one register holds one sample of all four (level 0, level 1, signal 0,
// signal 1); the running sums of all four then take two pair steps per step. The means of a
// sample's four windows sit side by side, so each ratio's numerator is its denominator's lane two
// places on.
void MeanRatioPair(float* ringA0, float* ringA1, float* levels0, float* levels1, float* ringB0, float* ringB1,
                   const float* signal0, const float* signal1, double* sums, int32_t channels, int32_t c, int32_t n,
                   float inverseLength, float floor, float low, float high)
{
    const __m256 scale = _mm256_set1_ps(inverseLength);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 vf = _mm256_set1_ps(floor);
    const __m256 lo = _mm256_set1_ps(low);
    const __m256 hi = _mm256_set1_ps(high);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    // Lanes (q0 L, q0 R, q2 L, q2 R, q1 L, q1 R, q3 L, q3 R) to (L 0..3, R 0..3).
    const __m256i order = _mm256_setr_epi32(0, 4, 2, 6, 1, 5, 3, 7);
    __m256d s = _mm256_setr_pd(sums[c], sums[c + 1], sums[channels + c], sums[channels + c + 1]);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 xa0 = _mm_loadu_ps(levels0 + i);
        const __m128 xa1 = _mm_loadu_ps(levels1 + i);
        const __m128 xb0 = _mm_and_ps(_mm_loadu_ps(signal0 + i), magnitude);
        const __m128 xb1 = _mm_and_ps(_mm_loadu_ps(signal1 + i), magnitude);
        const __m256d da0 = _mm256_sub_pd(_mm256_cvtps_pd(xa0), _mm256_cvtps_pd(_mm_loadu_ps(ringA0 + i)));
        const __m256d da1 = _mm256_sub_pd(_mm256_cvtps_pd(xa1), _mm256_cvtps_pd(_mm_loadu_ps(ringA1 + i)));
        const __m256d db0 = _mm256_sub_pd(_mm256_cvtps_pd(xb0), _mm256_cvtps_pd(_mm_loadu_ps(ringB0 + i)));
        const __m256d db1 = _mm256_sub_pd(_mm256_cvtps_pd(xb1), _mm256_cvtps_pd(_mm_loadu_ps(ringB1 + i)));
        _mm_storeu_ps(ringA0 + i, xa0);
        _mm_storeu_ps(ringA1 + i, xa1);
        _mm_storeu_ps(ringB0 + i, xb0);
        _mm_storeu_ps(ringB1 + i, xb1);
        // t0 = (a0 0, a1 0, a0 2, a1 2), t1 = (a0 1, a1 1, a0 3, a1 3), t2 and t3 the signals'.
        const __m256d t0 = _mm256_unpacklo_pd(da0, da1);
        const __m256d t1 = _mm256_unpackhi_pd(da0, da1);
        const __m256d t2 = _mm256_unpacklo_pd(db0, db1);
        const __m256d t3 = _mm256_unpackhi_pd(db0, db1);
        const __m256d d0 = _mm256_permute2f128_pd(t0, t2, 0x20);
        const __m256d d1 = _mm256_permute2f128_pd(t1, t3, 0x20);
        const __m256d d2 = _mm256_permute2f128_pd(t0, t2, 0x31);
        const __m256d d3 = _mm256_permute2f128_pd(t1, t3, 0x31);
        const __m256d m0 = _mm256_add_pd(s, d0);
        const __m256d m1 = _mm256_add_pd(s, _mm256_add_pd(d0, d1));
        const __m256d m2 = _mm256_add_pd(m1, d2);
        s = _mm256_add_pd(m1, _mm256_add_pd(d2, d3));
        const __m256 v01 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(m0)), _mm256_cvtpd_ps(m1), 1);
        const __m256 v23 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(m2)), _mm256_cvtpd_ps(s), 1);
        // The means held at 0 (max(0, m) keeps a NaN m), then at the floor (max(floor, m) too).
        const __m256 f01 = _mm256_max_ps(vf, _mm256_max_ps(zero, _mm256_mul_ps(v01, scale)));
        const __m256 f23 = _mm256_max_ps(vf, _mm256_max_ps(zero, _mm256_mul_ps(v23, scale)));
        // Lanes 0 and 1 of each half: signal mean over level mean.
        const __m256 q01 = _mm256_div_ps(_mm256_permute_ps(f01, 0b01001110), f01);
        const __m256 q23 = _mm256_div_ps(_mm256_permute_ps(f23, 0b01001110), f23);
        __m256 q = _mm256_shuffle_ps(q01, q23, 0b01000100);
        q = _mm256_and_ps(q, _mm256_cmp_ps(q, q, _CMP_ORD_Q));
        q = _mm256_max_ps(_mm256_min_ps(q, hi), lo);
        q = _mm256_permutevar8x32_ps(q, order);
        _mm_storeu_ps(levels0 + i, _mm256_castps256_ps128(q));
        _mm_storeu_ps(levels1 + i, _mm256_extractf128_ps(q, 1));
    }
    alignas(32) double out[4];
    _mm256_store_pd(out, s);
    YMeanSteps::MeanRatioChannel(ringA0, levels0, ringB0, signal0, out[0], out[2], i, n, inverseLength, floor, low,
                                 high);
    YMeanSteps::MeanRatioChannel(ringA1, levels1, ringB1, signal1, out[1], out[3], i, n, inverseLength, floor, low,
                                 high);
    sums[c] = out[0];
    sums[c + 1] = out[1];
    sums[channels + c] = out[2];
    sums[channels + c + 1] = out[3];
}

} // namespace

namespace YKernelsAvx2
{

void MovingMeanRatioRun(float* const* ringsA, float* const* levels, float* const* ringsB, const float* const* signals,
                        double* sums, int32_t channels, int32_t n, float inverseLength, float floor, float low,
                        float high)
{
    int32_t c = 0;
    for (; c + 2 <= channels; c += 2)
        MeanRatioPair(ringsA[c], ringsA[c + 1], levels[c], levels[c + 1], ringsB[c], ringsB[c + 1], signals[c],
                      signals[c + 1], sums, channels, c, n, inverseLength, floor, low, high);
    if (c < channels)
        YMeanSteps::MeanRatioChannel(ringsA[c], levels[c], ringsB[c], signals[c], sums[c], sums[channels + c], 0, n,
                                     inverseLength, floor, low, high);
}

double ClampedMovingMeanRun(float* ring, const float* src, float* dst, int32_t n, double sum, float inverseLength,
                            float c, float k, float low, float high, float post)
{
    // Eight samples per step, as the moving mean's AVX2 run: the clamped inputs go through its step.
    const __m256 vc = _mm256_set1_ps(c);
    const __m256 vk = _mm256_set1_ps(k);
    const __m256 lo = _mm256_set1_ps(low);
    const __m256 hi = _mm256_set1_ps(high);
    const __m256 scale = _mm256_set1_ps(inverseLength);
    const __m256 vp = _mm256_set1_ps(post);
    __m128d sums = _mm_set1_pd(sum);
    int32_t j = 0;
    for (; j + 8 <= n; j += 8)
    {
        __m256 x = _mm256_mul_ps(_mm256_add_ps(_mm256_loadu_ps(src + j), vc), vk);
        x = _mm256_max_ps(_mm256_min_ps(_mm256_and_ps(x, _mm256_cmp_ps(x, x, _CMP_ORD_Q)), hi), lo);
        const __m256 mean = YMeanStepAvx2::Step(ring + j, x, sums, scale);
        _mm256_storeu_ps(dst + j, _mm256_mul_ps(mean, vp));
    }
    return YMeanSteps::ClampedMeanSteps(ring, src, dst, j, n, _mm_cvtsd_f64(sums), inverseLength, c, k, low, high,
                                        post);
}

float FiniteCopyMagnitudes(float* dst, float* levels, const float* src, int32_t n, float k)
{
    const __m256 gain = _mm256_set1_ps(k);
    const __m256 largest = _mm256_set1_ps(3.40282347e38f);
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    // The written values hold no NaN, so the order of the maxima does not matter.
    __m256 peak = _mm256_setzero_ps();
    int32_t i = 0;
    if (levels != nullptr)
        for (; i + 8 <= n; i += 8)
        {
            const __m256 x = _mm256_loadu_ps(src + i);
            const __m256 a = _mm256_and_ps(x, magnitude);
            const __m256 finite = _mm256_cmp_ps(a, largest, _CMP_LE_OQ);
            _mm256_storeu_ps(levels + i, _mm256_and_ps(finite, _mm256_mul_ps(a, gain)));
            _mm256_storeu_ps(dst + i, _mm256_and_ps(finite, x));
            peak = _mm256_max_ps(peak, _mm256_and_ps(finite, a));
        }
    else
        for (; i + 8 <= n; i += 8)
        {
            const __m256 x = _mm256_loadu_ps(src + i);
            const __m256 a = _mm256_and_ps(x, magnitude);
            const __m256 finite = _mm256_cmp_ps(a, largest, _CMP_LE_OQ);
            _mm256_storeu_ps(dst + i, _mm256_and_ps(finite, x));
            peak = _mm256_max_ps(peak, _mm256_and_ps(finite, a));
        }
    const float rest = i < n ? YKernelsSse2::FiniteCopyMagnitudes(dst + i, levels != nullptr ? levels + i : nullptr,
                                                                  src + i, n - i, k)
                             : 0.0f;
    const __m128 half = _mm_max_ps(_mm256_castps256_ps128(peak), _mm256_extractf128_ps(peak, 1));
    const __m128 pair = _mm_max_ps(half, _mm_movehl_ps(half, half));
    const __m128 one = _mm_max_ss(pair, _mm_shuffle_ps(pair, pair, 1));
    return _mm_cvtss_f32(_mm_max_ss(one, _mm_set_ss(rest)));
}

void SumOfSquaresFloored(float* dst, const float* first, const float* second, int32_t n, float k, float floor)
{
    // The two-channel sum of squares as this column forms it (the second square fused onto the
    // first, then scaled), NaN as +0, held at the floor from below.
    const __m256 vk = _mm256_set1_ps(k);
    const __m256 f = _mm256_set1_ps(floor);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 x0 = _mm256_loadu_ps(first + i);
        const __m256 x1 = _mm256_loadu_ps(second + i);
        __m256 v = _mm256_mul_ps(_mm256_fmadd_ps(x1, x1, _mm256_mul_ps(x0, x0)), vk);
        v = _mm256_and_ps(v, _mm256_cmp_ps(v, v, _CMP_ORD_Q));
        _mm256_storeu_ps(dst + i, _mm256_max_ps(v, f));
    }
    for (; i < n; ++i)
    {
        float v = std::fma(second[i], second[i], first[i] * first[i]) * k;
        v = std::isnan(v) ? 0.0f : v;
        dst[i] = v > floor ? v : floor;
    }
}

} // namespace YKernelsAvx2
