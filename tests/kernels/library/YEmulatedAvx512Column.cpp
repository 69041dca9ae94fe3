// The AVX-512 column of the kernel table on the SIMDe build of the forms: this file is compiled
// with the forms' namespace renamed, so the table's own column rule yields the emulated entries.

#include "kernels/YKernels.h"
#include "kernels/detail/YKernelColumns.h"
#include "tests/kernels/detail/KernelEmulation.h"

void KernelTest::InstallEmulatedAvx512Column()
{
#define Y_KERNEL_SLOT(number, name, signature) YKernels::name.InstallForTesting(Y_KERNEL_AVX512_FORM(number, name));
#include "kernels/detail/YKernelSlotList.h"
#undef Y_KERNEL_SLOT
}
