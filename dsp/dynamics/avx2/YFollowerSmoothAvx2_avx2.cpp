// The follower's smoothing loop of the Fast attack and Fast release laws and its mean power of a
// linked stereo pair, AVX2 forms, and the mean power as the AVX-512 column's stereo sum of squares
// rounds it (the second channel's square fused onto the first's). Built with the AVX2 flags; the
// dispatch in the follower calls them only on processors that have AVX2.

#include "dsp/dynamics/detail/YFollowerSmoothForms.h"
#include "dsp/dynamics/detail/YFollowerSmoothing.h"
#include "kernels/avx2/detail/YFastMathStepsAvx2.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{

using namespace YFollowerSmoothing;

// The baseline steps with their runs of releases two pairs a step, and their logarithms and
// read-outs in one pass each with the steps of YFastMath's AVX2 forms on groups of eight; each lane
// takes the baseline steps' operations in their order, so the same bits.
struct Avx2Steps
{
    // Sse2Steps::Logs: the square roots (correctly rounded, as YVec::Sqrt), the offset and the
    // logarithm of LnBlock's AVX2 form one group of eight at a time, without the stores and loads
    // between. When a lane is one the vector steps do not cover (a zero, subnormal, negative,
    // infinite or NaN argument), the groups are gone through again afterwards and the library
    // answers those lanes, so that the loop makes no call and keeps its constants in registers.
    static void Logs(float* x, float* lx, int32_t m, bool roots) noexcept
    {
        if (roots)
            LogsOf<true>(x, lx, m);
        else
            LogsOf<false>(x, lx, m);
    }

    template <bool Roots>
    static void LogsOf(float* x, float* lx, int32_t m) noexcept
    {
        __m256i normal = _mm256_set1_epi32(-1);
        auto group = [&](int32_t q, int32_t count) {
            __m256 v = LoadGroup(x, q, count);
            if constexpr (Roots)
            {
                v = _mm256_sqrt_ps(v);
                StoreGroup(x, q, v, count);
            }
            const __m256i bits = OffsetBits(v);
            __m256 mantissa;
            __m256 exponent;
            __m256 y;
            SplitForLn(bits, mantissa, exponent);
            LnNormal<1>(&mantissa, &exponent, &y);
            StoreGroup(lx, q, y, count);
            normal = _mm256_and_si256(normal, NormalLanes(bits));
        };
        int32_t q = 0;
        for (; q + kLanes <= m; q += kLanes)
            group(q, kLanes);
        if (q < m)
            group(q, m - q);
        // The lanes past a partial group are zeros, whose offset arguments are normal.
        if (_mm256_movemask_ps(_mm256_castsi256_ps(normal)) == 0xFF)
            return;
        for (q = 0; q < m; q += kLanes)
        {
            const int32_t count = std::min(kLanes, m - q);
            const __m256i bits = OffsetBits(LoadGroup(x, q, count));
            const int32_t special = NotNormal(bits);
            if (special != 0)
                LibraryLanes<logf>(_mm256_castsi256_ps(bits), special, count, lx + q);
        }
    }

    // The logarithms' arguments x + kLogOffset as bits.
    static __m256i OffsetBits(__m256 x) noexcept
    {
        return _mm256_castps_si256(_mm256_add_ps(x, _mm256_set1_ps(static_cast<float>(kLogOffset))));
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

    // Sse2Steps::ReadOut: the exponentials of ExpToFloatBlock's AVX2 form one group of eight at a
    // time, the level floor and the merge of the pending samples (a pending mark has all bits set, so
    // its sign bit selects the lane), whose marks are cleared; only groups within [from, to) are
    // taken. Groups with levels outside the vector steps' range are left marked and taken afterwards
    // with the library's answers for those lanes, so that the loop makes no call. It is the body of
    // the loop's out-of-line read-out, its only caller.
    [[gnu::always_inline]] static void ReadOut(const SmoothContext& k, float* block, float*, int32_t from,
                                               int32_t to) noexcept
    {
        // max(-inf, y) is y, NaN and signed zeros included: without a floor the maximum changes nothing.
        const __m256 floors = _mm256_set1_ps(k.noFloor ? -std::numeric_limits<float>::infinity()
                                                       : static_cast<float>(k.levelFloor));
        const double* levels = k.levels;
        int32_t* pending = k.pending;
        uint32_t outside = 0;
        int32_t q = from;
        for (; q + kLanes <= to; q += kLanes)
            outside |= static_cast<uint32_t>(!ReadOutGroup(levels, pending, block, floors, q, kLanes, false))
                       << ((q - from) / kLanes);
        if (q < to)
            outside |= static_cast<uint32_t>(!ReadOutGroup(levels, pending, block, floors, q, to - q, false))
                       << ((q - from) / kLanes);
        for (; outside != 0; outside &= outside - 1)
        {
            const int32_t at = from + std::countr_zero(outside) * kLanes;
            ReadOutGroup(levels, pending, block, floors, at, std::min(kLanes, to - at), true);
        }
    }

    // One group of ReadOut at q, count values. Without the library (withLibrary false) a group with a
    // level outside the vector steps' range is left as it is, marks included, and false returned.
    [[gnu::always_inline]] static bool ReadOutGroup(const double* levels, int32_t* pending, float* block,
                                                    __m256 floors, int32_t q, int32_t count, bool withLibrary) noexcept
    {
        __m256d a;
        __m256d b;
        LoadGroup(levels, q, count, a, b);
        const int32_t outside = OutsideExpRange(a, b);
        if (outside != 0 && !withLibrary)
            return false;
        __m256 r;
        __m256i scale;
        __m256 y;
        ReduceDouble(a, b, r, scale);
        ExpReduced<1>(&r, &scale, &y);
        if (outside != 0)
        {
            alignas(32) float values[kLanes];
            _mm256_store_ps(values, y);
            LibraryExpToFloatLanes(levels + q, outside, count, values);
            y = _mm256_load_ps(values);
        }
        y = _mm256_max_ps(floors, y);
        if (count == kLanes)
        {
            __m256i* marks = reinterpret_cast<__m256i*>(pending + q);
            const __m256 mask = _mm256_castsi256_ps(_mm256_loadu_si256(marks));
            _mm256_storeu_si256(marks, _mm256_setzero_si256());
            const __m256 kept = _mm256_loadu_ps(block + q);
            _mm256_storeu_ps(block + q, _mm256_or_ps(_mm256_and_ps(mask, y), _mm256_andnot_ps(mask, kept)));
        }
        else
        {
            const __m256i mask = _mm256_maskload_epi32(pending + q, GroupMask(count));
            _mm256_maskstore_ps(block + q, mask, y);
            _mm256_maskstore_epi32(pending + q, mask, _mm256_setzero_si256());
        }
        return true;
    }
};

// The mean power of a linked pair eight samples a step, the scaled second channel's square fused
// onto the first's, as both wide columns' stereo sums of squares round it; the rest alike, one by one.
bool StereoPowerOf(float* dst, const float* a, const float* b, float s, float mean, int32_t n) noexcept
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
        const __m256 p = _mm256_mul_ps(_mm256_fmadd_ps(x1, x1, _mm256_mul_ps(x0, x0)), means);
        bad = _mm256_or_si256(bad, _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_castps_si256(p), exponent), exponent));
        _mm256_storeu_ps(dst + i, p);
    }
    bool anyBad = _mm256_movemask_epi8(bad) != 0;
    for (; i < n; ++i)
    {
        const float x0 = a[i] * s;
        const float x1 = b[i] * s;
        dst[i] = std::fma(x1, x1, x0 * x0) * mean;
        anyBad = anyBad || YNonFinite::IsNonFinite(dst[i]);
    }
    return anyBad;
}

} // namespace

// The loop is this entry's body (its out-of-line read-out aside), so a block makes no further call
// to reach it.
[[gnu::flatten]] void YFollowerSmoothAvx2::SmoothFast(SmoothContext& context, float* s, int32_t n) noexcept
{
    SmoothBlock<FixedLaws<kFollowerFast, kFollowerFast>, Avx2Steps>(context, s, n);
}

bool YFollowerSmoothAvx2::StereoPower(float* dst, const float* a, const float* b, float s, float mean,
                                      int32_t n) noexcept
{
    return StereoPowerOf(dst, a, b, s, mean, n);
}
