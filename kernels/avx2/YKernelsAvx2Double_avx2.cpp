// AVX2 forms of the double block kernels: the SSE2 forms' operations in their order on four lanes,
// so that every value gets the SSE2 form's bits, but the ramp (lanes fma(step, k, start) advanced by
// additions, the rest continued by additions), the scaled offset, fma(src, k, c), and the 2-D
// normalisation, x and y times 1 / sqrt(max(fma(y, y, x x), 1e-10)), in their lanes and their last
// values alike. Nothing else is fused: the build keeps floating-point contraction off here as
// everywhere. The last three or fewer values of a block go through the SSE2 form where a value
// does not depend on its index.
//
// This file is built for AVX2. It calls other code through out-of-line functions only, so no inline
// function shared with the baseline files is ever emitted from here, where the linker could pick the
// AVX2 copy for a processor without it.

#include "kernels/detail/YKernelForms.h"
#include "kernels/detail/YRampRest.h"

#include <immintrin.h>

#include <cmath>

namespace
{

// Four doubles per step, two steps per iteration while eight remain; i is left at the first
// element not done.
template <typename Body>
[[gnu::always_inline]] inline void Steps4(int32_t n, int32_t& i, Body&& body)
{
    for (; i + 8 <= n; i += 8)
    {
        body(i);
        body(i + 4);
    }
    if (i + 4 <= n)
    {
        body(i);
        i += 4;
    }
}

inline __m256d Load(const double* p)
{
    return _mm256_loadu_pd(p);
}

inline void Store(double* p, __m256d v)
{
    _mm256_storeu_pd(p, v);
}

} // namespace

namespace YKernelsAvx2
{

double FillRampDouble(double* dst, int32_t n, double start, double step)
{
    if (n <= 0)
        return start;
    // Lanes fma(step, k, start), advanced by 4 step a group over the count rounded down to 16; the
    // rest from fma(step, q, start), adding step after each element.
    const int32_t q = n & ~15;
    __m256d lanes = _mm256_fmadd_pd(_mm256_set1_pd(step), _mm256_setr_pd(0.0, 1.0, 2.0, 3.0), _mm256_set1_pd(start));
    const __m256d advance = _mm256_set1_pd(4.0 * step);
    for (int32_t i = 0; i < q; i += 4)
    {
        Store(dst + i, lanes);
        lanes = _mm256_add_pd(lanes, advance);
    }
    return YRampRest::FillRest(dst, q, n, start, step);
}

void ClampDouble(double* dst, const double* src, int32_t n, double low, double high)
{
    const __m256d lo = _mm256_set1_pd(low);
    const __m256d hi = _mm256_set1_pd(high);
    int32_t i = 0;
    Steps4(n, i, [&](int32_t at) {
        const __m256d v = Load(src + at);
        // NaN to +0, then the upper bound and the lower one.
        const __m256d finite = _mm256_and_pd(v, _mm256_cmp_pd(v, v, _CMP_ORD_Q));
        Store(dst + at, _mm256_max_pd(_mm256_min_pd(finite, hi), lo));
    });
    if (i < n)
        YKernelsSse2::ClampDouble(dst + i, src + i, n - i, low, high);
}

void AddThenScaleDouble(double* dst, const double* src, int32_t n, double c, double k)
{
    const __m256d vc = _mm256_set1_pd(c);
    const __m256d vk = _mm256_set1_pd(k);
    int32_t i = 0;
    Steps4(n, i, [&](int32_t at) { Store(dst + at, _mm256_mul_pd(_mm256_add_pd(Load(src + at), vc), vk)); });
    if (i < n)
        YKernelsSse2::AddThenScaleDouble(dst + i, src + i, n - i, c, k);
}

void ScaleOffsetDouble(double* dst, const double* src, int32_t n, double k, double c)
{
    const __m256d vc = _mm256_set1_pd(c);
    const __m256d vk = _mm256_set1_pd(k);
    int32_t i = 0;
    Steps4(n, i, [&](int32_t at) { Store(dst + at, _mm256_fmadd_pd(Load(src + at), vk, vc)); });
    for (; i < n; ++i)
        dst[i] = std::fma(src[i], k, c);
}

void Normalize2DDouble(double* dst, const double* src, int32_t n)
{
    // Four vectors a step, split into their x and y lanes: s = max(fma(y, y, x x), 1e-10), a NaN
    // taking the floor, then x and y times 1 / sqrt(s); the last vectors one by one alike.
    const __m256d floor = _mm256_set1_pd(1e-10);
    const __m256d one = _mm256_set1_pd(1.0);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m256d a = Load(src + 2 * i);
        const __m256d b = Load(src + 2 * i + 4);
        // (x0, x2, x1, x3) and (y0, y2, y1, y3): the same lane order both ways.
        const __m256d x = _mm256_unpacklo_pd(a, b);
        const __m256d y = _mm256_unpackhi_pd(a, b);
        const __m256d sum = _mm256_fmadd_pd(y, y, _mm256_mul_pd(x, x));
        const __m256d floored = _mm256_blendv_pd(floor, sum, _mm256_cmp_pd(sum, floor, _CMP_GT_OQ));
        const __m256d f = _mm256_div_pd(one, _mm256_sqrt_pd(floored));
        const __m256d nx = _mm256_mul_pd(x, f);
        const __m256d ny = _mm256_mul_pd(y, f);
        Store(dst + 2 * i, _mm256_unpacklo_pd(nx, ny));
        Store(dst + 2 * i + 4, _mm256_unpackhi_pd(nx, ny));
    }
    for (; i < n; ++i)
    {
        const double x = src[2 * i];
        const double y = src[2 * i + 1];
        const double sum = std::fma(y, y, x * x);
        const double f = 1.0 / std::sqrt(sum > 1e-10 ? sum : 1e-10);
        dst[2 * i] = x * f;
        dst[2 * i + 1] = y * f;
    }
}

void Perpendicular2DDouble(double* dst, const double* src, int32_t n)
{
    // (x, y) becomes (-y, x): the halves swapped, the new x's sign flipped.
    const __m256d flipX = _mm256_castsi256_pd(_mm256_setr_epi64x(static_cast<int64_t>(0x8000000000000000ull), 0,
                                                                 static_cast<int64_t>(0x8000000000000000ull), 0));
    int32_t i = 0;
    for (; i + 2 <= n; i += 2)
    {
        const __m256d v = Load(src + 2 * i);
        Store(dst + 2 * i, _mm256_xor_pd(_mm256_shuffle_pd(v, v, 0x5), flipX));
    }
    if (i < n)
        YKernelsSse2::Perpendicular2DDouble(dst + 2 * i, src + 2 * i, n - i);
}

void CubeDouble(double* dst, const double* src, int32_t n)
{
    int32_t i = 0;
    Steps4(n, i, [&](int32_t at) {
        const __m256d x = Load(src + at);
        Store(dst + at, _mm256_mul_pd(_mm256_mul_pd(x, x), x));
    });
    if (i < n)
        YKernelsSse2::CubeDouble(dst + i, src + i, n - i);
}

void FourthPowerDouble(double* dst, const double* src, int32_t n)
{
    int32_t i = 0;
    Steps4(n, i, [&](int32_t at) {
        const __m256d x = Load(src + at);
        const __m256d x2 = _mm256_mul_pd(x, x);
        Store(dst + at, _mm256_mul_pd(x2, x2));
    });
    if (i < n)
        YKernelsSse2::FourthPowerDouble(dst + i, src + i, n - i);
}

bool AnyMaskedApart(const double* a, const double* b, const uint64_t* mask, int32_t n, double tolerance)
{
    // As the SSE2 form: every step is tested before the answer, a NaN difference compares false.
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
    const __m256d t = _mm256_set1_pd(tolerance);
    __m256d any = _mm256_setzero_pd();
    int32_t i = 0;
    Steps4(n, i, [&](int32_t at) {
        const __m256d distance = _mm256_and_pd(_mm256_sub_pd(Load(a + at), Load(b + at)), magnitude);
        const __m256d selected = _mm256_castsi256_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + at)));
        any = _mm256_or_pd(any, _mm256_and_pd(_mm256_cmp_pd(distance, t, _CMP_GE_OQ), selected));
    });
    const bool found = _mm256_movemask_pd(any) != 0;
    return found || (i < n && YKernelsSse2::AnyMaskedApart(a + i, b + i, mask + i, n - i, tolerance));
}

} // namespace YKernelsAvx2
