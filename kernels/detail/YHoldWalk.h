#pragma once
// The safety limiter's walk over one stretch, shared by the SSE2 and the AVX2 forms, each with
// its own search for the next sample at or beyond the ceiling. Everything here has internal
// linkage and calls nothing but that search and compiler builtins, so a file built for AVX2 may
// include it.

#include <cfloat>
#include <cstdint>

namespace
{
namespace YHoldWalk
{

/// One channel from level on; returns the level after it.
template <int32_t (*Next)(const float*, int32_t, int32_t, float)>
[[gnu::always_inline]] inline double WalkChannel(float* out, int32_t n, double level, double release, double ceiling,
                                                 bool jumps)
{
    const float limit = static_cast<float>(ceiling);
    for (int32_t i = 0; i < n;)
    {
        const double x = out[i];
        // The magnitude is the root of the squared sample: for a float sample both are exact.
        const double s = __builtin_fabs(x);
        // The level follows a rise at once and otherwise falls back towards the sample: the
        // falling form is never below the sample and is below it exactly when the sample rose.
        // A non-finite sample leaves the level as it was, so one bad sample cannot hold the gain
        // at zero for the rest of the session.
        if (s <= DBL_MAX)
        {
            const double falling = s + (level - s) * release;
            level = s > falling ? s : falling;
        }
        if (level >= ceiling)
        {
            out[i] = static_cast<float>(x * (ceiling / level));
            ++i;
        }
        else if (jumps)
            i = Next(out, i + 1, n, limit);
        else
            ++i;
    }
    return level;
}

/// Each of first and second that is not null from its level in levels[0], levels[1].
template <int32_t (*Next)(const float*, int32_t, int32_t, float)>
inline void Walk(float* first, float* second, int32_t n, double* levels, double release, double ceiling,
                 uint8_t jumps)
{
    if (first != nullptr)
        levels[0] = WalkChannel<Next>(first, n, levels[0], release, ceiling, jumps != 0);
    if (second != nullptr)
        levels[1] = WalkChannel<Next>(second, n, levels[1], release, ceiling, jumps != 0);
}

} // namespace YHoldWalk
} // namespace
