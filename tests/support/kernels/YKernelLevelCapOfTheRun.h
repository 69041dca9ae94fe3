#pragma once

#include <cstdint>

/// The instruction level that BRV_KERNEL_LEVEL_CAP in the environment caps a test program's kernel
/// slots to (9, no cap, when it is unset): with 8 the program installs the forms of a processor
/// without AVX-512, with 7 those of one without AVX2, whatever this processor has. Every test
/// program of the kernels and the layers above applies it before its first test.
int32_t KernelLevelCapOfTheRun();
