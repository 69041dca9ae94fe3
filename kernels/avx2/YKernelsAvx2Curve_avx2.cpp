// AVX2 forms of the curve segment kernels: the SSE2 forms' operations in their order on eight
// lanes, the last seven or fewer values of a block through the SSE2 form, so every value gets the
// SSE2 form's bits. Nothing is fused: the build keeps floating-point contraction off here as
// everywhere.
//
// This file is built for AVX2. It calls other code through out-of-line functions only, so no inline
// function shared with the baseline files is ever emitted from here, where the linker could pick the
// AVX2 copy for a processor without it.

#include "kernels/detail/YKernelForms.h"

#include <immintrin.h>

namespace YKernelsAvx2
{

void CurveQuadraticMapFloat(const YCurveQuadraticParams* p, float* dst, const float* src, int32_t n)
{
    // (a2 x + a1) x + a0 with the coefficients rounded to float, as the SSE2 form.
    const __m256 a2 = _mm256_set1_ps(static_cast<float>(p->m_a2));
    const __m256 a1 = _mm256_set1_ps(static_cast<float>(p->m_a1));
    const __m256 a0 = _mm256_set1_ps(static_cast<float>(p->m_a0));
    const auto map = [&](__m256 x) { return _mm256_add_ps(_mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(a2, x), a1), x), a0); };
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m256 y0 = map(_mm256_loadu_ps(src + i));
        const __m256 y1 = map(_mm256_loadu_ps(src + i + 8));
        _mm256_storeu_ps(dst + i, y0);
        _mm256_storeu_ps(dst + i + 8, y1);
    }
    if (i + 8 <= n)
    {
        _mm256_storeu_ps(dst + i, map(_mm256_loadu_ps(src + i)));
        i += 8;
    }
    if (i < n)
        YKernelsSse2::CurveQuadraticMapFloat(p, dst + i, src + i, n - i);
}

} // namespace YKernelsAvx2
