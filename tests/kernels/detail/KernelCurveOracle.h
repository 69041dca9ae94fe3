#pragma once

// The curve segment kernels of the AVX-512 column in scalar arithmetic, step by step: std::fma
// where a step fuses, a rounded product then a sum where it does not, the lane rule for the values
// a vector step takes and the single-value rule for the last ones. A Fill's position i is fma(i, b,
// a) in double (rounded to float for float blocks); a Fill that lays out its positions first takes
// the constant a unless |b| >= 1e-10, else the ramp slot's values (fma(i, b, a) rounded to float
// for float blocks, the column's double ramp for double ones). Every oracle reads all inputs of a
// step before it writes, so dst may equal src.

#include "kernels/curves/YCurveSegmentParams.h"
#include "tests/kernels/detail/KernelCurveSteps.h"
#include "tests/kernels/detail/KernelLaneMath.h"
#include "tests/kernels/detail/KernelLaneMathDouble.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace KernelTest::CurveOracle
{

// ---- The kinds' formulas ----------------------------------------------------------------------

/// The offset quartic of r = x + t, q = r r: in the lanes fma(fma(c4, q, fma(c3, r, c2)), q, fma(c1,
/// r, c0)); one by one fma(q, (c3 r + c2) + c4 q, c1 r + c0) with the inner steps rounded apart.
inline double OffsetPoly(const YCurveOffsetPolyParams& p, double r, bool lane)
{
    if (lane)
        return OffsetPolyValue(p, r);
    const double q = r * r;
    return std::fma(q, (p.m_q3 * r + p.m_q2) + p.m_q4 * q, p.m_q1 * r + p.m_q0);
}

/// The two-sided quartic: half A below the split, half B otherwise (NaN too); r = x + t, q = r r; in
/// the lanes fma(fma(c3, r, fma(c4, q, c2)), q, fma(c1, r, c0)); one by one fma(q, (c4 q + c2) + c3 r,
/// c0 + c1 r) with the inner steps rounded apart.
inline double TwoSided(const YCurveTwoSidedParams& p, double x, bool lane)
{
    const YCurveOffsetPolyParams& h = x < p.m_split ? p.m_left : p.m_right;
    const double r = x + h.m_shift;
    const double q = r * r;
    if (lane)
        return std::fma(std::fma(h.m_q3, r, std::fma(h.m_q4, q, h.m_q2)), q, std::fma(h.m_q1, r, h.m_q0));
    return std::fma(q, (h.m_q4 * q + h.m_q2) + h.m_q3 * r, h.m_q0 + h.m_q1 * r);
}

/// Truncation by the 32-bit conversion: -2^31 beyond its range and for NaN.
template <typename T>
int32_t Truncate(T v)
{
    if (!(v > static_cast<T>(-2147483648.0) && v < static_cast<T>(2147483648.0)))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

/// (x - start) rate in T, the difference and the product rounded apart.
template <typename T>
T Measure(const YCurvePeriodicParams& p, T x, double rate)
{
    return (x - static_cast<T>(p.m_startX)) * static_cast<T>(rate);
}

/// fma(height, trunc(measure), base): in the lanes by the 32-bit conversion, one by one by itself.
template <typename T>
T Stair(const YCurvePeriodicParams& p, T x, bool lane)
{
    const T h = Measure(p, x, p.m_rate1);
    return std::fma(static_cast<T>(p.m_rate2), lane ? static_cast<T>(Truncate(h)) : std::trunc(h),
                    static_cast<T>(p.m_level));
}

/// The first level where the 32-bit truncation of the measure is even, the second where odd.
template <typename T>
T Pulse(const YCurvePeriodicParams& p, T x)
{
    return (Truncate(Measure(p, x, p.m_rate2)) & 1) != 0 ? static_cast<T>(p.m_span) : static_cast<T>(p.m_level);
}

/// fma(amplitude, h - floor(h), base), the exact floor.
template <typename T>
T Tooth(const YCurvePeriodicParams& p, T x)
{
    const T h = Measure(p, x, p.m_rate1);
    return std::fma(static_cast<T>(p.m_span), h - std::floor(h), static_cast<T>(p.m_level));
}

/// fma(amplitude, 1 - |fma(2, h - floor(h), -1)|, base), the exact floor.
template <typename T>
T Triangle(const YCurvePeriodicParams& p, T x)
{
    const T h = Measure(p, x, p.m_rate2);
    const T t = std::fma(static_cast<T>(2), h - std::floor(h), static_cast<T>(-1));
    return std::fma(static_cast<T>(p.m_span), static_cast<T>(1) - std::fabs(t), static_cast<T>(p.m_level));
}

/// The single power kind of one value: v = (x + t) u; w1 = v^p; in the lanes w2 = max(1 - w1, 0)
/// with a NaN staying, one by one with a NaN giving 0; w3 = w2^q; y = fma(1 - w3, height, base).
/// Floats on the record's fields rounded to float, the lane power or powf; doubles the lane power
/// or pow.
template <typename T>
T Power(const YCurvePowerParams& record, T x, bool lane)
{
    const T t = static_cast<T>(record.m_shift);
    const T u = static_cast<T>(record.m_scale);
    const T p = static_cast<T>(record.m_exponent1);
    const T q = static_cast<T>(record.m_exponent2);
    const auto power = [lane](T v, T e) {
        if constexpr (std::is_same_v<T, float>)
            return lane ? LanePow(v, e, false) : powf(v, e);
        else
            return lane ? LanePowDouble(v, e) : std::pow(v, e);
    };
    const T rest = static_cast<T>(1) - power((x + t) * u, p);
    const T w2 = lane ? (static_cast<T>(0) > rest ? static_cast<T>(0) : rest) : (rest > static_cast<T>(0) ? rest : static_cast<T>(0));
    return std::fma(static_cast<T>(1) - power(w2, q), static_cast<T>(record.m_amplitude), static_cast<T>(record.m_base));
}

/// The two-sided power in double for every value: the half by x < split (NaN: half B), the
/// library's pow, a NaN w1 giving w2 = 0, y = fma(height, 1 - w3, base), rounded to T.
template <typename T>
T TwoSidedPower(const YCurvePowerTwoSidedParams& p, T value)
{
    const double x = static_cast<double>(value);
    const YCurvePowerParams& h = x < p.m_split ? p.m_left : p.m_right;
    const double rest = 1.0 - std::pow((x + h.m_shift) * h.m_scale, h.m_exponent1);
    return static_cast<T>(std::fma(h.m_amplitude, 1.0 - std::pow(rest > 0.0 ? rest : 0.0, h.m_exponent2), h.m_base));
}

// ---- Steps --------------------------------------------------------------------------------------

/// Position i of a Fill that generates its own positions.
template <typename T>
T Position(double a, double b, int32_t i)
{
    return static_cast<T>(std::fma(static_cast<double>(i), b, a));
}

/// Position i of a Fill that lays out its positions before it maps them (the start unless
/// |b| >= 1e-10, so also for a NaN step).
template <typename T>
T LaidOutPosition(double a, double b, int32_t i)
{
    return !(std::fabs(b) >= 1e-10) ? static_cast<T>(a) : Position<T>(a, b, i);
}

/// The positions of a Fill that lays them out before it maps them: the constant a unless
/// |b| >= 1e-10 (so also for a NaN step), else the ramp slot's, fma(i, b, a) rounded to float in
/// float blocks and the column's double ramp in double ones.
template <typename T>
void LaidOutPositions(T* dst, double a, double b, int32_t n)
{
    if constexpr (std::is_same_v<T, double>)
    {
        if (std::fabs(b) >= 1e-10)
            Avx512RampDouble(dst, n, a, b);
        else
            std::fill(dst, dst + std::max(n, 0), a);
    }
    else
        for (int32_t i = 0; i < n; ++i)
            dst[i] = LaidOutPosition<T>(a, b, i);
}

/// The first index past the vector steps of a block of n whose steps take a multiple of `tail`
/// values while that many remain (the rest one by one).
inline int32_t VectorEnd(int32_t n, int32_t tail)
{
    return n <= 0 ? 0 : n - n % tail;
}

/// The vector steps of the sine kinds as (first index, width): 16, one of 8, one of 4 for floats;
/// 8, one of 4, one of 2 for doubles; the rest one by one.
template <typename T>
std::vector<std::pair<int32_t, int32_t>> SineSteps(int32_t n)
{
    const int32_t wide = std::is_same_v<T, float> ? 16 : 8;
    std::vector<std::pair<int32_t, int32_t>> steps;
    int32_t i = 0;
    for (; i + wide <= n; i += wide)
        steps.emplace_back(i, wide);
    for (int32_t width = wide / 2; width >= wide / 4; width /= 2)
        if (i + width <= n)
        {
            steps.emplace_back(i, width);
            i += width;
        }
    return steps;
}

/// The sine kind over a block: phi = fma(x - start, rate, -pi/2) in T; in each vector step the lane
/// sine of the step's arguments (floats: the column's lane sine, reduced below octant 2^24), then
/// sinf or sin one by one; y = fma(s, amplitude, centre).
template <typename T>
void SineBlock(const YCurvePeriodicParams& p, T* dst, const T* src, int32_t n)
{
    const T start = static_cast<T>(p.m_startX);
    const T rate = static_cast<T>(p.m_rate2);
    const T centre = static_cast<T>(p.m_level);
    const T amplitude = static_cast<T>(p.m_span);
    const T quarter = std::is_same_v<T, float> ? static_cast<T>(-1.5707964f) : static_cast<T>(-1.5707963267948966);
    std::vector<T> phi(static_cast<size_t>(std::max(n, 0)));
    for (int32_t i = 0; i < n; ++i)
        phi[static_cast<size_t>(i)] = std::fma(src[i] - start, rate, quarter);
    std::vector<T> sine(phi.size());
    int32_t end = 0;
    for (const auto& [at, width] : SineSteps<T>(n))
    {
        if constexpr (std::is_same_v<T, float>)
            LaneSines(phi.data() + at, sine.data() + at, width, 16777216.0f);
        else
            LaneSinesDouble(phi.data() + at, sine.data() + at, width, true);
        end = at + width;
    }
    for (int32_t i = end; i < n; ++i)
        sine[static_cast<size_t>(i)] = std::sin(phi[static_cast<size_t>(i)]);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(sine[static_cast<size_t>(i)], amplitude, centre);
}

// ---- The slots ----------------------------------------------------------------------------------

/// Each element of a Map block by f(x, lane), the lane rule below the vector end of steps of `tail`.
template <typename T, typename F>
void MapBlock(T* dst, const T* src, int32_t n, int32_t tail, F f)
{
    const int32_t end = VectorEnd(n, tail);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = static_cast<T>(f(src[i], i < end));
}

/// Each element of a Fill block by f(position rounded to P, lane).
template <typename T, typename P, typename F>
void FillBlock(T* dst, double a, double b, int32_t n, int32_t tail, F f)
{
    const int32_t end = VectorEnd(n, tail);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = static_cast<T>(f(Position<P>(a, b, i), i < end));
}

/// A Fill that lays out its positions, then maps them in place.
template <typename T, typename Map>
void LaidOutFill(T* dst, double a, double b, int32_t n, Map map)
{
    LaidOutPositions(dst, a, b, n);
    map(dst, static_cast<const T*>(dst), n);
}

template <typename T>
constexpr bool kFloat = std::is_same_v<T, float>;

/// The value ramp from fma(k, a, c) by k b.
template <typename T>
void CurveLinearFill(const YCurveLinearParams* p, T* dst, double a, double b, int32_t n)
{
    const double start = std::fma(p->m_slope, a, p->m_offset);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = Position<T>(start, p->m_slope * b, i);
}

/// The scale-and-offset slot's fma(x, slope, offset) in T.
template <typename T>
void CurveLinearMap(const YCurveLinearParams* p, T* dst, const T* src, int32_t n)
{
    MapBlock(dst, src, n, 1, [p](T x, bool) { return std::fma(x, static_cast<T>(p->m_slope), static_cast<T>(p->m_offset)); });
}

template <typename T>
void CurveQuadraticFill(const YCurveQuadraticParams* p, T* dst, double a, double b, int32_t n)
{
    FillBlock<T, T>(dst, a, b, n, 1, [p](T x, bool) { return QuadraticValue(*p, x); });
}

template <typename T>
void CurveQuadraticMap(const YCurveQuadraticParams* p, T* dst, const T* src, int32_t n)
{
    MapBlock(dst, src, n, 1, [p](T x, bool) { return QuadraticValue(*p, x); });
}

template <typename T>
void CurveSqrtQuadraticFill(const YCurveSqrtQuadraticParams* p, T* dst, double a, double b, int32_t n)
{
    FillBlock<T, double>(dst, a, b, n, 1, [p](double x, bool) { return SqrtQuadraticValue(*p, x); });
}

template <typename T>
void CurveSqrtQuadraticMap(const YCurveSqrtQuadraticParams* p, T* dst, const T* src, int32_t n)
{
    MapBlock(dst, src, n, 1, [p](T x, bool) { return SqrtQuadraticValue(*p, x); });
}

template <typename T>
void CurveCubicFill(const YCurveCubicParams* p, T* dst, double a, double b, int32_t n)
{
    FillBlock<T, double>(dst, a, b, n, 1, [p](double x, bool) { return CubicValue(*p, x); });
}

template <typename T>
void CurveCubicMap(const YCurveCubicParams* p, T* dst, const T* src, int32_t n)
{
    MapBlock(dst, src, n, 1, [p](T x, bool) { return CubicValue(*p, x); });
}

/// Over the positions fma(i, b, a + t); steps 16, 8 (float) or 32 (double), then one by one.
template <typename T>
void CurveOffsetPolyFill(const YCurveOffsetPolyParams* p, T* dst, double a, double b, int32_t n)
{
    FillBlock<T, double>(dst, a + p->m_shift, b, n, kFloat<T> ? 8 : 32,
                         [p](double r, bool lane) { return OffsetPoly(*p, r, lane); });
}

/// Steps of 32, then one by one.
template <typename T>
void CurveOffsetPolyMap(const YCurveOffsetPolyParams* p, T* dst, const T* src, int32_t n)
{
    MapBlock(dst, src, n, 32, [p](T x, bool lane) { return OffsetPoly(*p, static_cast<double>(x) + p->m_shift, lane); });
}

/// Steps of 8, then one by one.
template <typename T>
void CurveTwoSidedMap(const YCurveTwoSidedParams* p, T* dst, const T* src, int32_t n)
{
    MapBlock(dst, src, n, 8, [p](T x, bool lane) { return TwoSided(*p, x, lane); });
}

/// Vector steps 16, 8, 4 (double 8, 4, 2), then one by one.
template <typename T>
void CurvePowerAltMap(const YCurvePowerParams* p, T* dst, const T* src, int32_t n)
{
    MapBlock(dst, src, n, kFloat<T> ? 4 : 2, [p](T x, bool lane) { return Power(*p, x, lane); });
}

template <typename T>
void CurvePowerFill(const YCurvePowerParams* p, T* dst, double a, double b, int32_t n)
{
    LaidOutFill(dst, a, b, n, [p](T* d, const T* s, int32_t m) { CurvePowerAltMap(p, d, s, m); });
}

template <typename T>
void CurvePowerMap(const YCurvePowerTwoSidedParams* p, T* dst, const T* src, int32_t n)
{
    MapBlock(dst, src, n, 1, [p](T x, bool) { return TwoSidedPower(*p, x); });
}

/// Vector steps 16, 8, 4 (double 8, 4, 2), then one by one.
template <typename T>
void CurveStairMap(const YCurvePeriodicParams* p, T* dst, const T* src, int32_t n)
{
    MapBlock(dst, src, n, kFloat<T> ? 4 : 2, [p](T x, bool lane) { return Stair(*p, x, lane); });
}

template <typename T>
void CurveStairFill(const YCurvePeriodicParams* p, T* dst, double a, double b, int32_t n)
{
    LaidOutFill(dst, a, b, n, [p](T* d, const T* s, int32_t m) { CurveStairMap(p, d, s, m); });
}

template <typename T>
void CurveSineMap(const YCurvePeriodicParams* p, T* dst, const T* src, int32_t n)
{
    SineBlock(*p, dst, src, n);
}

template <typename T>
void CurveSineFill(const YCurvePeriodicParams* p, T* dst, double a, double b, int32_t n)
{
    LaidOutFill(dst, a, b, n, [p](T* d, const T* s, int32_t m) { SineBlock(*p, d, s, m); });
}

#define Y_CURVE_ORACLE_PERIODIC(kind)                                                                      \
    template <typename T>                                                                                  \
    void Curve##kind##Map(const YCurvePeriodicParams* p, T* dst, const T* src, int32_t n)                  \
    {                                                                                                      \
        MapBlock(dst, src, n, 1, [p](T x, bool) { return kind(*p, x); });                                  \
    }                                                                                                      \
    template <typename T>                                                                                  \
    void Curve##kind##Fill(const YCurvePeriodicParams* p, T* dst, double a, double b, int32_t n)           \
    {                                                                                                      \
        FillBlock<T, T>(dst, a, b, n, 1, [p](T x, bool) { return kind(*p, x); });                          \
    }

Y_CURVE_ORACLE_PERIODIC(Pulse)
Y_CURVE_ORACLE_PERIODIC(Tooth)
Y_CURVE_ORACLE_PERIODIC(Triangle)
#undef Y_CURVE_ORACLE_PERIODIC

} // namespace KernelTest::CurveOracle
