// The follower's smoothing loop of the Fast attack and Fast release laws and its mean power of a
// linked stereo pair, AVX2 forms. Built with the AVX2 flags; the dispatch in the follower calls them
// only on processors that have AVX2.

#include "dsp/dynamics/detail/YFollowerSmoothForms.h"
#include "dsp/dynamics/detail/YFollowerSmoothing.h"

#include <immintrin.h>

namespace
{

using namespace YFollowerSmoothing;

// The baseline steps with their runs of releases two pairs a step and their square roots and
// read-out merges eight samples a step; each lane takes the baseline steps' operations in their
// order, so the same bits.
struct Avx2Steps
{
    static void RootAndOffset(float* x, float* offset, int32_t m) noexcept
    {
        const __m256 add = _mm256_set1_ps(static_cast<float>(kLogOffset));
        int32_t i = 0;
        for (; i + 8 <= m; i += 8)
        {
            const __m256 v = _mm256_sqrt_ps(_mm256_loadu_ps(x + i));
            _mm256_storeu_ps(x + i, v);
            _mm256_storeu_ps(offset + i, _mm256_add_ps(v, add));
        }
        Sse2Steps::RootAndOffset(x + i, offset + i, m - i);
    }

    // Two of the baseline's pair steps at once while the check can read the sample after them:
    // the four weighted logarithms and the pairs' shifted sums in one register, the second pair
    // from the first's second level, and the four checks in one compare. A run that ends in the
    // first pair leaves the second pair's samples unmarked, as the baseline never reaches them.
    static bool RunPairs(const ReleaseRunTerms& terms, double* levels, int32_t* pending, const float* lx, int32_t& j,
                         int32_t m, __m128d& levelPair) noexcept
    {
        const __m256d weight = _mm256_set1_pd(terms.w);
        const __m256d shifted = _mm256_set1_pd(terms.c);
        const __m256d margin = _mm256_set1_pd(kCertainRelease);
        const __m128d powers = terms.powers;
        const __m128i marked = _mm_set1_epi32(-1);
        while (j + 4 < m)
        {
            const __m256d a = _mm256_mul_pd(weight, _mm256_cvtps_pd(_mm_loadu_ps(lx + j)));
            const __m256d low = _mm256_castsi256_pd(_mm256_slli_si256(_mm256_castpd_si256(a), 8));
            const __m256d sums = _mm256_add_pd(a, _mm256_mul_pd(low, shifted));
            const __m128d first = _mm_add_pd(_mm_mul_pd(powers, levelPair), _mm256_castpd256_pd128(sums));
            const __m128d carried = _mm_unpackhi_pd(first, first);
            const __m128d second = _mm_add_pd(_mm_mul_pd(powers, carried), _mm256_extractf128_pd(sums, 1));
            const __m256d four = _mm256_insertf128_pd(_mm256_castpd128_pd256(first), second, 1);
            _mm256_storeu_pd(levels + j, four);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pending + j), marked);
            const __m256d next = _mm256_add_pd(_mm256_cvtps_pd(_mm_loadu_ps(lx + j + 1)), margin);
            const int32_t certain = _mm256_movemask_pd(_mm256_cmp_pd(four, next, _CMP_GE_OQ));
            if (certain != 0xF)
            {
                // Where the baseline's pair steps end: in the first pair (its second pair unmarked
                // again), or in the second.
                if ((certain & 3) != 3)
                {
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(pending + j + 2), _mm_setzero_si128());
                    if ((certain & 1) == 0)
                    {
                        levelPair = _mm_unpacklo_pd(first, first);
                        j += 1;
                    }
                    else
                    {
                        levelPair = carried;
                        j += 2;
                    }
                }
                else if ((certain & 4) == 0)
                {
                    levelPair = _mm_unpacklo_pd(second, second);
                    j += 3;
                }
                else
                {
                    levelPair = _mm_unpackhi_pd(second, second);
                    j += 4;
                }
                return true;
            }
            levelPair = _mm_unpackhi_pd(second, second);
            j += 4;
        }
        return Sse2Steps::RunPairs(terms, levels, pending, lx, j, m, levelPair);
    }

    static void MergePending(float* block, const float* out, int32_t* pending, int32_t q, int32_t to, bool floored,
                             float floor) noexcept
    {
        const __m256 floors = _mm256_set1_ps(floor);
        for (; q + 8 <= to; q += 8)
        {
            __m256 y = _mm256_loadu_ps(out + q);
            if (floored)
                y = _mm256_max_ps(floors, y);
            __m256i* marks = reinterpret_cast<__m256i*>(pending + q);
            const __m256 mask = _mm256_castsi256_ps(_mm256_loadu_si256(marks));
            _mm256_storeu_si256(marks, _mm256_setzero_si256());
            const __m256 kept = _mm256_loadu_ps(block + q);
            _mm256_storeu_ps(block + q, _mm256_or_ps(_mm256_and_ps(mask, y), _mm256_andnot_ps(mask, kept)));
        }
        if (q == to)
            return;
        // The rest in one masked step: only its pending samples are read and written (a pending mark
        // has all bits set, so its sign bit selects the lane), with the same maximum as above.
        const __m256i inRest = _mm256_cmpgt_epi32(_mm256_set1_epi32(to - q), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i mask = _mm256_maskload_epi32(pending + q, inRest);
        __m256 y = _mm256_maskload_ps(out + q, mask);
        if (floored)
            y = _mm256_max_ps(floors, y);
        _mm256_maskstore_ps(block + q, mask, y);
        _mm256_maskstore_epi32(pending + q, mask, _mm256_setzero_si256());
    }
};

} // namespace

void YFollowerSmoothAvx2::SmoothFast(SmoothContext& context, float* s, int32_t n) noexcept
{
    SmoothBlock<FixedLaws<kFollowerFast, kFollowerFast>, Avx2Steps>(context, s, n);
}

bool YFollowerSmoothAvx2::StereoPower(float* dst, const float* a, const float* b, float s, float mean,
                                      int32_t n) noexcept
{
    const __m256 scale = _mm256_set1_ps(s);
    const __m256 means = _mm256_set1_ps(mean);
    const __m256i exponent = _mm256_set1_epi32(static_cast<int32_t>(YNonFinite::kExponent));
    __m256i bad = _mm256_setzero_si256();
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 x0 = _mm256_mul_ps(_mm256_loadu_ps(a + i), scale);
        const __m256 x1 = _mm256_mul_ps(_mm256_loadu_ps(b + i), scale);
        const __m256 p = _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(x0, x0), _mm256_mul_ps(x1, x1)), means);
        bad = _mm256_or_si256(bad, _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_castps_si256(p), exponent), exponent));
        _mm256_storeu_ps(dst + i, p);
    }
    const bool restBad = Sse2Steps::StereoPower(dst, a, b, s, mean, i, n);
    return restBad || _mm256_movemask_epi8(bad) != 0;
}
