// Blocks through the vector approximations of the AVX-512 forms.
//
// This file is built for AVX-512 (and for the tests' emulation). Its helpers have internal
// linkage, so no inline function shared with the baseline files is ever emitted from here.

#include "kernels/avx512/YVectorMathAvx512.h"

#include "kernels/avx512/detail/YAvx512VectorMath.h"

namespace
{

using namespace YAvx512Math;

// Sixteen lanes a step; the rest through one more step on a copy padded with ones.
template <typename Function>
[[gnu::always_inline]] inline void Blocks(float* dst, const float* a, const float* b, int32_t n, Function&& function)
{
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
        _mm512_storeu_ps(dst + i, function(_mm512_loadu_ps(a + i), _mm512_loadu_ps(b + i)));
    if (i < n)
    {
        alignas(64) float restA[16];
        alignas(64) float restB[16];
        for (int32_t k = 0; k < 16; ++k)
        {
            restA[k] = i + k < n ? a[i + k] : 1.0f;
            restB[k] = i + k < n ? b[i + k] : 1.0f;
        }
        alignas(64) float out[16];
        _mm512_store_ps(out, function(_mm512_load_ps(restA), _mm512_load_ps(restB)));
        for (int32_t k = 0; i + k < n; ++k)
            dst[i + k] = out[k];
    }
}

// Eight lanes a step; the rest through one more step on a copy padded with ones.
template <typename Function>
[[gnu::always_inline]] inline void Blocks(double* dst, const double* src, int32_t n, Function&& function)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm512_storeu_pd(dst + i, function(_mm512_loadu_pd(src + i)));
    if (i < n)
    {
        alignas(64) double rest[8];
        for (int32_t k = 0; k < 8; ++k)
            rest[k] = i + k < n ? src[i + k] : 1.0;
        alignas(64) double out[8];
        _mm512_store_pd(out, function(_mm512_load_pd(rest)));
        for (int32_t k = 0; i + k < n; ++k)
            dst[i + k] = out[k];
    }
}

} // namespace

namespace YKernelsAvx512::VectorMath
{

void Log(float* dst, const float* src, int32_t n)
{
    Blocks(dst, src, src, n, [](__m512 x, __m512) { return VectorLog(x); });
}

void Exp(float* dst, const float* src, int32_t n)
{
    Blocks(dst, src, src, n, [](__m512 x, __m512) { return VectorExp(x); });
}

void Pow(float* dst, const float* base, const float* exponent, int32_t n)
{
    Blocks(dst, base, exponent, n, [](__m512 x, __m512 y) { return VectorPow(x, y); });
}

void Sin(float* dst, const float* src, int32_t n)
{
    Blocks(dst, src, src, n, [](__m512 x, __m512) { return VectorSin(x); });
}

void Cos(float* dst, const float* src, int32_t n)
{
    Blocks(dst, src, src, n, [](__m512 x, __m512) { return VectorCos(x); });
}

void Log(double* dst, const double* src, int32_t n)
{
    Blocks(dst, src, n, [](__m512d x) { return VectorLogDouble(x); });
}

void Exp(double* dst, const double* src, int32_t n)
{
    Blocks(dst, src, n, [](__m512d x) { return VectorExpDouble(x); });
}

void Pow(double* dst, const double* src, int32_t n, double y)
{
    Blocks(dst, src, n, [y](__m512d x) { return VectorPowDouble(x, y); });
}

void Sin(double* dst, const double* src, int32_t n)
{
    Blocks(dst, src, n, [](__m512d x) { return VectorSinDouble(x); });
}

} // namespace YKernelsAvx512::VectorMath
