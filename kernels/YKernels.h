#pragma once

#include "kernels/YKernelSlot.h"

#include "kernels/curves/YCurveSegmentParams.h"
#include "kernels/shapers/YShaperBlockKernel.h"

#include <cstdint>

class YBiquadFilter;
struct YBiquadPairHolder;
struct YBiquadState;

/// The process-wide table of block kernels. Each static member is one slot, named after its kernel
/// and fixed by its slot number; calling it, e.g. `YKernels::Negate(x, n)`, costs one indirect call.
/// A slot resolves to its SSE2, AVX2 or AVX-512 form at its first call (YKernelDispatch) and keeps
/// it for the life of the process. What each kernel computes is what its plain scalar form in
/// kernels/YKernelReference.h computes, which documents it.
///
/// Shared contract: counts are signed 32-bit and a count of 0 or less writes nothing; blocks need
/// no alignment; kernels keep no state between calls, allocate nothing and take no lock, and may
/// run on any number of threads at once ("audio thread; never allocates, never waits").
class YKernels
{
public:
#define Y_KERNEL_SLOT(number, name, signature) static YKernelSlot<number, signature> name;
#include "kernels/detail/YKernelSlotList.h"

#undef Y_KERNEL_SLOT

    /// Puts every slot back to its dispatcher. For tests that change the level cap or the probe.
    static void ResetForTesting();
};
