#pragma once

// The follower's passes that have instruction-set forms (its smoothing loop of the Fast laws and the
// mean power of a linked stereo pair) as the forms see them: the context of a block, the entry points
// that dispatch between the forms, and the AVX2 forms. Only the follower, those forms and their tests
// include this.

#include "dsp/dynamics/YEnvelopeFollower.h"
#include "kernels/YKernelSlot.h"

#include <cstdint>

namespace YFollowerSmoothing
{

// Everything the smoothing loop reads, prepared with the laws.
using SmoothContext = YEnvelopeFollower::SmoothContext;

/// A smoothing loop: (context, block, n).
using SmoothLoop = YEnvelopeFollower::SmoothLoop;

/// The loop of the Fast attack and Fast release laws (the defaults of the dynamics modules) in the
/// processor's widest form; every form gives the same envelopes bit for bit.
extern YKernelSlot<kKernelOutsideTable, void(SmoothContext&, float*, int32_t)> FastLoop;

/// (dst, a, b, scale, mean, n) -> whether a power is infinite or NaN: dst = ((scale a)^2 +
/// (scale b)^2) mean, the products of a scaled copy of each channel taken into the stereo sum of
/// squares (YKernels::SumOfSquaresScaled) in its operations and their order, each form as the sum
/// of squares of its level rounds them.
using StereoPowerKernel = bool(float* dst, const float* a, const float* b, float scale, float mean, int32_t n);
extern YKernelSlot<kKernelOutsideTable, StereoPowerKernel> StereoPower;

} // namespace YFollowerSmoothing

namespace YFollowerSmoothAvx2
{
/// The loop of the Fast attack and Fast release laws, AVX2 form: its runs of logarithmic releases
/// take four samples a step.
void SmoothFast(YFollowerSmoothing::SmoothContext& context, float* s, int32_t n) noexcept;
/// The mean power of a linked stereo pair as the wide columns' stereo sums of squares round it:
/// ((scale b)^2 fused onto (scale a)^2) mean, eight samples a step (the AVX2 and AVX-512 entry).
bool StereoPower(float* dst, const float* a, const float* b, float scale, float mean, int32_t n) noexcept;
} // namespace YFollowerSmoothAvx2
