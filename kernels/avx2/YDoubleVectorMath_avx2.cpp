// Blocks through the double-precision vector maths of the AVX2 forms.
//
// This file is built for AVX2. Its helpers have internal linkage, so no inline function shared with
// the baseline files is ever emitted from here.

#include "kernels/avx2/YDoubleVectorMath.h"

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

} // namespace

namespace YDoubleVectorMathAvx2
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

} // namespace YDoubleVectorMathAvx2
