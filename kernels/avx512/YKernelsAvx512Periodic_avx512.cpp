// AVX-512 forms of the float curve segments of the stair, pulse, tooth and triangle kinds: 64
// values a step in four 512-bit vectors, then 8, then one, every phase with the same operations,
// all arithmetic in float on the record's fields rounded to float. The measure (x − start)·rate is
// rounded twice as in the SSE2 forms; the stair, tooth and triangle fuse their last product onto
// the base, so they differ from the SSE2 forms in the last bits, the pulse gives their bits.
// Truncation is the 32-bit conversion in every phase (−2³¹ beyond its range and for NaN, as in
// every form), floor the SSE2 forms' exact one.
//
// The pulse, tooth and triangle Fills take position i at fma(i, b, a) in double rounded to float;
// the stair Fill lays out its positions with the table's ramp slot and maps them in place.

#include "kernels/YKernels.h"
#include "kernels/avx512/detail/YAvx512Lanes.h"
#include "kernels/curves/YCurveSegmentParams.h"
#include "kernels/detail/YKernelForms.h"

#include <cmath>

using YAvx512::ForSteps;

namespace
{

YAVX512_INLINE __m512i Truncated(__m512 v) { return _mm512_cvttps_epi32(v); }
YAVX512_INLINE __m256i Truncated(__m256 v) { return _mm256_cvttps_epi32(v); }
YAVX512_INLINE __m128i Truncated(__m128 v) { return _mm_cvttps_epi32(v); }

YAVX512_INLINE __m512 ToFloat(__m512i v) { return _mm512_cvtepi32_ps(v); }
YAVX512_INLINE __m256 ToFloat(__m256i v) { return _mm256_cvtepi32_ps(v); }
YAVX512_INLINE __m128 ToFloat(__m128i v) { return _mm_cvtepi32_ps(v); }

/// odd where the lowest bit of k is set, else even.
YAVX512_INLINE __m512 ByParity(__m512i k, __m512 even, __m512 odd)
{
    return _mm512_mask_blend_ps(_mm512_test_epi32_mask(k, _mm512_set1_epi32(1)), even, odd);
}
YAVX512_INLINE __m256 ByParity(__m256i k, __m256 even, __m256 odd)
{
    const __m256i one = _mm256_set1_epi32(1);
    return _mm256_blendv_ps(even, odd, _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(k, one), one)));
}
YAVX512_INLINE __m128 ByParity(__m128i k, __m128 even, __m128 odd)
{
    const __m128i one = _mm_set1_epi32(1);
    return _mm_blendv_ps(even, odd, _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(k, one), one)));
}

/// The record's fields in float.
struct Periodic
{
    float m_start, m_level, m_span, m_rate1, m_rate2;
    explicit Periodic(const YCurvePeriodicParams& p)
        : m_start(static_cast<float>(p.m_startX)), m_level(static_cast<float>(p.m_level)),
          m_span(static_cast<float>(p.m_span)), m_rate1(static_cast<float>(p.m_rate1)),
          m_rate2(static_cast<float>(p.m_rate2))
    {
    }

    template <typename L, typename V>
    YAVX512_INLINE V Measure(V x, float rate) const
    {
        return YAvx512::Mul(YAvx512::Sub(x, L::Set(m_start)), L::Set(rate));
    }

    /// fma(height, trunc((x − start)·steps per x), base).
    template <typename L, typename V>
    YAVX512_INLINE V Stair(V x) const
    {
        return YAvx512::MulAdd(L::Set(m_rate2), ToFloat(Truncated(Measure<L>(x, m_rate1))), L::Set(m_level));
    }

    /// The first level where trunc((x − start)·rate) is even, the second where it is odd.
    template <typename L, typename V>
    YAVX512_INLINE V Pulse(V x) const
    {
        return ByParity(Truncated(Measure<L>(x, m_rate2)), L::Set(m_level), L::Set(m_span));
    }

    /// fma(amplitude, h − floor(h), base) with h = (x − start)·rate.
    template <typename L, typename V>
    YAVX512_INLINE V Tooth(V x) const
    {
        const V h = Measure<L>(x, m_rate1);
        return YAvx512::MulAdd(L::Set(m_span), YAvx512::Sub(h, YAvx512::Floor(h)), L::Set(m_level));
    }

    /// fma(amplitude, 1 − |fma(2, h − floor(h), −1)|, base) with h = (x − start)·rate.
    template <typename L, typename V>
    YAVX512_INLINE V Triangle(V x) const
    {
        const V h = Measure<L>(x, m_rate2);
        const V t = YAvx512::MulSub(L::Set(2.0f), YAvx512::Sub(h, YAvx512::Floor(h)), L::Set(1.0f));
        return YAvx512::MulAdd(L::Set(m_span), YAvx512::Sub(L::Set(1.0f), YAvx512::Abs(t)), L::Set(m_level));
    }
};

template <typename F>
YAVX512_INLINE void Fill(float* dst, double a, double b, int32_t n, const F& f)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) { L::Store(dst + i, f.template operator()<L>(L::Ramp(a, b, i))); });
}

template <typename F>
YAVX512_INLINE void Map(float* dst, const float* src, int32_t n, const F& f)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) { L::Store(dst + i, f.template operator()<L>(L::Load(src + i))); });
}

} // namespace

namespace YKernelsAvx512
{

void CurveStairFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    // The positions first (the constant a when the step is negligible), then the map in place.
    if (std::fabs(b) < 1e-10)
        ForSteps<4>(n, [&]<typename L>(int32_t i) { L::Store(dst + i, L::Set(static_cast<float>(a))); });
    else
        YKernels::FillRamp(dst, n, a, b);
    CurveStairMapFloat(p, dst, dst, n);
}

void CurveStairMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    const Periodic k(*p);
    Map(dst, src, n, [&]<typename L>(auto x) { return k.Stair<L>(x); });
}

void CurvePulseFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    const Periodic k(*p);
    Fill(dst, a, b, n, [&]<typename L>(auto x) { return k.Pulse<L>(x); });
}

void CurvePulseMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    const Periodic k(*p);
    Map(dst, src, n, [&]<typename L>(auto x) { return k.Pulse<L>(x); });
}

void CurveToothFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    const Periodic k(*p);
    Fill(dst, a, b, n, [&]<typename L>(auto x) { return k.Tooth<L>(x); });
}

void CurveToothMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    const Periodic k(*p);
    Map(dst, src, n, [&]<typename L>(auto x) { return k.Tooth<L>(x); });
}

void CurveTriangleFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    const Periodic k(*p);
    Fill(dst, a, b, n, [&]<typename L>(auto x) { return k.Triangle<L>(x); });
}

void CurveTriangleMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    const Periodic k(*p);
    Map(dst, src, n, [&]<typename L>(auto x) { return k.Triangle<L>(x); });
}

} // namespace YKernelsAvx512
