#pragma once

// The per-sample step of the gain toward a target, shared by the scalar reference and the
// instruction-set forms so that every form takes a sample below the floor the same way. Only the
// kernel library includes this. The step has internal linkage: each file gets its own copy, built
// for that file's instruction set, so an AVX2 file never emits a copy the baseline files could be
// linked to.

#include <cstdint>

namespace YGainSteps
{

/// One sample: at or above the floor the gain is its target less its level; below it the held
/// gain is written and then falls by step (mode 1) or towards 0 by step (mode 2). Returns the gain
/// after the sample.
static inline float GainStep(float* dst, const float* src, const float* targets, int32_t i, float scale, float target,
                             float floor, float step, int32_t mode, float u)
{
    const float level = src[i] * scale;
    if (level >= floor)
    {
        u = (targets != nullptr ? targets[i] : target) - level;
        dst[i] = u;
        return u;
    }
    dst[i] = u;
    if (mode == 1)
        u -= step;
    else if (mode == 2 && u > 0.0f)
        u = u - step < 0.0f ? 0.0f : u - step;
    return u;
}

} // namespace YGainSteps
