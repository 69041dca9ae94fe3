// AVX2 forms of the level kernels: the SSE2 forms' operations on eight lanes, the last seven or
// fewer values of a block through the SSE2 form, so every value gets the SSE2 form's bits.
//
// This file is built for AVX2. Its helpers have internal linkage and it calls other code through
// out-of-line functions only, so no inline function shared with the baseline files is ever emitted
// from here, where the linker could pick the AVX2 copy for a processor without it.

#include "kernels/detail/YKernelForms.h"

#include <immintrin.h>

namespace YKernelsAvx2
{

void MagnitudeScaledFinite(float* dst, const float* src, int32_t n, float k)
{
    const __m256 gain = _mm256_set1_ps(k);
    const __m256 largest = _mm256_set1_ps(3.40282347e38f);
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 a = _mm256_and_ps(_mm256_loadu_ps(src + i), magnitude);
        _mm256_storeu_ps(dst + i, _mm256_and_ps(_mm256_cmp_ps(a, largest, _CMP_LE_OS), _mm256_mul_ps(a, gain)));
    }
    if (i < n)
        YKernelsSse2::MagnitudeScaledFinite(dst + i, src + i, n - i, k);
}

void FlooredRatioClamp(float* dst, const float* num, const float* den, int32_t n, float floor, float low, float high)
{
    const __m256 f = _mm256_set1_ps(floor);
    const __m256 lo = _mm256_set1_ps(low);
    const __m256 hi = _mm256_set1_ps(high);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 b = _mm256_max_ps(f, _mm256_loadu_ps(num + i));
        const __m256 a = _mm256_max_ps(f, _mm256_loadu_ps(den + i));
        const __m256 r = _mm256_div_ps(b, a);
        const __m256 q = _mm256_and_ps(r, _mm256_cmp_ps(r, r, _CMP_ORD_Q));
        _mm256_storeu_ps(dst + i, _mm256_max_ps(_mm256_min_ps(q, hi), lo));
    }
    if (i < n)
        YKernelsSse2::FlooredRatioClamp(dst + i, num + i, den + i, n - i, floor, low, high);
}

} // namespace YKernelsAvx2
