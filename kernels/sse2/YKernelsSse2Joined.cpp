// SSE2 forms of the kernels that join passes: moving means that feed several windows or shape what
// enters and leaves one, a finite copy with its magnitudes, a floored sum of squares, a
// stereo clamp.

#include "kernels/detail/YKernelForms.h"
#include "kernels/detail/YMeanSteps.h"
#include "kernels/sse2/detail/YSse2Blocks.h"

#include <emmintrin.h>

#include <cmath>

using YSse2::ForBlocks;

namespace
{

inline __m128 LoadTwo(const float* p)
{
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

inline void StoreTwo(float* p, __m128 x)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(x));
}

} // namespace

namespace YKernelsSse2
{

void MovingMeanRatioRun(float* const* ringsA, float* const* levels, float* const* ringsB, const float* const* signals,
                        double* sums, int32_t channels, int32_t n, float inverseLength, float floor, float low,
                        float high)
{
    for (int32_t c = 0; c < channels; ++c)
        YMeanSteps::MeanRatioChannel(ringsA[c], levels[c], ringsB[c], signals[c], sums[c], sums[channels + c], 0, n,
                                     inverseLength, floor, low, high);
}

double ClampedMovingMeanRun(float* ring, const float* src, float* dst, int32_t n, double sum, float inverseLength,
                            float c, float k, float low, float high, float post)
{
    // Two samples per step, as the moving mean's SSE2 run: the clamped inputs, their differences,
    // then the sums s + d0 and s + (d0 + d1).
    const __m128 vc = _mm_set1_ps(c);
    const __m128 vk = _mm_set1_ps(k);
    const __m128 lo = _mm_set1_ps(low);
    const __m128 hi = _mm_set1_ps(high);
    const __m128 scale = _mm_set1_ps(inverseLength);
    const __m128 vp = _mm_set1_ps(post);
    __m128d sums = _mm_set1_pd(sum);
    int32_t j = 0;
    for (; j + 2 <= n; j += 2)
    {
        __m128 x = _mm_mul_ps(_mm_add_ps(LoadTwo(src + j), vc), vk);
        x = _mm_max_ps(_mm_min_ps(_mm_and_ps(x, _mm_cmpord_ps(x, x)), hi), lo);
        const __m128d d = _mm_sub_pd(_mm_cvtps_pd(x), _mm_cvtps_pd(LoadTwo(ring + j)));
        StoreTwo(ring + j, x);
        const __m128d pair = _mm_unpacklo_pd(d, _mm_add_sd(_mm_unpackhi_pd(d, d), d));
        const __m128d next = _mm_add_pd(sums, pair);
        sums = _mm_unpackhi_pd(next, next);
        StoreTwo(dst + j, _mm_mul_ps(_mm_mul_ps(_mm_cvtpd_ps(next), scale), vp));
    }
    return YMeanSteps::ClampedMeanSteps(ring, src, dst, j, n, _mm_cvtsd_f64(sums), inverseLength, c, k, low, high,
                                        post);
}

float FiniteCopyMagnitudes(float* dst, float* levels, const float* src, int32_t n, float k)
{
    const __m128 gain = _mm_set1_ps(k);
    const __m128 largest = _mm_set1_ps(3.40282347e38f);
    // The written values hold no NaN, so the order of the maxima does not matter.
    __m128 peak = _mm_setzero_ps();
    float tail = 0.0f;
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 x = L::Load(src + i);
        const __m128 a = YSse2::Abs(x);
        // Infinite and NaN magnitudes fail the comparison.
        const __m128 finite = _mm_cmple_ps(a, largest);
        if (levels != nullptr)
            L::Store(levels + i, _mm_and_ps(finite, _mm_mul_ps(a, gain)));
        L::Store(dst + i, _mm_and_ps(finite, x));
        if constexpr (L::kWidth == 4)
            peak = _mm_max_ps(peak, _mm_and_ps(finite, a));
        else
            tail = std::fmax(tail, _mm_cvtss_f32(_mm_and_ps(finite, a)));
    });
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, peak);
    return std::fmax(std::fmax(std::fmax(lanes[0], lanes[1]), std::fmax(lanes[2], lanes[3])), tail);
}

void SumOfSquaresFloored(float* dst, const float* first, const float* second, int32_t n, float k, float floor)
{
    const __m128 vk = _mm_set1_ps(k);
    const __m128 f = _mm_set1_ps(floor);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 x0 = L::Load(first + i);
        const __m128 x1 = L::Load(second + i);
        const __m128 v = YSse2::NanToZero(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(x1, x1), _mm_mul_ps(x0, x0)), vk));
        L::Store(dst + i, _mm_max_ps(v, f));
    });
}

float ClampTwo(float* dst0, float* dst1, const float* src0, const float* src1, int32_t n, float limit)
{
    const float first = Clamp(dst0, src0, n, -limit, limit);
    const float second = Clamp(dst1, src1, n, -limit, limit);
    return second > first ? second : first;
}

} // namespace YKernelsSse2
