// AVX2 forms of float kernels: the SSE2 forms' operations in their order on wider registers, so
// that every value gets the SSE2 form's bits. Nothing is fused: the build keeps floating-point
// contraction off here as everywhere.
//
// This file is built for AVX2. Its helpers have internal linkage (the shared gain step too) and it
// calls no inline function shared with the baseline files, so none is ever emitted from here, where
// the linker could pick the AVX2 copy for a processor without it.

#include "kernels/detail/YGainSteps.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/detail/YMeanStepAvx2.h"

#include <immintrin.h>

namespace
{

// The moving average's run, eight samples per step (YMeanStepAvx2::Step).
template <bool Floor>
double MovingMeanRunOf(float* ring, const float* src, float* dst, int32_t n, double sum, float inverseLength)
{
    const __m256 scale = _mm256_set1_ps(inverseLength);
    __m128d sums = _mm_set1_pd(sum);
    int32_t j = 0;
    for (; j + 8 <= n; j += 8)
    {
        const __m256 mean = YMeanStepAvx2::Step(ring + j, _mm256_loadu_ps(src + j), sums, scale);
        // The floor as max(0, mean) keeps a NaN mean, as the comparison below does.
        if constexpr (Floor)
            _mm256_storeu_ps(dst + j, _mm256_max_ps(_mm256_setzero_ps(), mean));
        else
            _mm256_storeu_ps(dst + j, mean);
    }
    // The rest takes the SSE2 form's steps from the running sum, as the whole block would have.
    return YKernelsSse2::MovingMeanRun(ring + j, src + j, dst + j, n - j, _mm_cvtsd_f64(sums), inverseLength,
                                       Floor ? 1 : 0);
}

// Eight samples per step while all of them are at or above the floor, where each gain is its own
// target less its level; a step with a sample below the floor goes sample by sample.
template <bool Targets>
float GainTowardTargetOf(float* dst, const float* src, const float* targets, int32_t n, float scale, float target,
                         float floor, float step, int32_t mode, float held)
{
    const __m256 vs = _mm256_set1_ps(scale);
    const __m256 vf = _mm256_set1_ps(floor);
    const __m256 vt = _mm256_set1_ps(target);
    float u = held;
    // Set while u is the last gain written, by a whole step at or above the floor.
    bool written = false;
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 level = _mm256_mul_ps(_mm256_loadu_ps(src + i), vs);
        if (_mm256_movemask_ps(_mm256_cmp_ps(level, vf, _CMP_GE_OQ)) == 255)
        {
            _mm256_storeu_ps(dst + i, _mm256_sub_ps(Targets ? _mm256_loadu_ps(targets + i) : vt, level));
            written = true;
            continue;
        }
        if (written)
            u = dst[i - 1];
        written = false;
        for (int32_t k = 0; k < 8; ++k)
            u = YGainSteps::GainStep(dst, src, targets, i + k, scale, target, floor, step, mode, u);
    }
    if (written)
        u = dst[i - 1];
    for (; i < n; ++i)
        u = YGainSteps::GainStep(dst, src, targets, i, scale, target, floor, step, mode, u);
    return u;
}

/// NaN lanes become +0, then every lane is held to [low, high] (low where they cross).
inline __m256 ClampLanes(__m256 v, __m256 low, __m256 high)
{
    const __m256 finite = _mm256_and_ps(v, _mm256_cmp_ps(v, v, _CMP_ORD_Q));
    return _mm256_max_ps(_mm256_min_ps(finite, high), low);
}

inline __m256 Magnitude(__m256 v)
{
    return _mm256_and_ps(v, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff)));
}

} // namespace

namespace YKernelsAvx2
{

double MovingMeanRun(float* ring, const float* src, float* dst, int32_t n, double sum, float inverseLength,
                     uint8_t floorAtZero)
{
    return floorAtZero != 0 ? MovingMeanRunOf<true>(ring, src, dst, n, sum, inverseLength)
                            : MovingMeanRunOf<false>(ring, src, dst, n, sum, inverseLength);
}

float GainTowardTarget(float* dst, const float* src, const float* targets, int32_t n, float scale, float target,
                       float floor, float step, int32_t mode, float held)
{
    return targets != nullptr ? GainTowardTargetOf<true>(dst, src, targets, n, scale, target, floor, step, mode, held)
                              : GainTowardTargetOf<false>(dst, src, targets, n, scale, target, floor, step, mode, held);
}

void AddScaleClamp(float* dst, const float* src, int32_t n, float c, float k, float low, float high)
{
    const __m256 vc = _mm256_set1_ps(c);
    const __m256 vk = _mm256_set1_ps(k);
    const __m256 lo = _mm256_set1_ps(low);
    const __m256 hi = _mm256_set1_ps(high);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 v = _mm256_mul_ps(_mm256_add_ps(_mm256_loadu_ps(src + i), vc), vk);
        // NaN to 0, then the SSE2 form's min and max in its order.
        const __m256 clean = _mm256_and_ps(v, _mm256_cmp_ps(v, v, _CMP_ORD_Q));
        _mm256_storeu_ps(dst + i, _mm256_max_ps(_mm256_min_ps(clean, hi), lo));
    }
    if (i < n)
        YKernelsSse2::AddScaleClamp(dst + i, src + i, n - i, c, k, low, high);
}

void ScaleOffset(float* dst, const float* src, int32_t n, float k, float c)
{
    const __m256 vk = _mm256_set1_ps(k);
    const __m256 vc = _mm256_set1_ps(c);
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m256 x0 = _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(src + i), vk), vc);
        const __m256 x1 = _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(src + i + 8), vk), vc);
        _mm256_storeu_ps(dst + i, x0);
        _mm256_storeu_ps(dst + i + 8, x1);
    }
    if (i + 8 <= n)
    {
        _mm256_storeu_ps(dst + i, _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(src + i), vk), vc));
        i += 8;
    }
    if (i < n)
        YKernelsSse2::ScaleOffset(dst + i, src + i, n - i, k, c);
}

void SumOfSquaresScaled(float* dst, const float* const* channels, int32_t channelCount, int32_t n, float k)
{
    if (channelCount != 2)
    {
        YKernelsSse2::SumOfSquaresScaled(dst, channels, channelCount, n, k);
        return;
    }
    const __m256 vk = _mm256_set1_ps(k);
    const float* first = channels[0];
    const float* second = channels[1];
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 x0 = _mm256_loadu_ps(first + i);
        const __m256 x1 = _mm256_loadu_ps(second + i);
        _mm256_storeu_ps(dst + i, _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(x0, x0), _mm256_mul_ps(x1, x1)), vk));
    }
    if (i < n)
    {
        const float* const rest[2] = {first + i, second + i};
        YKernelsSse2::SumOfSquaresScaled(dst + i, rest, 2, n - i, k);
    }
}

void ExchangeMultiply(float* ring, float* x, const float* gain, int32_t n)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 in = _mm256_loadu_ps(x + i);
        _mm256_storeu_ps(x + i, _mm256_mul_ps(_mm256_loadu_ps(ring + i), _mm256_loadu_ps(gain + i)));
        _mm256_storeu_ps(ring + i, in);
    }
    if (i < n)
        YKernelsSse2::ExchangeMultiply(ring + i, x + i, gain + i, n - i);
}

float Clamp(float* dst, const float* src, int32_t n, float low, float high)
{
    // In place, with limits symmetric about 0, a block within them holding no NaN and no
    // denormal (which the block's flush mode turns to zero in the clamp) stays as it is: one
    // reading pass gives the same result. The magnitudes' bit patterns less one order as the
    // magnitudes do (zero at -1), every NaN above infinity: their signed maximum is the peak's
    // pattern less one or tells that a sample needs the clamp, and their unsigned minimum (zero
    // wraps to the top) is below the smallest normal's when a denormal is there.
    if (dst == src && low == -high && high > 0.0f && n > 0)
    {
        const __m256i signless = _mm256_set1_epi32(0x7fffffff);
        const __m256i lessOne = _mm256_set1_epi32(-1);
        const auto lessOneBits = [src, signless, lessOne](int32_t at) {
            return _mm256_add_epi32(
                _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + at)), signless), lessOne);
        };
        __m256i top0 = lessOne, least0 = lessOne;
        int32_t i = 0;
        for (; i + 32 <= n; i += 32)
        {
            const __m256i a = lessOneBits(i);
            const __m256i b = lessOneBits(i + 8);
            const __m256i c = lessOneBits(i + 16);
            const __m256i d = lessOneBits(i + 24);
            top0 = _mm256_max_epi32(top0, _mm256_max_epi32(_mm256_max_epi32(a, b), _mm256_max_epi32(c, d)));
            least0 = _mm256_min_epu32(least0, _mm256_min_epu32(_mm256_min_epu32(a, b), _mm256_min_epu32(c, d)));
        }
        for (; i + 8 <= n; i += 8)
        {
            const __m256i a = lessOneBits(i);
            top0 = _mm256_max_epi32(top0, a);
            least0 = _mm256_min_epu32(least0, a);
        }
        __m128i top = _mm_max_epi32(_mm256_castsi256_si128(top0), _mm256_extracti128_si256(top0, 1));
        __m128i least = _mm_min_epu32(_mm256_castsi256_si128(least0), _mm256_extracti128_si256(least0, 1));
        for (; i < n; ++i)
        {
            const __m128i x = _mm_add_epi32(_mm_and_si128(_mm_castps_si128(_mm_load_ss(src + i)), _mm256_castsi256_si128(signless)),
                                            _mm256_castsi256_si128(lessOne));
            // The upper lanes of x are 0 less one, which neither order takes.
            top = _mm_max_epi32(top, x);
            least = _mm_min_epu32(least, x);
        }
        top = _mm_max_epi32(top, _mm_shuffle_epi32(top, _MM_SHUFFLE(1, 0, 3, 2)));
        top = _mm_max_epi32(top, _mm_shuffle_epi32(top, _MM_SHUFFLE(2, 3, 0, 1)));
        least = _mm_min_epu32(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(1, 0, 3, 2)));
        least = _mm_min_epu32(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(2, 3, 0, 1)));
        const int32_t peakLessOne = _mm_cvtsi128_si32(top);
        const uint32_t leastLessOne = static_cast<uint32_t>(_mm_cvtsi128_si32(least));
        const int32_t highBits = _mm_cvtsi128_si32(_mm_castps_si128(_mm_set_ss(high)));
        if (peakLessOne < highBits && leastLessOne >= 0x007fffffu)
            return _mm_cvtss_f32(_mm_castsi128_ps(_mm_cvtsi32_si128(peakLessOne + 1)));
    }
    const __m256 lo = _mm256_set1_ps(low);
    const __m256 hi = _mm256_set1_ps(high);
    // The written values hold no NaN, so the order of the maxima does not matter.
    __m256 peak0 = _mm256_setzero_ps();
    __m256 peak1 = _mm256_setzero_ps();
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m256 a = ClampLanes(_mm256_loadu_ps(src + i), lo, hi);
        const __m256 b = ClampLanes(_mm256_loadu_ps(src + i + 8), lo, hi);
        _mm256_storeu_ps(dst + i, a);
        _mm256_storeu_ps(dst + i + 8, b);
        peak0 = _mm256_max_ps(peak0, Magnitude(a));
        peak1 = _mm256_max_ps(peak1, Magnitude(b));
    }
    if (i + 8 <= n)
    {
        const __m256 a = ClampLanes(_mm256_loadu_ps(src + i), lo, hi);
        _mm256_storeu_ps(dst + i, a);
        peak0 = _mm256_max_ps(peak0, Magnitude(a));
        i += 8;
    }
    __m128 peak = _mm_max_ps(_mm256_castps256_ps128(_mm256_max_ps(peak0, peak1)),
                             _mm256_extractf128_ps(_mm256_max_ps(peak0, peak1), 1));
    const __m128 lo4 = _mm256_castps256_ps128(lo);
    const __m128 hi4 = _mm256_castps256_ps128(hi);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    for (; i < n; ++i)
    {
        const __m128 x = _mm_load_ss(src + i);
        const __m128 v = _mm_max_ss(_mm_min_ss(_mm_and_ps(x, _mm_cmpord_ss(x, x)), hi4), lo4);
        _mm_store_ss(dst + i, v);
        peak = _mm_max_ss(peak, _mm_and_ps(v, magnitude));
    }
    peak = _mm_max_ps(peak, _mm_movehl_ps(peak, peak));
    peak = _mm_max_ss(peak, _mm_shuffle_ps(peak, peak, 1));
    return _mm_cvtss_f32(peak);
}

} // namespace YKernelsAvx2
