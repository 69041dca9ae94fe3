#pragma once

// The tests' AVX-512 column built on SIMDe (cmake/BrvKernelEmulation.cmake): the forms of
// kernels/avx512/ under the namespace YKernelsAvx512Emulated.

#include "kernels/detail/YKernelForms.h"

namespace YKernelsAvx512Emulated
{
#define Y_KERNEL_SLOT(number, name, signature) std::type_identity_t<signature> name;
#include "kernels/detail/YKernelSlotList.h"
#undef Y_KERNEL_SLOT
} // namespace YKernelsAvx512Emulated

// The emulated build of the AVX-512 vector approximations' blocks (kernels/avx512/YVectorMathAvx512.h).
namespace YKernelsAvx512Emulated::VectorMath
{
void Log(float* dst, const float* src, int32_t n);
void Exp(float* dst, const float* src, int32_t n);
void Pow(float* dst, const float* base, const float* exponent, int32_t n);
void Sin(float* dst, const float* src, int32_t n);
void Cos(float* dst, const float* src, int32_t n);
void Log(double* dst, const double* src, int32_t n);
void Exp(double* dst, const double* src, int32_t n);
void Pow(double* dst, const double* src, int32_t n, double y);
void Sin(double* dst, const double* src, int32_t n);
} // namespace YKernelsAvx512Emulated::VectorMath

namespace KernelTest
{

/// Installs the AVX-512 entry of every slot, the emulated build of each written form, so that the
/// table runs the AVX-512 column on a processor without AVX-512 (it needs AVX2 with FMA).
void InstallEmulatedAvx512Column();

} // namespace KernelTest
