// SSE2 forms of the level kernels.

#include "kernels/detail/YKernelForms.h"
#include "kernels/sse2/detail/YSse2Blocks.h"

using YSse2::ForBlocks;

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

} // namespace YKernelsSse2
