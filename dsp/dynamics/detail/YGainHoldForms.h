#pragma once

// The instruction-set forms of the gain hold's two passes: the entry points that dispatch between
// them, the baseline forms and the AVX2 forms. Every form gives the bits of the plain one-gain-at-a-
// time loop. Only the gain hold, those forms and their tests include this.

#include "kernels/YKernelSlot.h"

#include <cstdint>

namespace YGainHoldSteps
{

/// (g, slots, run, running) -> the running minimum after the run: the run's gains within one
/// segment through the window. Slot i takes gain i, the running minimum takes the gain in
/// (std::min(running, x)), and the gain becomes std::min(running, slot i + 1). slots holds run + 1
/// values; running is never a NaN.
using RunKernel = float(float* g, float* slots, int32_t run, float running);
/// (tails, length, tail) -> the minimum carried out: from the last slot down, each slot becomes the
/// minimum of itself and the minimum carried from the slots above it (std::min(tail, slot)), which
/// starts at tail, never a NaN.
using CloseKernel = float(float* tails, int32_t length, float tail);

extern YKernelSlot<kKernelOutsideTable, RunKernel> Run;
extern YKernelSlot<kKernelOutsideTable, CloseKernel> Close;

/// The baseline forms: four gains a step (SSE2), the rest one at a time.
float RunSse2(float* g, float* slots, int32_t run, float running) noexcept;
float CloseSse2(float* tails, int32_t length, float tail) noexcept;

} // namespace YGainHoldSteps

namespace YGainHoldAvx2
{
/// Eight gains a step, the rest through the baseline form.
float Run(float* g, float* slots, int32_t run, float running) noexcept;
float Close(float* tails, int32_t length, float tail) noexcept;
} // namespace YGainHoldAvx2
