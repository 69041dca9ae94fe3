// AVX-512 forms of the curve segments of the polynomial kinds, float and double. The float linear
// Fill and plain quadratic work in float, 64 values a step, then 8, then one; the other float kinds
// evaluate in double, in 512-bit vectors of 8 values, rounding to float where they store; the double
// kinds evaluate in double. Each kind takes its own steps: the warped quadratic, cubic and offset
// quartic Fills 16 values, then 8, then one; the warped quadratic Map and the two-sided quartic 8,
// then one; the cubic and offset quartic Maps 32, then one; the double kinds 32, then one (8, then
// one, for the warped quadratic and the two-sided quartic). Every product meets its sum in one
// rounding (fused multiply-add), but for the quartics' values taken one by one, which fuse only
// their outer step.
//
// A Fill's position of element i is fma(i, b, a) in double, as the ramps take it (the offset
// quartic adds its offset t to a first); the linear Fill ramps its values from fma(k, a, c) by k·b.

#include "kernels/avx512/detail/YAvx512DoubleLanes.h"
#include "kernels/curves/YCurveSegmentParams.h"
#include "kernels/detail/YKernelForms.h"

#include <cmath>
#include <type_traits>

using YAvx512::ForSteps;

namespace
{

/// Eight float values evaluated in double lanes.
struct WideLanes8
{
    static constexpr int32_t kWidth = 8;
    static __m512d Load(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
    static void Store(float* p, __m512d v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
    static __m512d Set(double x) { return _mm512_set1_pd(x); }
    /// Lane j holds fma(i + j, b, a).
    static __m512d Position(double a, double b, int32_t i)
    {
        return _mm512_fmadd_pd(YAvx512::Lanes8d::Index(i), _mm512_set1_pd(b), _mm512_set1_pd(a));
    }
};

/// One float value evaluated in the low double lane.
struct WideLane1
{
    static constexpr int32_t kWidth = 1;
    static __m128d Load(const float* p) { return _mm_set_sd(static_cast<double>(*p)); }
    static void Store(float* p, __m128d v) { *p = static_cast<float>(_mm_cvtsd_f64(v)); }
    static __m128d Set(double x) { return _mm_set1_pd(x); }
    static __m128d Position(double a, double b, int32_t i)
    {
        return _mm_set_sd(std::fma(static_cast<double>(i), b, a));
    }
};

/// Eight double values.
struct DoubleLanes8 : YAvx512::Lanes8d
{
    static __m512d Position(double a, double b, int32_t i) { return WideLanes8::Position(a, b, i); }
};

/// One double value in the low lane.
struct DoubleLane1 : YAvx512::Lane1d
{
    static __m128d Position(double a, double b, int32_t i) { return WideLane1::Position(a, b, i); }
};

/// Runs body.operator()<Lanes>(i) over 0..n-1: Block values a step (Block / 8 vectors) while that
/// many remain, then, when Narrow, 8 values a step, then one by one.
template <typename Lanes, typename Lane, int32_t Block, bool Narrow, typename Body>
YAVX512_INLINE void ForWideSteps(int32_t n, Body&& body)
{
    int32_t i = 0;
    for (; i + Block <= n; i += Block)
        for (int32_t g = 0; g < Block; g += 8)
            body.template operator()<Lanes>(i + g);
    if constexpr (Narrow)
        for (; i + 8 <= n; i += 8)
            body.template operator()<Lanes>(i);
    for (; i < n; ++i)
        body.template operator()<Lane>(i);
}

/// The lanes of the blocks of T evaluated in double.
template <typename T>
struct WideSchedule;
template <>
struct WideSchedule<float>
{
    using Lanes = WideLanes8;
    using Lane = WideLane1;
};
template <>
struct WideSchedule<double>
{
    using Lanes = DoubleLanes8;
    using Lane = DoubleLane1;
};

/// The steps of a kind: Block values a step, then 8 a step when Narrow, then one.
template <int32_t Block, bool Narrow>
struct Steps
{
};

/// Fill 16, 8, 1 and Map 32, 1 (8, 1 for the warped quadratic) for float blocks; 32, 1 for double.
using FloatFillSteps = Steps<16, true>;
using FloatMapSteps = Steps<32, false>;
using EightSteps = Steps<8, false>;
using DoubleSteps = Steps<32, false>;

template <typename T>
using FillSteps = std::conditional_t<std::is_same_v<T, float>, FloatFillSteps, DoubleSteps>;
template <typename T>
using MapSteps = std::conditional_t<std::is_same_v<T, float>, FloatMapSteps, DoubleSteps>;

YAVX512_INLINE __m512d Sqrt(__m512d v) { return _mm512_sqrt_pd(v); }
YAVX512_INLINE __m128d Sqrt(__m128d v) { return _mm_sqrt_pd(v); }

/// Lanes of x below the split take below, the others (NaN too) from.
YAVX512_INLINE __m512d BelowSplit(__m512d x, __m512d split, __m512d below, __m512d from)
{
    return _mm512_mask_blend_pd(_mm512_cmp_pd_mask(x, split, _CMP_LT_OQ), from, below);
}
YAVX512_INLINE __m128d BelowSplit(__m128d x, __m128d split, __m128d below, __m128d from)
{
    return _mm_blendv_pd(from, below, _mm_cmplt_pd(x, split));
}

/// The warped quadratic: w = fma(f, √max(fma(e, x, d), 0), o), y = fma(fma(a, w, b), w, c); a
/// negative or NaN radicand counts as 0.
template <typename L, typename V>
YAVX512_INLINE V SqrtQuadratic(const YCurveSqrtQuadraticParams& p, V x)
{
    using YAvx512::MulAdd;
    const V radicand = YAvx512::Max(MulAdd(L::Set(p.m_radicandSlope), x, L::Set(p.m_radicandOffset)), L::Set(0.0));
    const V w = MulAdd(L::Set(p.m_rootScale), Sqrt(radicand), L::Set(p.m_rootOffset));
    return MulAdd(MulAdd(L::Set(p.m_a2), w, L::Set(p.m_a1)), w, L::Set(p.m_a0));
}

template <typename L, typename V>
YAVX512_INLINE V Cubic(const YCurveCubicParams& p, V x)
{
    using YAvx512::MulAdd;
    return MulAdd(MulAdd(MulAdd(L::Set(p.m_c3), x, L::Set(p.m_c2)), x, L::Set(p.m_c1)), x, L::Set(p.m_c0));
}

/// The offset quartic of r = x + t, q = r·r: in the lanes fma(fma(c4, q, fma(c3, r, c2)), q,
/// fma(c1, r, c0)); one by one fma(q, (c3·r + c2) + c4·q, c1·r + c0), the inner steps rounded apart.
template <typename L, typename V>
YAVX512_INLINE V OffsetPolyOfShifted(const YCurveOffsetPolyParams& p, V r)
{
    using YAvx512::Add;
    using YAvx512::Mul;
    using YAvx512::MulAdd;
    const V q = Mul(r, r);
    if constexpr (L::kWidth == 1)
        return MulAdd(q, Add(Add(Mul(L::Set(p.m_q3), r), L::Set(p.m_q2)), Mul(L::Set(p.m_q4), q)),
                      Add(Mul(L::Set(p.m_q1), r), L::Set(p.m_q0)));
    else
        return MulAdd(MulAdd(L::Set(p.m_q4), q, MulAdd(L::Set(p.m_q3), r, L::Set(p.m_q2))), q,
                      MulAdd(L::Set(p.m_q1), r, L::Set(p.m_q0)));
}

/// One half of the two-sided quartic, r = x + t, q = r·r: in the lanes fma(fma(c3, r, fma(c4, q,
/// c2)), q, fma(c1, r, c0)); one by one fma(q, (c4·q + c2) + c3·r, c0 + c1·r), the inner steps
/// rounded apart.
template <typename L, typename V>
YAVX512_INLINE V TwoSidedHalf(const YCurveOffsetPolyParams& p, V x)
{
    using YAvx512::Add;
    using YAvx512::Mul;
    using YAvx512::MulAdd;
    const V r = Add(x, L::Set(p.m_shift));
    const V q = Mul(r, r);
    if constexpr (L::kWidth == 1)
        return MulAdd(q, Add(Add(Mul(L::Set(p.m_q4), q), L::Set(p.m_q2)), Mul(L::Set(p.m_q3), r)),
                      Add(L::Set(p.m_q0), Mul(L::Set(p.m_q1), r)));
    else
        return MulAdd(MulAdd(L::Set(p.m_q3), r, MulAdd(L::Set(p.m_q4), q, L::Set(p.m_q2))), q,
                      MulAdd(L::Set(p.m_q1), r, L::Set(p.m_q0)));
}

/// The plain quadratic in double: fma(fma(a, x, b), x, c).
template <typename L, typename V>
YAVX512_INLINE V Quadratic(const YCurveQuadraticParams& p, V x)
{
    using YAvx512::MulAdd;
    return MulAdd(MulAdd(L::Set(p.m_a2), x, L::Set(p.m_a1)), x, L::Set(p.m_a0));
}

/// The plain quadratic in float: fma(fma(a, x, b), x, c).
template <typename L, typename V>
YAVX512_INLINE V QuadraticFloat(const YCurveQuadraticParams& p, V x)
{
    using YAvx512::MulAdd;
    return MulAdd(MulAdd(L::Set(static_cast<float>(p.m_a2)), x, L::Set(static_cast<float>(p.m_a1))), x,
                  L::Set(static_cast<float>(p.m_a0)));
}

template <int32_t Block, bool Narrow, typename T, typename F>
YAVX512_INLINE void WideFill(Steps<Block, Narrow>, T* dst, double a, double b, int32_t n, const F& f)
{
    using S = WideSchedule<T>;
    ForWideSteps<typename S::Lanes, typename S::Lane, Block, Narrow>(
        n, [&]<typename L>(int32_t i) { L::Store(dst + i, f.template operator()<L>(L::Position(a, b, i))); });
}

template <int32_t Block, bool Narrow, typename T, typename F>
YAVX512_INLINE void WideMap(Steps<Block, Narrow>, T* dst, const T* src, int32_t n, const F& f)
{
    using S = WideSchedule<T>;
    ForWideSteps<typename S::Lanes, typename S::Lane, Block, Narrow>(
        n, [&]<typename L>(int32_t i) { L::Store(dst + i, f.template operator()<L>(L::Load(src + i))); });
}

// The kinds evaluated in double, for float and double blocks alike.
template <typename T>
YAVX512_INLINE void SqrtQuadraticFill(const YCurveSqrtQuadraticParams* p, T* dst, double a, double b, int32_t n)
{
    using S = std::conditional_t<std::is_same_v<T, float>, FloatFillSteps, EightSteps>;
    WideFill(S{}, dst, a, b, n, [&]<typename L>(auto x) { return SqrtQuadratic<L>(*p, x); });
}

template <typename T>
YAVX512_INLINE void SqrtQuadraticMap(const YCurveSqrtQuadraticParams* p, T* dst, const T* src, int32_t n)
{
    WideMap(EightSteps{}, dst, src, n, [&]<typename L>(auto x) { return SqrtQuadratic<L>(*p, x); });
}

template <typename T>
YAVX512_INLINE void CubicFill(const YCurveCubicParams* p, T* dst, double a, double b, int32_t n)
{
    WideFill(FillSteps<T>{}, dst, a, b, n, [&]<typename L>(auto x) { return Cubic<L>(*p, x); });
}

template <typename T>
YAVX512_INLINE void CubicMap(const YCurveCubicParams* p, T* dst, const T* src, int32_t n)
{
    WideMap(MapSteps<T>{}, dst, src, n, [&]<typename L>(auto x) { return Cubic<L>(*p, x); });
}

template <typename T>
YAVX512_INLINE void OffsetPolyFill(const YCurveOffsetPolyParams* p, T* dst, double a, double b, int32_t n)
{
    // The ramp runs over the shifted positions directly.
    WideFill(FillSteps<T>{}, dst, a + p->m_shift, b, n,
             [&]<typename L>(auto r) { return OffsetPolyOfShifted<L>(*p, r); });
}

template <typename T>
YAVX512_INLINE void OffsetPolyMap(const YCurveOffsetPolyParams* p, T* dst, const T* src, int32_t n)
{
    WideMap(MapSteps<T>{}, dst, src, n, [&]<typename L>(auto x) {
        return OffsetPolyOfShifted<L>(*p, YAvx512::Add(x, L::Set(p->m_shift)));
    });
}

template <typename T>
YAVX512_INLINE void TwoSidedMap(const YCurveTwoSidedParams* p, T* dst, const T* src, int32_t n)
{
    // Both halves evaluated, then the one of each lane chosen.
    WideMap(EightSteps{}, dst, src, n, [&]<typename L>(auto x) {
        return BelowSplit(x, L::Set(p->m_split), TwoSidedHalf<L>(p->m_left, x), TwoSidedHalf<L>(p->m_right, x));
    });
}

} // namespace

namespace YKernelsAvx512
{

void CurveLinearFillFloat(const YCurveLinearParams* p, float* dst, double a, double b, int32_t n)
{
    const double start = std::fma(p->m_slope, a, p->m_offset);
    const double step = p->m_slope * b;
    ForSteps<4>(n, [&]<typename L>(int32_t i) { L::Store(dst + i, L::Ramp(start, step, i)); });
}

void CurveQuadraticFillFloat(const YCurveQuadraticParams* p, float* dst, double a, double b, int32_t n)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) { L::Store(dst + i, QuadraticFloat<L>(*p, L::Ramp(a, b, i))); });
}

void CurveQuadraticMapFloat(const YCurveQuadraticParams* p, float* dst, const float* src, int32_t n)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) { L::Store(dst + i, QuadraticFloat<L>(*p, L::Load(src + i))); });
}

void CurveSqrtQuadraticFillFloat(const YCurveSqrtQuadraticParams* p, float* dst, double a, double b, int32_t n)
{
    SqrtQuadraticFill(p, dst, a, b, n);
}

void CurveSqrtQuadraticMapFloat(const YCurveSqrtQuadraticParams* p, float* dst, const float* src, int32_t n)
{
    SqrtQuadraticMap(p, dst, src, n);
}

void CurveCubicFillFloat(const YCurveCubicParams* p, float* dst, double a, double b, int32_t n)
{
    CubicFill(p, dst, a, b, n);
}

void CurveCubicMapFloat(const YCurveCubicParams* p, float* dst, const float* src, int32_t n)
{
    CubicMap(p, dst, src, n);
}

void CurveOffsetPolyFillFloat(const YCurveOffsetPolyParams* p, float* dst, double a, double b, int32_t n)
{
    OffsetPolyFill(p, dst, a, b, n);
}

void CurveOffsetPolyMapFloat(const YCurveOffsetPolyParams* p, float* dst, const float* src, int32_t n)
{
    OffsetPolyMap(p, dst, src, n);
}

void CurveTwoSidedMapFloat(const YCurveTwoSidedParams* p, float* dst, const float* src, int32_t n)
{
    TwoSidedMap(p, dst, src, n);
}

void CurveLinearFillDouble(const YCurveLinearParams* p, double* dst, double a, double b, int32_t n)
{
    WideFill(DoubleSteps{}, dst, std::fma(p->m_slope, a, p->m_offset), p->m_slope * b, n,
             [&]<typename L>(auto v) { return v; });
}

void CurveQuadraticFillDouble(const YCurveQuadraticParams* p, double* dst, double a, double b, int32_t n)
{
    WideFill(DoubleSteps{}, dst, a, b, n, [&]<typename L>(auto x) { return Quadratic<L>(*p, x); });
}

void CurveQuadraticMapDouble(const YCurveQuadraticParams* p, double* dst, const double* src, int32_t n)
{
    WideMap(DoubleSteps{}, dst, src, n, [&]<typename L>(auto x) { return Quadratic<L>(*p, x); });
}

void CurveSqrtQuadraticFillDouble(const YCurveSqrtQuadraticParams* p, double* dst, double a, double b, int32_t n)
{
    SqrtQuadraticFill(p, dst, a, b, n);
}

void CurveSqrtQuadraticMapDouble(const YCurveSqrtQuadraticParams* p, double* dst, const double* src, int32_t n)
{
    SqrtQuadraticMap(p, dst, src, n);
}

void CurveCubicFillDouble(const YCurveCubicParams* p, double* dst, double a, double b, int32_t n)
{
    CubicFill(p, dst, a, b, n);
}

void CurveCubicMapDouble(const YCurveCubicParams* p, double* dst, const double* src, int32_t n)
{
    CubicMap(p, dst, src, n);
}

void CurveOffsetPolyFillDouble(const YCurveOffsetPolyParams* p, double* dst, double a, double b, int32_t n)
{
    OffsetPolyFill(p, dst, a, b, n);
}

void CurveOffsetPolyMapDouble(const YCurveOffsetPolyParams* p, double* dst, const double* src, int32_t n)
{
    OffsetPolyMap(p, dst, src, n);
}

void CurveTwoSidedMapDouble(const YCurveTwoSidedParams* p, double* dst, const double* src, int32_t n)
{
    TwoSidedMap(p, dst, src, n);
}

} // namespace YKernelsAvx512
