// The compressor engine's per-sample passes, AVX2 forms: eight samples a step, each lane the
// baseline step's operations in their order (so the same bits), and the samples after the last
// eight-sample step (when there are any) through the baseline steps. Built with the AVX2 flags; the engine's dispatch
// calls them only on processors that have AVX2.

#include "dsp/dynamics/detail/YEngineStepForms.h"
#include "dsp/dynamics/detail/YEngineSteps.h"
#include "kernels/avx2/detail/YFastMathStepsAvx2.h"
#include "kernels/math/detail/YFastMathForms.h"

#include <immintrin.h>

namespace
{

using YEngineSteps::Sse2;
using YEngineSteps::kLevelFloor;

template <bool Squared, int32_t Count>
void GainPassInto(const float* t, float* x, float* kept, int32_t m, float scale, float depth, float dry,
                  const float* const* audio, float* const* outputs, int32_t start) noexcept
{
    const float* a0 = audio[0] + start;
    float* o0 = outputs[0] + start;
    const float* a1 = Count == 2 ? audio[1] + start : nullptr;
    float* o1 = Count == 2 ? outputs[1] + start : nullptr;
    const __m256 depths = _mm256_set1_ps(depth);
    const __m256 scales = _mm256_set1_ps(scale);
    const __m256 drys = _mm256_set1_ps(dry);
    int32_t i = 0;
    for (; i + 8 <= m; i += 8)
    {
        __m256 c = _mm256_loadu_ps(t + i);
        if (Squared)
            c = _mm256_mul_ps(c, c);
        const __m256 g = _mm256_div_ps(c, _mm256_loadu_ps(x + i));
        if (kept != nullptr)
            _mm256_storeu_ps(kept + i, _mm256_add_ps(_mm256_mul_ps(g, depths), drys));
        const __m256 v = _mm256_add_ps(_mm256_mul_ps(g, scales), drys);
        _mm256_storeu_ps(x + i, v);
        _mm256_storeu_ps(o0 + i, _mm256_mul_ps(v, _mm256_loadu_ps(a0 + i)));
        if (Count == 2)
            _mm256_storeu_ps(o1 + i, _mm256_mul_ps(v, _mm256_loadu_ps(a1 + i)));
    }
    if (i < m)
        Sse2::GainPassInto<Squared, Count>(t + i, x + i, kept != nullptr ? kept + i : nullptr, m - i, scale, depth,
                                           dry, audio, outputs, start + i);
}

// The gains alone (no audio to multiply, or more channels than the pass takes).
template <bool Squared>
void GainPassOnly(const float* t, float* x, float* kept, int32_t m, float scale, float depth, float dry) noexcept
{
    const __m256 depths = _mm256_set1_ps(depth);
    const __m256 scales = _mm256_set1_ps(scale);
    const __m256 drys = _mm256_set1_ps(dry);
    int32_t i = 0;
    for (; i + 8 <= m; i += 8)
    {
        __m256 c = _mm256_loadu_ps(t + i);
        if (Squared)
            c = _mm256_mul_ps(c, c);
        const __m256 g = _mm256_div_ps(c, _mm256_loadu_ps(x + i));
        if (kept != nullptr)
            _mm256_storeu_ps(kept + i, _mm256_add_ps(_mm256_mul_ps(g, depths), drys));
        _mm256_storeu_ps(x + i, _mm256_add_ps(_mm256_mul_ps(g, scales), drys));
    }
    if (i < m)
        Sse2::GainPass<Squared>(t + i, x + i, kept != nullptr ? kept + i : nullptr, m - i, scale, depth, dry);
}

template <bool Squared>
void GainPassFor(const float* t, float* x, float* kept, int32_t m, float scale, float depth, float dry,
                 const float* const* audio, float* const* outputs, int32_t count, int32_t start) noexcept
{
    if (count == 1)
        GainPassInto<Squared, 1>(t, x, kept, m, scale, depth, dry, audio, outputs, start);
    else if (count == 2)
        GainPassInto<Squared, 2>(t, x, kept, m, scale, depth, dry, audio, outputs, start);
    else
        GainPassOnly<Squared>(t, x, kept, m, scale, depth, dry);
}

// The level steps of a block (see Sse2::LevelRange) in groups of eight, with the last level
// taken before any is stored (src may be b) and the lanes whose product was not finite gathered.
class LevelGroups
{
public:
    LevelGroups(const float* src, float scale, float* b, float* kept, float offset, int32_t n, float& last) noexcept
        : m_src(src), m_b(b), m_kept(kept), m_scales(_mm256_set1_ps(scale)), m_offsets(_mm256_set1_ps(offset))
    {
        if (n > 0)
            last = Sse2::LevelAt(src, scale, n - 1, m_lastBad);
    }

    // The levels of the eight samples from at: kept (when given) receives them, b the offset
    // levels, which are returned.
    [[gnu::always_inline]] __m256 Group(int32_t at) noexcept
    {
        const __m256i exponent = _mm256_set1_epi32(static_cast<int32_t>(YNonFinite::kExponent));
        const __m256 v = _mm256_mul_ps(_mm256_loadu_ps(m_src + at), m_scales);
        const __m256i nonFinite = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_castps_si256(v), exponent), exponent);
        m_bad = _mm256_or_si256(m_bad, nonFinite);
        const __m256 level =
            _mm256_max_ps(_mm256_set1_ps(kLevelFloor), _mm256_andnot_ps(_mm256_castsi256_ps(nonFinite), v));
        if (m_kept != nullptr)
            _mm256_storeu_ps(m_kept + at, level);
        const __m256 x = _mm256_add_ps(level, m_offsets);
        _mm256_storeu_ps(m_b + at, x);
        return x;
    }

    // Whether a product was not finite, the rest's (restBad) counted in.
    bool Bad(bool restBad) const noexcept { return m_lastBad || restBad || _mm256_movemask_epi8(m_bad) != 0; }

private:
    const float* m_src;
    float* m_b;
    float* m_kept;
    __m256 m_scales;
    __m256 m_offsets;
    __m256i m_bad = _mm256_setzero_si256();
    bool m_lastBad = false;
};

} // namespace

bool YEngineStepsAvx2::LevelPass(const float* src, float scale, float* b, float* kept, float offset, int32_t n,
                                 float& last) noexcept
{
    LevelGroups levels(src, scale, b, kept, offset, n, last);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        levels.Group(i);
    return levels.Bad(i < n && Sse2::LevelRange(src, scale, b, kept, offset, i, n));
}

bool YEngineStepsAvx2::LevelLnPass(const float* src, float scale, float* b, float* kept, float offset, float* t,
                                   int32_t n, float& last) noexcept
{
    // Four groups of eight a step, as the logarithm's own passes take them. A level is at least
    // kLevelFloor and at most the largest float, so with the offset every b is a positive normal
    // number, which the logarithm's vector steps answer without the library.
    constexpr int32_t kGroups = 4;
    LevelGroups levels(src, scale, b, kept, offset, n, last);
    int32_t i = 0;
    for (; i + kGroups * kLanes <= n; i += kGroups * kLanes)
    {
        __m256 m[kGroups];
        __m256 e[kGroups];
        __m256 y[kGroups];
        for (int32_t g = 0; g < kGroups; ++g)
        {
            const __m256 x = levels.Group(i + kLanes * g);
            SplitForLn(_mm256_castps_si256(x), m[g], e[g]);
        }
        LnNormal<kGroups>(m, e, y);
        for (int32_t g = 0; g < kGroups; ++g)
            _mm256_storeu_ps(t + i + kLanes * g, y[g]);
    }
    bool restBad = false;
    if (i < n)
    {
        restBad = Sse2::LevelRange(src, scale, b, kept, offset, i, n);
        YFastMathAvx2::LnBlock(b + i, t + i, n - i);
    }
    return levels.Bad(restBad);
}

void YEngineStepsAvx2::RootPass(float* x, float* root, float* level, int32_t m) noexcept
{
    const __m256 floor = _mm256_set1_ps(kLevelFloor);
    int32_t i = 0;
    for (; i + 8 <= m; i += 8)
    {
        const __m256 u = _mm256_loadu_ps(x + i);
        if (level != nullptr)
            _mm256_storeu_ps(level + i, u);
        const __m256 v = _mm256_add_ps(u, floor);
        _mm256_storeu_ps(x + i, v);
        _mm256_storeu_ps(root + i, _mm256_sqrt_ps(v));
    }
    if (i < m)
        Sse2::OffsetAndRoot(x + i, root + i, level != nullptr ? level + i : nullptr, m - i);
}

void YEngineStepsAvx2::SquaredGainPass(const float* t, float* x, float* kept, int32_t m, float scale, float depth,
                                       float dry, const float* const* audio, float* const* outputs, int32_t count,
                                       int32_t start) noexcept
{
    GainPassFor<true>(t, x, kept, m, scale, depth, dry, audio, outputs, count, start);
}

void YEngineStepsAvx2::GainPass(const float* t, float* x, float* kept, int32_t m, float scale, float depth, float dry,
                                const float* const* audio, float* const* outputs, int32_t count,
                                int32_t start) noexcept
{
    GainPassFor<false>(t, x, kept, m, scale, depth, dry, audio, outputs, count, start);
}
