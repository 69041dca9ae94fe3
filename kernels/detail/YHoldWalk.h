#pragma once
// The safety limiter's walk over one stretch, shared by the SSE2 and the AVX2 forms, each with
// its own search for the next sample at or beyond the ceiling and its own way on through a run of
// held samples. Everything here has internal linkage and calls nothing but those two and compiler
// builtins, so a file built for AVX2 may include it.

#include <cfloat>
#include <cstdint>

namespace
{
namespace YHoldWalk
{

/// The way on after a held sample: walks on from i while it can do so exactly as the loop below
/// would, and returns the index of the first sample it left (i itself when none); level is the
/// level after the last one walked.
using HeldRun = int32_t (*)(float* out, int32_t i, int32_t n, double& level, double release, double ceiling);

/// A held run that leaves every sample to the loop.
[[gnu::always_inline]] inline int32_t NoHeldRun(float*, int32_t i, int32_t, double&, double, double)
{
    return i;
}

/// One channel from level on; returns the level after it.
template <int32_t (*Next)(const float*, int32_t, int32_t, float), HeldRun Run>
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
            i = Run(out, i + 1, n, level, release, ceiling);
        }
        else if (jumps)
            i = Next(out, i + 1, n, limit);
        else
            ++i;
    }
    return level;
}

/// Each of first and second that is not null from its level in levels[0], levels[1].
template <int32_t (*Next)(const float*, int32_t, int32_t, float), HeldRun Run = NoHeldRun>
inline void Walk(float* first, float* second, int32_t n, double* levels, double release, double ceiling,
                 uint8_t jumps)
{
    if (first != nullptr)
        levels[0] = WalkChannel<Next, Run>(first, n, levels[0], release, ceiling, jumps != 0);
    if (second != nullptr)
        levels[1] = WalkChannel<Next, Run>(second, n, levels[1], release, ceiling, jumps != 0);
}

} // namespace YHoldWalk
} // namespace
