// AVX-512 forms of the curve segments of the stair, pulse, tooth and triangle kinds, all arithmetic
// in float on the record's fields rounded to float for float blocks, in double for double blocks.
// The measure (x − start)·rate is rounded twice as in the SSE2 forms; the stair, tooth and triangle
// fuse their last product onto the base, so they differ from the SSE2 forms in the last bits, the
// pulse gives their bits. floor is the exact floor.
//
// The stair takes 16 values a step while 16 remain, then one step of 8 and one of 4 (double
// blocks: 8, then 4 and 2), truncating the measure by the 32-bit conversion (−2³¹ beyond its range
// and for NaN); its last values one by one truncate the measure itself. The pulse takes 16, then 8,
// then one (double blocks 32, then one), its parity from the 32-bit conversion in every step; the
// tooth and triangle 64, then 8, then one (double blocks 32, then one).
//
// The pulse, tooth and triangle Fills take position i at fma(i, b, a) in double (rounded to float
// for float blocks); the stair Fill lays out its positions with the table's ramp slot and maps
// them in place.

#include "kernels/avx512/detail/YAvx512CurvePositions.h"
#include "kernels/curves/YCurveSegmentParams.h"
#include "kernels/detail/YKernelForms.h"

#include <cmath>

using YAvx512::ForSteps;

namespace
{

/// v truncated toward zero by the 32-bit conversion, in the lanes' own type.
YAVX512_INLINE __m512 Whole(__m512 v) { return _mm512_cvtepi32_ps(_mm512_cvttps_epi32(v)); }
YAVX512_INLINE __m256 Whole(__m256 v) { return _mm256_cvtepi32_ps(_mm256_cvttps_epi32(v)); }
YAVX512_INLINE __m128 Whole(__m128 v) { return _mm_cvtepi32_ps(_mm_cvttps_epi32(v)); }
YAVX512_INLINE __m512d Whole(__m512d v) { return _mm512_cvtepi32_pd(_mm512_cvttpd_epi32(v)); }
YAVX512_INLINE __m128d Whole(__m128d v) { return _mm_cvtepi32_pd(_mm_cvttpd_epi32(v)); }

/// odd where the 32-bit truncation of v is odd, else even.
YAVX512_INLINE __m512 ByParity(__m512 v, __m512 even, __m512 odd)
{
    return _mm512_mask_blend_ps(_mm512_test_epi32_mask(_mm512_cvttps_epi32(v), _mm512_set1_epi32(1)), even, odd);
}
YAVX512_INLINE __m256 ByParity(__m256 v, __m256 even, __m256 odd)
{
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i k = _mm256_cvttps_epi32(v);
    return _mm256_blendv_ps(even, odd, _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(k, one), one)));
}
YAVX512_INLINE __m128 ByParity(__m128 v, __m128 even, __m128 odd)
{
    const __m128i one = _mm_set1_epi32(1);
    const __m128i k = _mm_cvttps_epi32(v);
    return _mm_blendv_ps(even, odd, _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(k, one), one)));
}
YAVX512_INLINE __m512d ByParity(__m512d v, __m512d even, __m512d odd)
{
    return _mm512_mask_blend_pd(_mm256_test_epi32_mask(_mm512_cvttpd_epi32(v), _mm256_set1_epi32(1)), even, odd);
}
YAVX512_INLINE __m128d ByParity(__m128d v, __m128d even, __m128d odd)
{
    return (_mm_cvttsd_si32(v) & 1) != 0 ? odd : even;
}

/// The record's fields in T.
template <typename T>
struct Periodic
{
    T m_start, m_level, m_span, m_rate1, m_rate2;
    explicit Periodic(const YCurvePeriodicParams& p)
        : m_start(static_cast<T>(p.m_startX)), m_level(static_cast<T>(p.m_level)), m_span(static_cast<T>(p.m_span)),
          m_rate1(static_cast<T>(p.m_rate1)), m_rate2(static_cast<T>(p.m_rate2))
    {
    }

    template <typename L, typename V>
    YAVX512_INLINE V Measure(V x, T rate) const
    {
        return YAvx512::Mul(YAvx512::Sub(x, L::Set(m_start)), L::Set(rate));
    }

    /// fma(height, trunc((x − start)·steps per x), base), truncated by the 32-bit conversion.
    template <typename L, typename V>
    YAVX512_INLINE V Stair(V x) const
    {
        return YAvx512::MulAdd(L::Set(m_rate2), Whole(Measure<L>(x, m_rate1)), L::Set(m_level));
    }

    /// The same of one value, truncated by itself.
    YAVX512_INLINE T Stair(T x) const { return std::fma(m_rate2, std::trunc((x - m_start) * m_rate1), m_level); }

    /// The first level where trunc((x − start)·rate) is even, the second where it is odd.
    template <typename L, typename V>
    YAVX512_INLINE V Pulse(V x) const
    {
        return ByParity(Measure<L>(x, m_rate2), L::Set(m_level), L::Set(m_span));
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
        const V t = YAvx512::MulSub(L::Set(T{2}), YAvx512::Sub(h, YAvx512::Floor(h)), L::Set(T{1}));
        return YAvx512::MulAdd(L::Set(m_span), YAvx512::Sub(L::Set(T{1}), YAvx512::Abs(t)), L::Set(m_level));
    }
};

/// Float blocks take Groups·16 values a step, then 8, then one; double blocks 32, then one.
template <int32_t Groups, typename Body>
YAVX512_INLINE void ForBlock(float*, int32_t n, Body&& body)
{
    ForSteps<Groups>(n, body);
}

template <int32_t Groups, typename Body>
YAVX512_INLINE void ForBlock(double*, int32_t n, Body&& body)
{
    YAvx512::ForStepsDouble<4>(n, body);
}

/// The stair's steps: 16, 8, 4, then one (double blocks 8, 4, 2, then one).
template <typename T>
YAVX512_INLINE void StairSteps(const Periodic<T>& k, float* dst, const float* src, int32_t n)
{
    YAvx512::MapSteps16841(dst, src, n, 0.0f, [&k](__m512 x) { return k.template Stair<YAvx512::Lanes16>(x); },
                           [&k](float x) { return k.Stair(x); });
}

template <typename T>
YAVX512_INLINE void StairSteps(const Periodic<T>& k, double* dst, const double* src, int32_t n)
{
    YAvx512::MapSteps8421(dst, src, n, 0.0, [&k](__m512d x) { return k.template Stair<YAvx512::Lanes8d>(x); },
                          [&k](double x) { return k.Stair(x); });
}

/// Position i at fma(i, b, a) in double, rounded to the lanes' type.
template <typename L>
YAVX512_INLINE auto Position(double a, double b, int32_t i)
{
    if constexpr (requires { L::Ramp(a, b, i); })
        return L::Ramp(a, b, i);
    else
        return YAvx512::MulAdd(L::Index(i), L::Set(b), L::Set(a));
}

template <int32_t Groups, typename T, typename F>
YAVX512_INLINE void Fill(T* dst, double a, double b, int32_t n, const F& f)
{
    ForBlock<Groups>(dst, n,
                     [&]<typename L>(int32_t i) { L::Store(dst + i, f.template operator()<L>(Position<L>(a, b, i))); });
}

template <int32_t Groups, typename T, typename F>
YAVX512_INLINE void Map(T* dst, const T* src, int32_t n, const F& f)
{
    ForBlock<Groups>(dst, n, [&]<typename L>(int32_t i) { L::Store(dst + i, f.template operator()<L>(L::Load(src + i))); });
}

} // namespace

namespace YKernelsAvx512
{

#define Y_PERIODIC_FORMS(T, S)                                                                             \
    void CurveStairFill##S(const YCurvePeriodicParams* p, T* dst, double a, double b, int32_t n)           \
    {                                                                                                      \
        YAvx512::RampPositions(dst, a, b, n);                                                              \
        CurveStairMap##S(p, dst, dst, n);                                                                  \
    }                                                                                                      \
    void CurveStairMap##S(const YCurvePeriodicParams* p, T* dst, const T* src, int32_t n)                  \
    {                                                                                                      \
        StairSteps(Periodic<T>(*p), dst, src, n);                                                          \
    }                                                                                                      \
    void CurvePulseFill##S(const YCurvePeriodicParams* p, T* dst, double a, double b, int32_t n)           \
    {                                                                                                      \
        const Periodic<T> k(*p);                                                                           \
        Fill<1>(dst, a, b, n, [&]<typename L>(auto x) { return k.template Pulse<L>(x); });                 \
    }                                                                                                      \
    void CurvePulseMap##S(const YCurvePeriodicParams* p, T* dst, const T* src, int32_t n)                  \
    {                                                                                                      \
        const Periodic<T> k(*p);                                                                           \
        Map<1>(dst, src, n, [&]<typename L>(auto x) { return k.template Pulse<L>(x); });                   \
    }                                                                                                      \
    void CurveToothFill##S(const YCurvePeriodicParams* p, T* dst, double a, double b, int32_t n)           \
    {                                                                                                      \
        const Periodic<T> k(*p);                                                                           \
        Fill<4>(dst, a, b, n, [&]<typename L>(auto x) { return k.template Tooth<L>(x); });                 \
    }                                                                                                      \
    void CurveToothMap##S(const YCurvePeriodicParams* p, T* dst, const T* src, int32_t n)                  \
    {                                                                                                      \
        const Periodic<T> k(*p);                                                                           \
        Map<4>(dst, src, n, [&]<typename L>(auto x) { return k.template Tooth<L>(x); });                   \
    }                                                                                                      \
    void CurveTriangleFill##S(const YCurvePeriodicParams* p, T* dst, double a, double b, int32_t n)        \
    {                                                                                                      \
        const Periodic<T> k(*p);                                                                           \
        Fill<4>(dst, a, b, n, [&]<typename L>(auto x) { return k.template Triangle<L>(x); });              \
    }                                                                                                      \
    void CurveTriangleMap##S(const YCurvePeriodicParams* p, T* dst, const T* src, int32_t n)               \
    {                                                                                                      \
        const Periodic<T> k(*p);                                                                           \
        Map<4>(dst, src, n, [&]<typename L>(auto x) { return k.template Triangle<L>(x); });                \
    }

Y_PERIODIC_FORMS(float, Float)
Y_PERIODIC_FORMS(double, Double)
#undef Y_PERIODIC_FORMS

} // namespace YKernelsAvx512
