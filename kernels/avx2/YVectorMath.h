#pragma once

#include <cstdint>

/// Blocks through the vector approximations of the AVX2 forms (kernels/avx2/detail/YVectorMathAvx2.h):
/// in double precision the logarithm, exponential, power and sine, four-lane steps, then a
/// two-lane step, the last element through the two-lane step as well; in single precision the
/// logarithm, exponential, power, sine and cosine, eight-lane steps, the last seven or fewer
/// elements through one more eight-lane step. Every element gets the vector approximation. They
/// let tests and benchmarks hold the approximations to the standard library; call them only where
/// CpuInstructionLevel() is 8 or more.
namespace YVectorMathAvx2
{

void Log(double* dst, const double* src, int32_t n);
void Exp(double* dst, const double* src, int32_t n);
/// dst[i] = src[i]^y.
void Pow(double* dst, const double* src, int32_t n, double y);
void Sin(double* dst, const double* src, int32_t n);

void Log(float* dst, const float* src, int32_t n);
void Exp(float* dst, const float* src, int32_t n);
/// dst[i] = base[i]^exponent[i].
void Pow(float* dst, const float* base, const float* exponent, int32_t n);
void Sin(float* dst, const float* src, int32_t n);
void Cos(float* dst, const float* src, int32_t n);

} // namespace YVectorMathAvx2
