// AVX-512 forms of the double block kernels: 32 doubles a step in four 512-bit vectors, then one at
// a time, every phase with the same operations. The scale-and-offset and the normalisation round a
// product and a sum once (fused multiply-add); the ramp runs eight lanes from fma(step, k, start)
// that each add 8 step per store over whole groups of 32, then restarts at fma(step, j, start) for
// the rest, adding step one element at a time; every other kernel gives the SSE2 forms' bits, NaN
// handling included (the clamp takes NaN to +0 before its limits).

#include "kernels/avx512/detail/YAvx512DoubleLanes.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/detail/YRampRest.h"

#include <cmath>

using YAvx512::ForStepsDouble;

namespace
{

/// (x, y) pairs of a register scaled to unit length: s = fma(y, y, x·x) floored at 1e-10 (a NaN
/// sum becomes the floor, as in the SSE2 form), then both components times 1/√s.
YAVX512_INLINE __m512d NormalizedPairs(__m512d v)
{
    const __m512d x = _mm512_unpacklo_pd(v, v);
    const __m512d y = _mm512_unpackhi_pd(v, v);
    const __m512d s = _mm512_max_pd(_mm512_fmadd_pd(y, y, _mm512_mul_pd(x, x)), _mm512_set1_pd(1e-10));
    return _mm512_mul_pd(v, _mm512_div_pd(_mm512_set1_pd(1.0), _mm512_sqrt_pd(s)));
}

YAVX512_INLINE __m128d NormalizedPairs(__m128d v)
{
    const __m128d x = _mm_unpacklo_pd(v, v);
    const __m128d y = _mm_unpackhi_pd(v, v);
    const __m128d s = _mm_max_pd(_mm_fmadd_pd(y, y, _mm_mul_pd(x, x)), _mm_set1_pd(1e-10));
    return _mm_mul_pd(v, _mm_div_pd(_mm_set1_pd(1.0), _mm_sqrt_pd(s)));
}

/// (x, y) pairs of a register turned to (−y, x): the halves exchanged (by unpacking and blending,
/// which the emulation has where it lacks the in-lane shuffle), the new x's sign bit flipped.
YAVX512_INLINE __m512d PerpendicularPairs(__m512d v)
{
    const int64_t sign = static_cast<int64_t>(0x8000000000000000ull);
    const __m512d exchanged = _mm512_mask_blend_pd(0xAA, _mm512_unpackhi_pd(v, v), _mm512_unpacklo_pd(v, v));
    return _mm512_castsi512_pd(
        _mm512_xor_si512(_mm512_castpd_si512(exchanged), _mm512_set_epi64(0, sign, 0, sign, 0, sign, 0, sign)));
}

YAVX512_INLINE __m128d PerpendicularPairs(__m128d v)
{
    const int64_t sign = static_cast<int64_t>(0x8000000000000000ull);
    return _mm_castsi128_pd(_mm_xor_si128(_mm_castpd_si128(_mm_shuffle_pd(v, v, 1)), _mm_set_epi64x(0, sign)));
}

/// Applies a pair operation to n interleaved pairs: Groups registers of 4 pairs a step while that
/// many pairs remain, then one pair at a time.
template <int32_t Groups, typename Pairs>
YAVX512_INLINE void ForPairs(double* dst, const double* src, int32_t n, Pairs&& pairs)
{
    int32_t i = 0;
    for (; i + 4 * Groups <= n; i += 4 * Groups)
    {
        __m512d v[Groups];
        for (int32_t g = 0; g < Groups; ++g)
            v[g] = _mm512_loadu_pd(src + 2 * i + 8 * g);
        for (int32_t g = 0; g < Groups; ++g)
            _mm512_storeu_pd(dst + 2 * i + 8 * g, pairs(v[g]));
    }
    for (; i < n; ++i)
        _mm_storeu_pd(dst + 2 * i, pairs(_mm_loadu_pd(src + 2 * i)));
}

} // namespace

namespace YKernelsAvx512
{

double FillRampDouble(double* dst, int32_t n, double start, double step)
{
    if (n <= 0)
        return start;
    // One register of eight lanes, lane k from fma(step, k, start), each store followed by the
    // addition of 8 step, over the elements in whole groups of 32; the rest one at a time from
    // fma(step, j, start) at the first of them, each followed by the addition of step.
    const int32_t grouped = n & ~31;
    const __m512d advance = _mm512_set1_pd(8.0 * step);
    __m512d lanes = _mm512_fmadd_pd(_mm512_set1_pd(step), YAvx512::Lanes8d::Index(0), _mm512_set1_pd(start));
    for (int32_t i = 0; i < grouped; i += 8)
    {
        _mm512_storeu_pd(dst + i, lanes);
        lanes = _mm512_add_pd(lanes, advance);
    }
    return YRampRest::FillRest(dst, grouped, n, start, step);
}

void ClampDouble(double* dst, const double* src, int32_t n, double low, double high)
{
    ForStepsDouble<4>(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, YAvx512::Max(YAvx512::Min(YAvx512::NanToZero(L::Load(src + i)), L::Set(high)), L::Set(low)));
    });
}

void AddThenScaleDouble(double* dst, const double* src, int32_t n, double c, double k)
{
    ForStepsDouble<4>(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, YAvx512::Mul(YAvx512::Add(L::Load(src + i), L::Set(c)), L::Set(k)));
    });
}

void ScaleOffsetDouble(double* dst, const double* src, int32_t n, double k, double c)
{
    ForStepsDouble<4>(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, YAvx512::MulAdd(L::Load(src + i), L::Set(k), L::Set(c)));
    });
}

void Normalize2DDouble(double* dst, const double* src, int32_t n)
{
    ForPairs<2>(dst, src, n, [](auto v) { return NormalizedPairs(v); });
}

void Perpendicular2DDouble(double* dst, const double* src, int32_t n)
{
    ForPairs<4>(dst, src, n, [](auto v) { return PerpendicularPairs(v); });
}

void CubeDouble(double* dst, const double* src, int32_t n)
{
    ForStepsDouble<4>(n, [&]<typename L>(int32_t i) {
        const auto x = L::Load(src + i);
        L::Store(dst + i, YAvx512::Mul(YAvx512::Mul(x, x), x));
    });
}

void FourthPowerDouble(double* dst, const double* src, int32_t n)
{
    ForStepsDouble<4>(n, [&]<typename L>(int32_t i) {
        const auto x = L::Load(src + i);
        const auto x2 = YAvx512::Mul(x, x);
        L::Store(dst + i, YAvx512::Mul(x2, x2));
    });
}

} // namespace YKernelsAvx512
