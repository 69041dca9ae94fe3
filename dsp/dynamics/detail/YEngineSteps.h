#pragma once

// The compressor engine's per-sample passes (the levels of an engine without a follower, the
// offset and root of the square-root domain, the gain from the curve into the audio) in the
// baseline instruction set, shared by the engine and the passes' AVX2 forms, which take the samples
// after their eight-sample steps through these. Only the engine and those forms include this.
// Everything here has internal linkage: each file gets its own copy, built for that file's
// instruction set, so an AVX2 file never emits a copy the baseline files could be linked to.

#include "dsp/dynamics/detail/YNonFinite.h"
#include "kernels/math/detail/YFastMathForms.h"

#include <emmintrin.h>

#include <cstdint>

namespace YEngineSteps
{

namespace
{

// Floor and offset of detector levels: levels at or below zero never reach the curve, so the gain
// division never divides by zero.
constexpr float kLevelFloor = 1e-15f;

struct Sse2
{
    // level := x when kept, then x := x + kLevelFloor and root := its square root, four samples per
    // step.
    static void OffsetAndRoot(float* x, float* root, float* level, int32_t m) noexcept
    {
        const __m128 floor = _mm_set1_ps(kLevelFloor);
        int32_t i = 0;
        for (; i + 4 <= m; i += 4)
        {
            const __m128 u = _mm_loadu_ps(x + i);
            if (level != nullptr)
                _mm_storeu_ps(level + i, u);
            const __m128 v = _mm_add_ps(u, floor);
            _mm_storeu_ps(x + i, v);
            _mm_storeu_ps(root + i, _mm_sqrt_ps(v));
        }
        for (; i < m; ++i)
        {
            if (level != nullptr)
                level[i] = x[i];
            const float v = x[i] + kLevelFloor;
            x[i] = v;
            root[i] = _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(v)));
        }
    }

    // The level of sample q of an engine without a follower: src x scale, an infinite or NaN
    // product counted as silence (0, as the follower counts it; bad is set), then held at
    // kLevelFloor from below.
    static float LevelAt(const float* src, float scale, int32_t q, bool& bad) noexcept
    {
        float v = src[q] * scale;
        if (YNonFinite::IsNonFinite(v))
        {
            bad = true;
            v = 0.0f;
        }
        return v < kLevelFloor ? kLevelFloor : v;
    }

    // The levels of samples [i, n): kept (when given) receives each level, b the level + offset.
    // Returns whether a product was not finite. src may be b.
    static bool LevelRange(const float* src, float scale, float* b, float* kept, float offset, int32_t i,
                           int32_t n) noexcept
    {
        bool anyBad = false;
        const __m128 scales = _mm_set1_ps(scale);
        const __m128 floor = _mm_set1_ps(kLevelFloor);
        const __m128 offsets = _mm_set1_ps(offset);
        const __m128i exponent = _mm_set1_epi32(static_cast<int32_t>(YNonFinite::kExponent));
        __m128i bad = _mm_setzero_si128();
        for (; i + 4 <= n; i += 4)
        {
            const __m128 v = _mm_mul_ps(_mm_loadu_ps(src + i), scales);
            const __m128i nonFinite = _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(v), exponent), exponent);
            bad = _mm_or_si128(bad, nonFinite);
            // v < floor ? floor : v, on the value or its silence.
            const __m128 level = _mm_max_ps(floor, _mm_andnot_ps(_mm_castsi128_ps(nonFinite), v));
            if (kept != nullptr)
                _mm_storeu_ps(kept + i, level);
            _mm_storeu_ps(b + i, _mm_add_ps(level, offsets));
        }
        for (; i < n; ++i)
        {
            const float level = LevelAt(src, scale, i, anyBad);
            if (kept != nullptr)
                kept[i] = level;
            b[i] = level + offset;
        }
        return anyBad || _mm_movemask_epi8(bad) != 0;
    }

    // The levels of an engine without a follower, in one pass: v = src x scale, an infinite or NaN
    // v counted as silence, then held at kLevelFloor from below; kept (when given) receives v and b
    // receives v + offset (0 or kLevelFloor, which adds nothing to v or offsets it for the curve).
    // Returns whether a value was not finite; last receives the last v (n > 0).
    static bool PrepareLevels(const float* src, float scale, float* b, float* kept, float offset, int32_t n,
                              float& last) noexcept
    {
        bool anyBad = false;
        // Before the pass: src may be b.
        if (n > 0)
            last = LevelAt(src, scale, n - 1, anyBad);
        return LevelRange(src, scale, b, kept, offset, 0, n) || anyBad;
    }

    // PrepareLevels, then t := ln b (the logarithmic domain's curve input).
    static bool PrepareLevelLogs(const float* src, float scale, float* b, float* kept, float offset, float* t,
                                 int32_t n, float& last) noexcept
    {
        const bool bad = PrepareLevels(src, scale, b, kept, offset, n, last);
        YFastMathSse2::LnBlock(b, t, n);
        return bad;
    }

    // The gain t / x (t squared first in the square-root domain), scaled for the audio into x and,
    // when kept, for the owner, in one pass.
    template <bool Squared>
    static void GainPass(const float* t, float* x, float* kept, int32_t m, float scale, float depth,
                         float dry) noexcept
    {
        if (kept != nullptr)
        {
            for (int32_t i = 0; i < m; ++i)
            {
                const float c = Squared ? t[i] * t[i] : t[i];
                const float g = c / x[i];
                kept[i] = g * depth + dry;
                x[i] = g * scale + dry;
            }
        }
        else
        {
            for (int32_t i = 0; i < m; ++i)
            {
                const float c = Squared ? t[i] * t[i] : t[i];
                x[i] = c / x[i] * scale + dry;
            }
        }
    }

    // GainPass whose gains are also multiplied into the audio of Count channels (1 or 2) from start
    // on, four samples per step: the products YVec::Multiply would give, without a pass of their
    // own.
    template <bool Squared, int32_t Count>
    static void GainPassInto(const float* t, float* x, float* kept, int32_t m, float scale, float depth, float dry,
                             const float* const* audio, float* const* outputs, int32_t start) noexcept
    {
        const float* a0 = audio[0] + start;
        float* o0 = outputs[0] + start;
        const float* a1 = Count == 2 ? audio[1] + start : nullptr;
        float* o1 = Count == 2 ? outputs[1] + start : nullptr;
        const __m128 depths = _mm_set1_ps(depth);
        const __m128 scales = _mm_set1_ps(scale);
        const __m128 drys = _mm_set1_ps(dry);
        int32_t i = 0;
        for (; i + 4 <= m; i += 4)
        {
            __m128 c = _mm_loadu_ps(t + i);
            if (Squared)
                c = _mm_mul_ps(c, c);
            const __m128 g = _mm_div_ps(c, _mm_loadu_ps(x + i));
            if (kept != nullptr)
                _mm_storeu_ps(kept + i, _mm_add_ps(_mm_mul_ps(g, depths), drys));
            const __m128 v = _mm_add_ps(_mm_mul_ps(g, scales), drys);
            _mm_storeu_ps(x + i, v);
            _mm_storeu_ps(o0 + i, _mm_mul_ps(v, _mm_loadu_ps(a0 + i)));
            if (Count == 2)
                _mm_storeu_ps(o1 + i, _mm_mul_ps(v, _mm_loadu_ps(a1 + i)));
        }
        for (; i < m; ++i)
        {
            const float c = Squared ? t[i] * t[i] : t[i];
            const float g = c / x[i];
            if (kept != nullptr)
                kept[i] = g * depth + dry;
            const float v = g * scale + dry;
            x[i] = v;
            o0[i] = v * a0[i];
            if (Count == 2)
                o1[i] = v * a1[i];
        }
    }

    // The gain pass of the domain, into the audio when there are one or two channels to receive
    // it (the caller multiplies it into more).
    template <bool Squared>
    static void GainPassFor(const float* t, float* x, float* kept, int32_t m, float scale, float depth, float dry,
                            const float* const* audio, float* const* outputs, int32_t count, int32_t start) noexcept
    {
        if (count == 1)
            GainPassInto<Squared, 1>(t, x, kept, m, scale, depth, dry, audio, outputs, start);
        else if (count == 2)
            GainPassInto<Squared, 2>(t, x, kept, m, scale, depth, dry, audio, outputs, start);
        else
            GainPass<Squared>(t, x, kept, m, scale, depth, dry);
    }
};

} // namespace

} // namespace YEngineSteps
