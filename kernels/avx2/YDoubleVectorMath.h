#pragma once

#include <cstdint>

/// Blocks through the double-precision vector logarithm, exponential, power and sine of the AVX2
/// forms (kernels/avx2/detail/YVectorMathAvx2.h): four-lane steps, then a two-lane step, the last
/// element through the two-lane step as well, so every element gets the vector approximation.
/// They let tests and benchmarks hold the approximations to the standard library; call them only
/// where CpuInstructionLevel() is 8 or more.
namespace YDoubleVectorMathAvx2
{

void Log(double* dst, const double* src, int32_t n);
void Exp(double* dst, const double* src, int32_t n);
/// dst[i] = src[i]^y.
void Pow(double* dst, const double* src, int32_t n, double y);
void Sin(double* dst, const double* src, int32_t n);

} // namespace YDoubleVectorMathAvx2
