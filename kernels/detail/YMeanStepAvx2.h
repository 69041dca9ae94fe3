#pragma once

// Included only by files built for AVX2. Internal linkage, so no copy of it is ever linked into
// baseline code.

#include <immintrin.h>

namespace YMeanStepAvx2
{

/// The moving mean's eight-sample step: x takes the place of the eight samples the ring held there;
/// the differences of four pairs in two registers, each pair's (d0, d0 + d1), then the four pair
/// steps of the running sum one after the other, each adding the sum before it to both of its
/// pair's values (the SSE2 form's operands in its order). Returns the eight means, sum times scale;
/// `sums` leaves with the last sum in both lanes.
static inline __m256 Step(float* ring, __m256 x, __m128d& sums, __m256 scale) noexcept
{
    const __m256d d0 = _mm256_sub_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(x)), _mm256_cvtps_pd(_mm_loadu_ps(ring)));
    const __m256d d1 = _mm256_sub_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(x, 1)), _mm256_cvtps_pd(_mm_loadu_ps(ring + 4)));
    _mm256_storeu_ps(ring, x);
    const __m256d pairs0 = _mm256_blend_pd(d0, _mm256_add_pd(d0, _mm256_permute_pd(d0, 0b0101)), 0b1010);
    const __m256d pairs1 = _mm256_blend_pd(d1, _mm256_add_pd(d1, _mm256_permute_pd(d1, 0b0101)), 0b1010);
    const __m128d a = _mm_add_pd(sums, _mm256_castpd256_pd128(pairs0));
    sums = _mm_unpackhi_pd(a, a);
    const __m128d b = _mm_add_pd(sums, _mm256_extractf128_pd(pairs0, 1));
    sums = _mm_unpackhi_pd(b, b);
    const __m128d c = _mm_add_pd(sums, _mm256_castpd256_pd128(pairs1));
    sums = _mm_unpackhi_pd(c, c);
    const __m128d e = _mm_add_pd(sums, _mm256_extractf128_pd(pairs1, 1));
    sums = _mm_unpackhi_pd(e, e);
    const __m128 first = _mm256_cvtpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(a), b, 1));
    const __m128 second = _mm256_cvtpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(c), e, 1));
    return _mm256_mul_ps(_mm256_insertf128_ps(_mm256_castps128_ps256(first), second, 1), scale);
}

} // namespace YMeanStepAvx2
