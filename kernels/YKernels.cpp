#include "kernels/YKernels.h"

#include "kernels/detail/YKernelForms.h"

// Every slot's AVX2 and AVX-512 entries: the 256- and 512-bit builds are not written yet, so each
// slot installs its SSE2 form at every level. This is the one place that says so.
#define Y_KERNEL_AVX2_FORM(name) &YKernelsSse2::name
#define Y_KERNEL_AVX512_FORM(name) &YKernelsSse2::name

#define Y_KERNEL_SLOT(number, name, signature)                                                            \
    constinit YKernelSlot<number, signature> YKernels::name{                                              \
        &YKernelSlot<number, signature>::Dispatch<YKernels::name>,                                        \
        {&YKernelsSse2::name, Y_KERNEL_AVX2_FORM(name), Y_KERNEL_AVX512_FORM(name)}};
#include "kernels/detail/YKernelSlotList.h"
#undef Y_KERNEL_SLOT

void YKernels::ResetForTesting()
{
#define Y_KERNEL_SLOT(number, name, signature) name.ResetForTesting();
#include "kernels/detail/YKernelSlotList.h"
#undef Y_KERNEL_SLOT
}
