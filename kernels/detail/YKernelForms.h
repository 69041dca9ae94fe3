#pragma once

// Declarations of the instruction-set forms of every slot, for the table and the tests that run
// each form against its reference. Only the kernel library and its tests include this.

#include "kernels/curves/YCurveSegmentParams.h"
#include "kernels/shapers/YShaperBlockKernel.h"

#include <cstdint>
#include <type_traits>

class YBiquadFilter;
struct YBiquadPairHolder;
struct YBiquadState;

namespace YKernelsSse2
{
#define Y_KERNEL_SLOT(number, name, signature) std::type_identity_t<signature> name;
#include "kernels/detail/YKernelSlotList.h"
#undef Y_KERNEL_SLOT
} // namespace YKernelsSse2

// The 256-bit forms: every slot is declared, and the slots whose form is written (kernels/avx2/)
// are named in YKernels.cpp, which installs the SSE2 form for the others.
namespace YKernelsAvx2
{
#define Y_KERNEL_SLOT(number, name, signature) std::type_identity_t<signature> name;
#include "kernels/detail/YKernelSlotList.h"
#undef Y_KERNEL_SLOT
} // namespace YKernelsAvx2

// The 512-bit forms (kernels/avx512/), declared for every slot like the 256-bit ones; the slots
// whose form is written are named in kernels/detail/YKernelColumns.h. The tests build the same
// files a second time on the SIMDe emulation, with this namespace renamed YKernelsAvx512Emulated.
namespace YKernelsAvx512
{
#define Y_KERNEL_SLOT(number, name, signature) std::type_identity_t<signature> name;
#include "kernels/detail/YKernelSlotList.h"
#undef Y_KERNEL_SLOT
} // namespace YKernelsAvx512
