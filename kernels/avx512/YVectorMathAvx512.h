#pragma once

#include <cstdint>

/// Blocks through the vector approximations of the AVX-512 forms
/// (kernels/avx512/detail/YAvx512VectorMath.h): in single precision the logarithm, exponential,
/// power, sine and cosine, sixteen-lane steps, the last fifteen or fewer elements through one more
/// sixteen-lane step; in double precision the logarithm, exponential, power and sine, eight-lane
/// steps, the last seven or fewer through one more. Every element gets the vector approximation. They let tests and benchmarks hold the
/// approximations to the AVX2 ones and the standard library; call them only where
/// CpuInstructionLevel() is 9 (the tests' emulated build of them runs wherever AVX2 does).
namespace YKernelsAvx512::VectorMath
{

void Log(float* dst, const float* src, int32_t n);
void Exp(float* dst, const float* src, int32_t n);
/// dst[i] = base[i]^exponent[i].
void Pow(float* dst, const float* base, const float* exponent, int32_t n);
void Sin(float* dst, const float* src, int32_t n);
void Cos(float* dst, const float* src, int32_t n);

void Log(double* dst, const double* src, int32_t n);
void Exp(double* dst, const double* src, int32_t n);
/// dst[i] = src[i]^y.
void Pow(double* dst, const double* src, int32_t n, double y);
void Sin(double* dst, const double* src, int32_t n);

} // namespace YKernelsAvx512::VectorMath
