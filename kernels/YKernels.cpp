/*
 * Expands one slot list into the definitions of the table's slots and, again, into their reset, so
 * both follow the list.
 */
#include "kernels/YKernels.h"

#include "kernels/detail/YKernelColumns.h"

// Each slot is its own dispatcher's template argument, so the first call knows where to store the
// chosen form.
#define Y_KERNEL_SLOT(number, name, signature)                                                            \
    constinit YKernelSlot<number, signature> YKernels::name{                                              \
        &YKernelSlot<number, signature>::Dispatch<YKernels::name>,                                        \
        {&YKernelsSse2::name, Y_KERNEL_AVX2_FORM(number, name), Y_KERNEL_AVX512_FORM(number, name)}};
#include "kernels/detail/YKernelSlotList.h"
#undef Y_KERNEL_SLOT

void YKernels::ResetForTesting()
{
#define Y_KERNEL_SLOT(number, name, signature) name.ResetForTesting();
#include "kernels/detail/YKernelSlotList.h"
#undef Y_KERNEL_SLOT
}
