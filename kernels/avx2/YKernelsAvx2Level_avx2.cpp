// AVX2 forms of the level kernels: the SSE2 forms' operations on eight lanes, the last seven or
// fewer values of a block through the SSE2 form, so every value gets the SSE2 form's bits; the
// reductions give the SSE2 form's result to the bit.
//
// This file is built for AVX2. Its helpers have internal linkage and it calls other code through
// out-of-line functions only, so no inline function shared with the baseline files is ever emitted
// from here, where the linker could pick the AVX2 copy for a processor without it.

#include "kernels/detail/YHoldWalk.h"
#include "kernels/detail/YKernelForms.h"

#include <cfloat>
#include <immintrin.h>

namespace
{

/// Index of the first sample from `from` on whose magnitude is at or beyond `limit` (a NaN never
/// is), or `n` when there is none. In line in the walk, which keeps its constants in registers
/// across it.
[[gnu::always_inline]] inline int32_t FirstAtOrBeyond(const float* x, int32_t from, int32_t n, float limit)
{
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 bound = _mm256_set1_ps(limit);
    int32_t i = from;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 v = _mm256_and_ps(_mm256_loadu_ps(x + i), magnitude);
        if (const int hits = _mm256_movemask_ps(_mm256_cmp_ps(v, bound, _CMP_GE_OQ)))
            return i + __builtin_ctz(static_cast<unsigned>(hits));
    }
    for (; i < n; ++i)
        if (__builtin_fabsf(x[i]) >= limit)
            return i;
    return n;
}

/// One step of the walk's level over a finite sample magnitude s, in the low lanes: the falling
/// form, then the larger of s and it, s where they are equal, exactly as the walk takes them.
inline __m128d LevelStep(__m128d level, __m128d s, __m128d release)
{
    const __m128d falling = _mm_add_sd(s, _mm_mul_sd(_mm_sub_sd(level, s), release));
    return _mm_max_sd(s, falling);
}

/// The walk on through held samples, four at a time while each of the four is finite and leaves the
/// level at or beyond the ceiling. The level takes the walk's steps sample by sample; the gains and
/// products, which depend on nothing but the level of their own sample, are taken four lanes at
/// once with the walk's operations, so every sample and level gets the walk's bits. From a four
/// whose lane k is the first one not finite or not held, lanes 0 to k - 1 are written and the walk
/// goes on at lane k.
[[gnu::always_inline]] inline int32_t HeldFours(float* out, int32_t i, int32_t n, double& level, double release,
                                                double ceiling)
{
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 largest = _mm_set1_ps(FLT_MAX);
    const __m256d bound = _mm256_set1_pd(ceiling);
    const __m128d r = _mm_set_sd(release);
    __m128d l = _mm_set_sd(level);
    for (; i + 4 <= n; i += 4)
    {
        const __m128 x = _mm_loadu_ps(out + i);
        const __m128 a = _mm_and_ps(x, magnitude);
        const __m256d s = _mm256_cvtps_pd(a);
        const __m128d s0 = _mm256_castpd256_pd128(s);
        const __m128d s2 = _mm256_extractf128_pd(s, 1);
        const __m128d l0 = LevelStep(l, s0, r);
        const __m128d l1 = LevelStep(l0, _mm_unpackhi_pd(s0, s0), r);
        const __m128d l2 = LevelStep(l1, s2, r);
        const __m128d l3 = LevelStep(l2, _mm_unpackhi_pd(s2, s2), r);
        const __m256d levels = _mm256_set_m128d(_mm_unpacklo_pd(l2, l3), _mm_unpacklo_pd(l0, l1));
        const int finite = _mm_movemask_ps(_mm_cmp_ps(a, largest, _CMP_LE_OQ));
        const int held = _mm256_movemask_pd(_mm256_cmp_pd(levels, bound, _CMP_GE_OQ));
        const int walked = finite & held;
        const __m128 y = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(x), _mm256_div_pd(bound, levels)));
        if (walked == 0xf)
        {
            _mm_storeu_ps(out + i, y);
            l = l3;
            continue;
        }
        const int k = __builtin_ctz(static_cast<unsigned>(~walked));
        if (k > 0)
        {
            const __m128 before = _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_set1_epi32(k), _mm_setr_epi32(0, 1, 2, 3)));
            _mm_storeu_ps(out + i, _mm_blendv_ps(x, y, before));
            alignas(32) double kept[4];
            _mm256_store_pd(kept, levels);
            l = _mm_set_sd(kept[k - 1]);
            i += k;
        }
        break;
    }
    level = _mm_cvtsd_f64(l);
    return i;
}

/// Min's result from its eight lanes: lanes 0 to 3 against lanes 4 to 7 as the SSE2 form takes
/// them, then lanes 0 to 3 in turn (the pairs (0, 1) and (2, 3), each keeping its first lane where
/// equal, then the two pairs so), then the samples from `from` to n one by one.
inline float MinOfLanes(__m256 lanes, const float* src, int32_t from, int32_t n)
{
    const __m128 m = _mm_min_ps(_mm256_castps256_ps128(lanes), _mm256_extractf128_ps(lanes, 1));
    const __m128 pairs = _mm_min_ps(_mm_shuffle_ps(m, m, _MM_SHUFFLE(3, 3, 1, 1)), m);
    __m128 result = _mm_min_ss(_mm_movehl_ps(pairs, pairs), pairs);
    for (int32_t i = from; i < n; ++i)
        result = _mm_min_ss(_mm_load_ss(src + i), result);
    return _mm_cvtss_f32(result);
}

/// Min of a long block: its whole groups cut into four runs of consecutive groups, one register
/// each; taking a later run's minima against an earlier run's as min(later, earlier) keeps the
/// earlier value where they are equal, so the four runs give the lanes of one register over all
/// groups, to the bit (zero signs included).
[[gnu::noinline]] float MinOfRuns(const float* src, int32_t n, int32_t groups)
{
    const int32_t run = groups / 4;
    const float* const a = src;
    const float* const b = src + 8 * run;
    const float* const c = src + 16 * run;
    const float* const d = src + 24 * run;
    __m256 ma = _mm256_set1_ps(FLT_MAX), mb = ma, mc = ma, md = ma;
    for (int32_t j = 0; j < 8 * run; j += 8)
    {
        ma = _mm256_min_ps(_mm256_loadu_ps(a + j), ma);
        mb = _mm256_min_ps(_mm256_loadu_ps(b + j), mb);
        mc = _mm256_min_ps(_mm256_loadu_ps(c + j), mc);
        md = _mm256_min_ps(_mm256_loadu_ps(d + j), md);
    }
    // The groups after the four runs continue the last one.
    for (int32_t i = 32 * run; i < 8 * groups; i += 8)
        md = _mm256_min_ps(_mm256_loadu_ps(src + i), md);
    return MinOfLanes(_mm256_min_ps(_mm256_min_ps(md, mc), _mm256_min_ps(mb, ma)), src, 8 * groups, n);
}

// FiniteCopy's step: eight values, every infinite or NaN one (its exponent bits all set) as +0.
[[gnu::always_inline]] inline void FiniteEight(const float* from, float* to)
{
    const __m256i exponent = _mm256_set1_epi32(0x7F800000);
    const __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    const __m256i bad = _mm256_cmpeq_epi32(_mm256_and_si256(bits, exponent), exponent);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_andnot_si256(bad, bits));
}

/// The largest of eight running maxima of magnitudes and the magnitudes of src[i] to src[n - 1].
[[gnu::always_inline]] inline float LargestMagnitude(__m256 maxima, const float* src, int32_t i, int32_t n)
{
    const __m128 signless = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 m = _mm_max_ps(_mm256_castps256_ps128(maxima), _mm256_extractf128_ps(maxima, 1));
    m = _mm_max_ps(m, _mm_movehl_ps(m, m));
    m = _mm_max_ss(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 1, 1, 1)));
    for (; i < n; ++i)
        m = _mm_max_ss(_mm_and_ps(_mm_load_ss(src + i), signless), m);
    return _mm_cvtss_f32(m);
}

/// Two blocks' running maxima of magnitudes over their first multiple of eight samples: m[0] and
/// m[2] the first block's (its 16-sample steps' halves), m[1] and m[3] the second's. Returns where
/// the samples left over start.
[[gnu::always_inline]] inline int32_t PairMaxima(const float* first, const float* second, int32_t n, __m256* m)
{
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const auto abs = [magnitude](const float* p) { return _mm256_and_ps(_mm256_loadu_ps(p), magnitude); };
    m[0] = m[1] = m[2] = m[3] = _mm256_setzero_ps();
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        m[0] = _mm256_max_ps(abs(first + i), m[0]);
        m[1] = _mm256_max_ps(abs(second + i), m[1]);
        m[2] = _mm256_max_ps(abs(first + i + 8), m[2]);
        m[3] = _mm256_max_ps(abs(second + i + 8), m[3]);
    }
    if (i + 8 <= n)
    {
        m[0] = _mm256_max_ps(abs(first + i), m[0]);
        m[1] = _mm256_max_ps(abs(second + i), m[1]);
        i += 8;
    }
    return i;
}

} // namespace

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

float MaxAbs(const float* src, int32_t n)
{
    // As the SSE2 form: max(v, acc) keeps acc for NaN lanes, and the largest magnitude does not
    // depend on the grouping (equal magnitudes have the same bits), so any grouping gives its result.
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    __m256 m0 = _mm256_setzero_ps(), m1 = m0, m2 = m0, m3 = m0;
    int32_t i = 0;
    for (; i + 32 <= n; i += 32)
    {
        m0 = _mm256_max_ps(_mm256_and_ps(_mm256_loadu_ps(src + i), magnitude), m0);
        m1 = _mm256_max_ps(_mm256_and_ps(_mm256_loadu_ps(src + i + 8), magnitude), m1);
        m2 = _mm256_max_ps(_mm256_and_ps(_mm256_loadu_ps(src + i + 16), magnitude), m2);
        m3 = _mm256_max_ps(_mm256_and_ps(_mm256_loadu_ps(src + i + 24), magnitude), m3);
    }
    for (; i + 8 <= n; i += 8)
        m0 = _mm256_max_ps(_mm256_and_ps(_mm256_loadu_ps(src + i), magnitude), m0);
    return LargestMagnitude(_mm256_max_ps(_mm256_max_ps(m0, m1), _mm256_max_ps(m2, m3)), src, i, n);
}

float Min(const float* src, int32_t n)
{
    // The SSE2 form's eight running minima, each lane keeping the value it holds against an equal
    // one. Short blocks (the meters' sub-blocks) take the groups of eight in one register, one
    // after another; longer ones go through four runs (MinOfRuns), out of line so that neither
    // road pays for the other's registers.
    const int32_t groups = n > 0 ? n / 8 : 0;
    if (groups >= 12)
        return MinOfRuns(src, n, groups);
    __m256 lanes = _mm256_set1_ps(FLT_MAX);
    for (int32_t i = 0; i < 8 * groups; i += 8)
        lanes = _mm256_min_ps(_mm256_loadu_ps(src + i), lanes);
    return MinOfLanes(lanes, src, 8 * groups, n);
}

float MinTwo(const float* first, const float* second, int32_t n)
{
    // A short pair's groups in one register and its last values one by one. The smallest value
    // does not depend on the order the values are taken in unless it is a zero (or, with denormals
    // taken as zero, a denormal), whose sign does: those go to the two Min calls, as do long pairs.
    const int32_t groups = n > 0 ? n / 8 : 0;
    if (groups < 12)
    {
        __m256 lanes = _mm256_set1_ps(FLT_MAX);
        for (int32_t i = 0; i < 8 * groups; i += 8)
            lanes = _mm256_min_ps(_mm256_loadu_ps(second + i), _mm256_min_ps(_mm256_loadu_ps(first + i), lanes));
        float result = MinOfLanes(lanes, first, 8 * groups, n);
        for (int32_t i = 8 * groups; i < n; ++i)
            result = second[i] < result ? second[i] : result;
        if (result != 0.0f)
            return result;
    }
    const float a = Min(first, n);
    const float b = Min(second, n);
    return b < a ? b : a;
}

float MaxAbsTwo(const float* first, const float* second, int32_t n)
{
    // As MaxAbs, whose result no grouping changes: both blocks through one set of maxima.
    __m256 maxima[4];
    int32_t i = PairMaxima(first, second, n, maxima);
    const __m256 m0 = _mm256_max_ps(_mm256_max_ps(maxima[0], maxima[1]), _mm256_max_ps(maxima[2], maxima[3]));
    __m128 m = _mm_max_ps(_mm256_castps256_ps128(m0), _mm256_extractf128_ps(m0, 1));
    m = _mm_max_ps(m, _mm_movehl_ps(m, m));
    m = _mm_max_ss(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 1, 1, 1)));
    const __m128 signless = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    for (; i < n; ++i)
    {
        m = _mm_max_ss(_mm_and_ps(_mm_load_ss(first + i), signless), m);
        m = _mm_max_ss(_mm_and_ps(_mm_load_ss(second + i), signless), m);
    }
    return _mm_cvtss_f32(m);
}

void MaxAbsEach(const float* first, const float* second, int32_t n, float* maxima)
{
    // As MaxAbs on each block, whose result no grouping changes: two running maxima a block.
    __m256 m[4];
    const int32_t i = PairMaxima(first, second, n, m);
    maxima[0] = LargestMagnitude(_mm256_max_ps(m[0], m[2]), first, i, n);
    maxima[1] = LargestMagnitude(_mm256_max_ps(m[1], m[3]), second, i, n);
}

void HoldToCeiling(float* first, float* second, int32_t n, double* levels, double release, double ceiling,
                   uint8_t jumps)
{
    YHoldWalk::Walk<FirstAtOrBeyond, HeldFours>(first, second, n, levels, release, ceiling, jumps);
}

void FiniteCopy(float* dst, const float* src, int32_t n)
{
    // As the SSE2 form, eight values a step; the last seven or fewer by the SSE2 form.
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        FiniteEight(src + i, dst + i);
        FiniteEight(src + i + 8, dst + i + 8);
    }
    for (; i + 8 <= n; i += 8)
        FiniteEight(src + i, dst + i);
    if (i < n)
        YKernelsSse2::FiniteCopy(dst + i, src + i, n - i);
}

void FiniteCopyTwo(float* dst0, float* dst1, const float* src0, const float* src1, int32_t n)
{
    // FiniteCopy's steps on both channels side by side; the last seven or fewer by the SSE2 form.
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        FiniteEight(src0 + i, dst0 + i);
        FiniteEight(src1 + i, dst1 + i);
    }
    if (i < n)
        YKernelsSse2::FiniteCopyTwo(dst0 + i, dst1 + i, src0 + i, src1 + i, n - i);
}

void CopyTwo(float* dst0, float* dst1, const float* src0, const float* src1, int32_t n)
{
    // Sixteen samples of each block a step (the usual small block in two or four); the last
    // fifteen or fewer by the SSE2 form.
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m256 a0 = _mm256_loadu_ps(src0 + i);
        const __m256 a1 = _mm256_loadu_ps(src0 + i + 8);
        const __m256 b0 = _mm256_loadu_ps(src1 + i);
        const __m256 b1 = _mm256_loadu_ps(src1 + i + 8);
        _mm256_storeu_ps(dst0 + i, a0);
        _mm256_storeu_ps(dst0 + i + 8, a1);
        _mm256_storeu_ps(dst1 + i, b0);
        _mm256_storeu_ps(dst1 + i + 8, b1);
    }
    if (i < n)
        YKernelsSse2::CopyTwo(dst0 + i, dst1 + i, src0 + i, src1 + i, n - i);
}

void ThresholdLower(float* dst, const float* src, int32_t n, float level)
{
    const __m256 floor = _mm256_set1_ps(level);
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m256 x0 = _mm256_max_ps(floor, _mm256_loadu_ps(src + i));
        const __m256 x1 = _mm256_max_ps(floor, _mm256_loadu_ps(src + i + 8));
        _mm256_storeu_ps(dst + i, x0);
        _mm256_storeu_ps(dst + i + 8, x1);
    }
    if (i + 8 <= n)
    {
        _mm256_storeu_ps(dst + i, _mm256_max_ps(floor, _mm256_loadu_ps(src + i)));
        i += 8;
    }
    if (i < n)
        YKernelsSse2::ThresholdLower(dst + i, src + i, n - i, level);
}

} // namespace YKernelsAvx2
