// SSE2 forms of the level kernels.

#include "kernels/detail/YBlockPairs.h"
#include "kernels/detail/YHoldWalk.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/sse2/detail/YSse2Blocks.h"

#include <cfloat>
#include <cmath>

using YSse2::ForBlocks;

namespace
{

/// Index of the first sample from `from` on whose magnitude is at or beyond `limit` (a NaN never
/// is), or `n` when there is none. Out of line: it runs only where a held level has fallen back.
[[gnu::noinline]] int32_t FirstAtOrBeyond(const float* x, int32_t from, int32_t n, float limit)
{
    const __m128 bound = _mm_set1_ps(limit);
    int32_t i = from;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 v = YSse2::Abs(_mm_loadu_ps(x + i));
        if (const int hits = _mm_movemask_ps(_mm_cmpge_ps(v, bound)))
            return i + __builtin_ctz(static_cast<unsigned>(hits));
    }
    for (; i < n; ++i)
        if (std::fabs(x[i]) >= limit)
            return i;
    return n;
}

} // namespace

namespace YKernelsSse2
{

void MagnitudeScaledFinite(float* dst, const float* src, int32_t n, float k)
{
    const __m128 gain = _mm_set1_ps(k);
    const __m128 largest = _mm_set1_ps(3.40282347e38f);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 a = YSse2::Abs(L::Load(src + i));
        // Infinite and NaN magnitudes fail the comparison.
        L::Store(dst + i, _mm_and_ps(_mm_cmple_ps(a, largest), _mm_mul_ps(a, gain)));
    });
}

void FlooredRatioClamp(float* dst, const float* num, const float* den, int32_t n, float floor, float low, float high)
{
    const __m128 f = _mm_set1_ps(floor);
    const __m128 lo = _mm_set1_ps(low);
    const __m128 hi = _mm_set1_ps(high);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        // max(x, floor) is floor below it and keeps a NaN x, as x < floor ? floor : x does.
        const __m128 b = _mm_max_ps(f, L::Load(num + i));
        const __m128 a = _mm_max_ps(f, L::Load(den + i));
        const __m128 q = YSse2::NanToZero(_mm_div_ps(b, a));
        L::Store(dst + i, _mm_max_ps(_mm_min_ps(q, hi), lo));
    });
}

float MaxAbs(const float* src, int32_t n)
{
    // max(v, acc) keeps acc for NaN lanes. The largest of the magnitudes that are not NaN does not
    // depend on the grouping, so four partial maxima take sixteen values per step.
    __m128 m0 = _mm_setzero_ps(), m1 = m0, m2 = m0, m3 = m0;
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        m0 = _mm_max_ps(YSse2::Abs(_mm_loadu_ps(src + i)), m0);
        m1 = _mm_max_ps(YSse2::Abs(_mm_loadu_ps(src + i + 4)), m1);
        m2 = _mm_max_ps(YSse2::Abs(_mm_loadu_ps(src + i + 8)), m2);
        m3 = _mm_max_ps(YSse2::Abs(_mm_loadu_ps(src + i + 12)), m3);
    }
    for (; i + 4 <= n; i += 4)
        m0 = _mm_max_ps(YSse2::Abs(_mm_loadu_ps(src + i)), m0);
    m0 = _mm_max_ps(_mm_max_ps(m0, m1), _mm_max_ps(m2, m3));
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, m0);
    float result = lanes[0];
    for (int32_t k = 1; k < 4; ++k)
        result = lanes[k] > result ? lanes[k] : result;
    for (; i < n; ++i)
    {
        const float v = std::fabs(src[i]);
        result = v > result ? v : result;
    }
    return result;
}

float Min(const float* src, int32_t n)
{
    // min(v, acc) is acc where v is NaN or equal to it: the reference's eight running minima.
    __m128 m0 = _mm_set1_ps(FLT_MAX), m1 = m0;
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        m0 = _mm_min_ps(_mm_loadu_ps(src + i), m0);
        m1 = _mm_min_ps(_mm_loadu_ps(src + i + 4), m1);
    }
    m0 = _mm_min_ps(m0, m1);
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, m0);
    float result = lanes[0];
    for (int32_t k = 1; k < 4; ++k)
        result = lanes[k] < result ? lanes[k] : result;
    for (; i < n; ++i)
        result = src[i] < result ? src[i] : result;
    return result;
}

float MinTwo(const float* first, const float* second, int32_t n)
{
    return YBlockPairs::MinOfPair<Min>(first, second, n);
}

float MaxAbsTwo(const float* first, const float* second, int32_t n)
{
    return YBlockPairs::MaxAbsOfPair<MaxAbs>(first, second, n);
}

void MaxAbsEach(const float* first, const float* second, int32_t n, float* maxima)
{
    maxima[0] = MaxAbs(first, n);
    maxima[1] = MaxAbs(second, n);
}

void HoldToCeiling(float* first, float* second, int32_t n, double* levels, double release, double ceiling,
                   uint8_t jumps)
{
    YHoldWalk::Walk<FirstAtOrBeyond>(first, second, n, levels, release, ceiling, jumps);
}

void FiniteCopy(float* dst, const float* src, int32_t n)
{
    // A value is infinite or NaN exactly when its exponent bits are all set.
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    const auto four = [exponent](const float* from, float* to) {
        const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i bad = _mm_cmpeq_epi32(_mm_and_si128(bits, exponent), exponent);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_andnot_si128(bad, bits));
    };
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        four(src + i, dst + i);
        four(src + i + 4, dst + i + 4);
    }
    for (; i + 4 <= n; i += 4)
        four(src + i, dst + i);
    for (; i < n; ++i)
        dst[i] = std::isfinite(src[i]) ? src[i] : 0.0f;
}

void FiniteCopyTwo(float* dst0, float* dst1, const float* src0, const float* src1, int32_t n)
{
    FiniteCopy(dst0, src0, n);
    FiniteCopy(dst1, src1, n);
}

void CopyTwo(float* dst0, float* dst1, const float* src0, const float* src1, int32_t n)
{
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        _mm_storeu_ps(dst0 + i, _mm_loadu_ps(src0 + i));
        _mm_storeu_ps(dst1 + i, _mm_loadu_ps(src1 + i));
    }
    for (; i < n; ++i)
    {
        dst0[i] = src0[i];
        dst1[i] = src1[i];
    }
}

void ThresholdLower(float* dst, const float* src, int32_t n, float level)
{
    // max(level, x) is x unless level > x, so a NaN x stays, as x < level ? level : x.
    const __m128 floor = _mm_set1_ps(level);
    ForBlocks(n, [&]<typename L>(int32_t i) { L::Store(dst + i, _mm_max_ps(floor, L::Load(src + i))); });
}

} // namespace YKernelsSse2
