// Blocks through the vector approximations of the AVX2 forms.
//
// This file is built for AVX2. Its helpers have internal linkage, so no inline function shared with
// the baseline files is ever emitted from here.

#include "kernels/avx2/YVectorMath.h"

#include "kernels/avx2/detail/YVectorMathAvx2.h"

namespace
{

template <typename Function>
[[gnu::always_inline]] inline void Blocks(double* dst, const double* src, int32_t n, Function&& function)
{
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
        _mm256_storeu_pd(dst + i, function(_mm256_loadu_pd(src + i)));
    for (; i + 2 <= n; i += 2)
        _mm_storeu_pd(dst + i, function(_mm_loadu_pd(src + i)));
    if (i < n)
        _mm_store_sd(dst + i, function(_mm_set_pd(1.0, src[i])));
}

// Eight lanes a step; the rest through one more step on a copy padded with ones.
template <typename Function>
[[gnu::always_inline]] inline void Blocks(float* dst, const float* a, const float* b, int32_t n, Function&& function)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(dst + i, function(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i)));
    if (i < n)
    {
        alignas(32) float restA[8] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        alignas(32) float restB[8] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        for (int32_t k = 0; i + k < n; ++k)
        {
            restA[k] = a[i + k];
            restB[k] = b[i + k];
        }
        alignas(32) float out[8];
        _mm256_store_ps(out, function(_mm256_load_ps(restA), _mm256_load_ps(restB)));
        for (int32_t k = 0; i + k < n; ++k)
            dst[i + k] = out[k];
    }
}

} // namespace

namespace YVectorMathAvx2
{

void Log(double* dst, const double* src, int32_t n)
{
    Blocks(dst, src, n, [](auto x) { return VectorLogDouble(x); });
}

void Exp(double* dst, const double* src, int32_t n)
{
    Blocks(dst, src, n, [](auto x) { return VectorExpDouble(x); });
}

void Pow(double* dst, const double* src, int32_t n, double y)
{
    Blocks(dst, src, n, [y](auto x) { return VectorPowDouble(x, y); });
}

void Sin(double* dst, const double* src, int32_t n)
{
    Blocks(dst, src, n, [](auto x) { return VectorSinDouble(x); });
}

void Log(float* dst, const float* src, int32_t n)
{
    Blocks(dst, src, src, n, [](__m256 x, __m256) { return VectorLog(x); });
}

void Exp(float* dst, const float* src, int32_t n)
{
    Blocks(dst, src, src, n, [](__m256 x, __m256) { return VectorExp(x); });
}

void Pow(float* dst, const float* base, const float* exponent, int32_t n)
{
    Blocks(dst, base, exponent, n, [](__m256 b, __m256 e) { return VectorPow(b, e); });
}

void Sin(float* dst, const float* src, int32_t n)
{
    Blocks(dst, src, src, n, [](__m256 x, __m256) { return VectorSin(x); });
}

void Cos(float* dst, const float* src, int32_t n)
{
    Blocks(dst, src, src, n, [](__m256 x, __m256) { return VectorCos(x); });
}

} // namespace YVectorMathAvx2
