// The SSE2 and AVX2 columns' curve segment kernels through the table at levels 7 and 8, each held
// to an oracle of its own steps: scalar code that takes each step as the column's forms give it,
// std::fma where the AVX2 column fuses a product into its sum, a rounded product then a sum where
// it does not and everywhere in the SSE2 column. One table of slots for the frame and the
// polynomial kinds, one for the periodic and power kinds, both for either column. Map blocks hold
// NaN, infinities, denormals, signed zeros and huge values; Fill forms run from such starts and
// steps. Lengths 0 to 40, 67 and 1001, offsets 0 to 3, apart and in place; every block is compared
// whole, its guards included.
//
// The SSE2 column takes the library's power and sine for every value and truncates every stair
// value through a 32-bit integer. The AVX2 power and sine kinds are held to the bit in their vector
// steps too, by the lane logarithm, exponential, power and sine in scalar arithmetic (float and
// double).

#include "kernels/YKernelReference.h"
#include "kernels/YKernels.h"
#include "tests/kernels/detail/KernelCurveParams.h"
#include "tests/kernels/detail/KernelCurveSteps.h"
#include "tests/kernels/detail/KernelLaneMath.h"
#include "tests/kernels/detail/KernelLaneMathDouble.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

using namespace KernelTest;

namespace
{

constexpr int32_t kGuard = 16;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename T>
std::string Text(T v)
{
    char text[40];
    std::snprintf(text, sizeof(text), "%.*g", sizeof(T) == 4 ? 9 : 17, static_cast<double>(v));
    return text;
}

template <typename T>
bool SameValue(T expected, T actual)
{
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    return (std::isnan(expected) && std::isnan(actual)) || std::bit_cast<Bits>(expected) == std::bit_cast<Bits>(actual);
}

// A block of n at an offset past a guard zone, every element (guards included) from the noise of
// Fill with its specials, huge values and, at a stride of their own, more specials, so that every
// lane of every step meets some.
template <typename T>
std::vector<T> Noise(int32_t n, int32_t offset, uint32_t seed)
{
    const size_t size = static_cast<size_t>(std::max(n, 0) + offset) + 2 * kGuard + 3;
    std::vector<T> v(size);
    Fill(v.data(), size, seed, 2.5, true);
    const T huge[] = {static_cast<T>(sizeof(T) == 4 ? 3e38 : 1e300), static_cast<T>(-2e19), static_cast<T>(1.5e9),
                      static_cast<T>(-7e6), static_cast<T>(sizeof(T) == 4 ? 1e-40 : 1e-310)};
    const T specials[] = {std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity(),
                          -std::numeric_limits<T>::infinity(), static_cast<T>(-0.0), static_cast<T>(0.0),
                          std::numeric_limits<T>::denorm_min()};
    for (size_t i = 0; i < size; ++i)
    {
        if (i % 17 == 8)
            v[i] = huge[(i / 17 + seed) % std::size(huge)];
        else if (i % 13 == 5)
            v[i] = specials[(i / 13 + seed) % std::size(specials)];
    }
    return v;
}

// ---- The oracle's steps ----------------------------------------------------------------------

// The column whose steps an oracle takes.
enum class Column
{
    Sse2,
    Avx2
};

bool Fused(Column column)
{
    return column == Column::Avx2;
}

// Position i of a Fill: start + i step in double, rounded to T.
template <typename T>
T Position(double start, double step, int32_t i)
{
    return static_cast<T>(start + static_cast<double>(i) * step);
}

// Whether element i of n is in a vector step of the AVX2 column's 8/4/1 (float) or 4/2/1 (double)
// steps: all but the last n mod 4 (n mod 2).
template <typename T>
bool InLanes(int32_t i, int32_t n)
{
    return i < (n & (sizeof(T) == 4 ? ~3 : ~1));
}

// Whether element i of n takes the vector approximations: the AVX2 column's vector steps.
template <typename T>
bool Approximated(Column column, int32_t i, int32_t n)
{
    return column == Column::Avx2 && InLanes<T>(i, n);
}

// Whether element i of n truncates through a 32-bit integer: every SSE2 element, the AVX2 column's
// vector steps.
template <typename T>
bool TruncatedInLanes(Column column, int32_t i, int32_t n)
{
    return column == Column::Sse2 || InLanes<T>(i, n);
}

// The truncation through a signed 32-bit integer: -2^31 beyond its range and for NaN.
template <typename T>
T TruncatedThrough32Bits(T v)
{
    if (!(v > static_cast<T>(-2147483648.0) && v < static_cast<T>(2147483648.0)))
        return static_cast<T>(-2147483648.0);
    return static_cast<T>(static_cast<int32_t>(v));
}

template <typename T>
void LinearFill(Column column, const YCurveLinearParams& p, T* dst, double a, double b, int32_t n)
{
    const double first = MulAdd(p.m_slope, a, p.m_offset, Fused(column));
    const double increment = p.m_slope * b;
    for (int32_t i = 0; i < n; ++i)
        dst[i] = static_cast<T>(first + static_cast<double>(i) * increment);
}

template <typename T>
T LinearMap(Column column, const YCurveLinearParams& p, T x)
{
    return MulAdd(x, static_cast<T>(p.m_slope), static_cast<T>(p.m_offset), Fused(column));
}

double TwoSided(Column column, const YCurveTwoSidedParams& p, double x)
{
    const YCurveOffsetPolyParams& side = x < p.m_split ? p.m_left : p.m_right;
    return OffsetPolyValue(side, x + side.m_shift, Fused(column));
}

// The periodic record's fields in T.
template <typename T>
struct Periodic
{
    explicit Periodic(const YCurvePeriodicParams& p)
        : m_origin(static_cast<T>(p.m_startX)), m_base(static_cast<T>(p.m_level)), m_amplitude(static_cast<T>(p.m_span)),
          m_rateA(static_cast<T>(p.m_rate1)), m_rateB(static_cast<T>(p.m_rate2))
    {
    }
    T m_origin, m_base, m_amplitude, m_rateA, m_rateB;
};

template <typename T>
T Stair(Column column, const Periodic<T>& p, T x, bool lane)
{
    const T u = (x - p.m_origin) * p.m_rateA;
    return MulAdd(p.m_rateB, lane ? TruncatedThrough32Bits(u) : std::trunc(u), p.m_base, Fused(column));
}

template <typename T>
T Pulse(const Periodic<T>& p, T x)
{
    const T u = (x - p.m_origin) * p.m_rateB;
    // Bit 0 of the integer in two's complement: -1 is odd.
    return (static_cast<int32_t>(TruncatedThrough32Bits(u)) & 1) != 0 ? p.m_amplitude : p.m_base;
}

template <typename T>
T Tooth(Column column, const Periodic<T>& p, T x)
{
    const T u = (x - p.m_origin) * p.m_rateA;
    return MulAdd(p.m_amplitude, u - std::floor(u), p.m_base, Fused(column));
}

template <typename T>
T Triangle(Column column, const Periodic<T>& p, T x)
{
    const bool fused = Fused(column);
    const T u = (x - p.m_origin) * p.m_rateB;
    const T f = u - std::floor(u);
    return MulAdd(p.m_amplitude, static_cast<T>(1) - std::fabs(MulAdd(static_cast<T>(2), f, static_cast<T>(-1), fused)),
                  p.m_base, fused);
}

template <typename T>
T SineArgument(Column column, const Periodic<T>& p, T x)
{
    return MulAdd(x - p.m_origin, p.m_rateB, static_cast<T>(sizeof(T) == 4 ? -1.5707964 : -1.5707963267948966),
                  Fused(column));
}

// In the vector steps the lane sine (the float one's octant held from 2^24 on, where the sine is 0;
// a NaN or infinite argument NaN), elsewhere the library's sine.
float SineFloat(Column column, const Periodic<float>& p, float x, bool lane)
{
    const float theta = SineArgument(column, p, x);
    float sine = std::sin(theta);
    if (lane)
    {
        LaneSines(&theta, &sine, 1, 16777216.0f);
        if (!(std::fabs(theta) < std::numeric_limits<float>::infinity()))
            sine = std::numeric_limits<float>::quiet_NaN();
    }
    return MulAdd(sine, p.m_amplitude, p.m_base, Fused(column));
}

double SineDouble(Column column, const Periodic<double>& p, double x, bool lane)
{
    const double theta = SineArgument(column, p, x);
    return MulAdd(lane ? LaneSinDouble(theta) : std::sin(theta), p.m_amplitude, p.m_base, Fused(column));
}

// The power record's fields in T.
template <typename T>
struct Power
{
    explicit Power(const YCurvePowerParams& p)
        : m_shift(static_cast<T>(p.m_shift)), m_scale(static_cast<T>(p.m_scale)), m_base(static_cast<T>(p.m_base)),
          m_amplitude(static_cast<T>(p.m_amplitude)), m_inner(static_cast<T>(p.m_exponent1)),
          m_outer(static_cast<T>(p.m_exponent2))
    {
    }
    T m_shift, m_scale, m_base, m_amplitude, m_inner, m_outer;
};

// t = (x + shift) scale, P = t^p, R = max(1 - P, 0) (a NaN taking 0), Q = R^q, (1 - Q) amplitude +
// base (fused in the AVX2 column); pow is the lane power in the AVX2 vector steps, the library's
// elsewhere.
template <typename T, typename Pow>
T PowerWith(Column column, const Power<T>& p, T x, Pow&& pow)
{
    const T t = (x + p.m_shift) * p.m_scale;
    const T rest = static_cast<T>(1) - pow(t, p.m_inner);
    const T q = pow(rest > static_cast<T>(0) ? rest : static_cast<T>(0), p.m_outer);
    return MulAdd(static_cast<T>(1) - q, p.m_amplitude, p.m_base, Fused(column));
}

template <typename T>
T PowerOf(Column column, const Power<T>& p, T x, bool lane)
{
    if (!lane)
        return PowerWith(column, p, x, [](T b, T e) { return std::pow(b, e); });
    if constexpr (std::is_same_v<T, float>)
        return PowerWith(column, p, x, [](float b, float e) { return LanePow(b, e, false); });
    else
        return PowerWith(column, p, x, [](double b, double e) { return LanePowDouble(b, e); });
}

// Per value the record of its side (x < split, the position widened to double), then the power's
// steps in double with the library's power.
double TwoSidedPower(Column column, const YCurvePowerTwoSidedParams& p, double x)
{
    const Power<double> side(x < p.m_split ? p.m_left : p.m_right);
    return PowerWith(column, side, x, [](double b, double e) { return std::pow(b, e); });
}

// The positions of a two-pass Fill: start (rounded to T) everywhere unless |step| >= 1e-10 (so for
// a NaN step too), else the ramp slot's values: start + i step in double, rounded to T, in the
// SSE2 column; the AVX2 column's ramp.
template <typename T>
void TwoPassPositions(Column column, T* dst, double a, double b, int32_t n)
{
    if (!(std::fabs(b) >= 1e-10))
        std::fill(dst, dst + std::max(n, 0), static_cast<T>(a));
    else if (column == Column::Sse2)
        for (int32_t i = 0; i < n; ++i)
            dst[i] = Position<T>(a, b, i);
    else if constexpr (std::is_same_v<T, float>)
        Avx2RampFloat(dst, n, a, b);
    else
        Avx2RampDouble(dst, n, a, b);
}

// ---- The cases -------------------------------------------------------------------------------

template <typename T>
struct Case
{
    std::string m_name;
    // Fill forms read no input block.
    bool m_fill;
    std::function<void(T* dst, const T* src, int32_t n)> m_table;
    std::function<void(T* dst, const T* src, int32_t n)> m_oracle;
};

template <typename T>
using Block = std::function<void(T* dst, const T* src, int32_t n)>;

// An element-wise Map: f(x, i, n).
template <typename T, typename F>
Block<T> MapOf(F f)
{
    return [f](T* dst, const T* src, int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            dst[i] = static_cast<T>(f(src[i], i, n));
    };
}

// A two-pass Fill: the positions, then the Map's steps on them.
template <typename T>
Block<T> TwoPassFill(Column column, double a, double b, Block<T> map)
{
    return [column, a, b, map](T* dst, const T*, int32_t n) {
        TwoPassPositions(column, dst, a, b, n);
        map(dst, dst, n);
    };
}

// A one-pass Fill: f at Position<P>(a, b, i), P the type the kind takes its positions in.
template <typename T, typename P, typename F>
Block<T> FillOf(double a, double b, F f)
{
    return [a, b, f](T* dst, const T*, int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            dst[i] = static_cast<T>(f(Position<P>(a, b, i)));
    };
}

// The starts and steps of every Fill: rising, falling, still, below the two-pass threshold,
// denormal, huge, infinite and NaN.
const std::vector<std::pair<double, double>>& Ramps()
{
    static const std::vector<std::pair<double, double>> s_ramps = {
        {-0.75, 0.013}, {2.5, -0.0731}, {0.4, 0.0}, {-0.0, -0.0}, {0.3, 1e-11}, {0.1, 5e-324},
        {1e300, -3e297}, {-kInfinity, 0.5}, {kNaN, 0.5}, {0.2, kNaN}, {0.6, kInfinity}};
    return s_ramps;
}

std::string RampName(double a, double b)
{
    return " from " + Text(a) + " by " + Text(b) + " ";
}

template <typename T>
constexpr const char* Suffix()
{
    return std::is_same_v<T, float> ? "Float" : "Double";
}

// Records whose first value of a linear Fill the product rounded apart from its sum moves across a
// rounding of the float it is stored as.
constexpr YCurveLinearParams kLinearNearZero{9.0, -1985.4464, 2.669241};
constexpr double kLinearNearZeroStart = 743.9768;
constexpr double kLinearNearZeroStep = 0.01128;

// The quadratic whose float forms meet the rounding of their positions and coefficients.
constexpr YCurveQuadraticParams kQuadraticSteep{0.0, 1e8, -1e7};
// A warped quadratic whose radicand -x - 1 is negative from x = -1 on.
constexpr YCurveSqrtQuadraticParams kSqrtQuadraticClamped{0.5, -0.75, 0.25, 0, 0.0, 2.0, -1.0, -1.0, 3.0};
// A two-sided polynomial split inside the noise.
constexpr YCurveTwoSidedParams kTwoSidedStep{{0.0, 0.0, 0.0, 0.0, 0.0, -1.0}, {0.0, 0.0, 0.0, 0.0, 0.0, 1.0}, 0.5};

// What a case runs: the table's slot, or the plain scalar form of the same name.
enum class Road
{
    Table,
    Reference
};

// The kernel of a kind for T, its Float or its Double twin, by the road given.
#define CURVE_SLOT(kind)                                                                                   \
    [road](auto... arguments) {                                                                            \
        if constexpr (std::is_same_v<T, float>)                                                            \
        {                                                                                                  \
            if (road == Road::Reference)                                                                   \
                YKernelReference::kind##Float(arguments...);                                               \
            else                                                                                           \
                YKernels::kind##Float(arguments...);                                                       \
        }                                                                                                  \
        else if (road == Road::Reference)                                                                  \
            YKernelReference::kind##Double(arguments...);                                                  \
        else                                                                                               \
            YKernels::kind##Double(arguments...);                                                          \
    }

// A Fill slot from a and by b, and a Map slot, on a record.
template <typename T, typename Slot, typename Record>
Block<T> FillSlot(Slot slot, const Record* p, double a, double b)
{
    return [=](T* d, const T*, int32_t n) { slot(p, d, a, b, n); };
}

template <typename T, typename Slot, typename Record>
Block<T> MapSlot(Slot slot, const Record* p)
{
    return [=](T* d, const T* x, int32_t n) { slot(p, d, x, n); };
}

// The frame and the polynomial kinds (slots 86-96 and their double twins 118-128).
template <typename T>
std::vector<Case<T>> PolynomialCases(Column column, Road road = Road::Table)
{
    const bool fused = Fused(column);
    const std::string s = Suffix<T>();
    std::vector<Case<T>> cases;
    const auto add = [&](const std::string& name, bool isFill, Block<T> table, Block<T> oracle) {
        cases.push_back({name + s, isFill, std::move(table), std::move(oracle)});
    };
    for (const YCurveLinearParams* p : {&kLinear, &kLinearNearZero})
    {
        std::vector<std::pair<double, double>> ramps = Ramps();
        if (p == &kLinearNearZero)
            ramps = {{kLinearNearZeroStart, kLinearNearZeroStep}, {kLinearNearZeroStart, 0.0}};
        for (const auto& [a, b] : ramps)
            add("CurveLinearFill" + RampName(a, b), true, FillSlot<T>(CURVE_SLOT(CurveLinearFill), p, a, b),
                [column, p, a, b](T* d, const T*, int32_t n) { LinearFill(column, *p, d, a, b, n); });
        add("CurveLinearMap", false, MapSlot<T>(CURVE_SLOT(CurveLinearMap), p),
            MapOf<T>([column, p](T x, int32_t, int32_t) { return LinearMap(column, *p, x); }));
    }
    // The quadratic in T, at positions rounded to T.
    for (const YCurveQuadraticParams* p : {&kQuadratic, &kQuadraticSteep})
    {
        for (const auto& [a, b] : Ramps())
            add("CurveQuadraticFill" + RampName(a, b), true, FillSlot<T>(CURVE_SLOT(CurveQuadraticFill), p, a, b),
                FillOf<T, T>(a, b, [p, fused](T x) { return QuadraticValue(*p, x, fused); }));
        add("CurveQuadraticMap", false, MapSlot<T>(CURVE_SLOT(CurveQuadraticMap), p),
            MapOf<T>([p, fused](T x, int32_t, int32_t) { return QuadraticValue(*p, x, fused); }));
    }
    // The kinds computed in double: positions in double, the float Maps widening their input, the
    // float forms rounding the value once.
    for (const YCurveSqrtQuadraticParams* p : {&kSqrtQuadratic, &kSqrtQuadraticClamped})
    {
        for (const auto& [a, b] : Ramps())
            add("CurveSqrtQuadraticFill" + RampName(a, b), true,
                FillSlot<T>(CURVE_SLOT(CurveSqrtQuadraticFill), p, a, b),
                FillOf<T, double>(a, b, [p, fused](double x) { return SqrtQuadraticValue(*p, x, fused); }));
        add("CurveSqrtQuadraticMap", false, MapSlot<T>(CURVE_SLOT(CurveSqrtQuadraticMap), p),
            MapOf<T>([p, fused](T x, int32_t, int32_t) { return SqrtQuadraticValue(*p, static_cast<double>(x), fused); }));
    }
    const YCurveCubicParams* cubic = &kCubic;
    for (const auto& [a, b] : Ramps())
        add("CurveCubicFill" + RampName(a, b), true, FillSlot<T>(CURVE_SLOT(CurveCubicFill), cubic, a, b),
            FillOf<T, double>(a, b, [fused](double x) { return CubicValue(kCubic, x, fused); }));
    add("CurveCubicMap", false, MapSlot<T>(CURVE_SLOT(CurveCubicMap), cubic),
        MapOf<T>([fused](T x, int32_t, int32_t) { return CubicValue(kCubic, static_cast<double>(x), fused); }));
    // The AVX2 offset polynomial's Fill adds the shift to the start once, then lays out its
    // positions; the SSE2 one adds it to each position.
    const YCurveOffsetPolyParams* poly = &kOffsetPoly;
    const double shift = kOffsetPoly.m_shift;
    for (const auto& [a, b] : Ramps())
        add("CurveOffsetPolyFill" + RampName(a, b), true, FillSlot<T>(CURVE_SLOT(CurveOffsetPolyFill), poly, a, b),
            fused ? FillOf<T, double>(a + shift, b, [](double t) { return OffsetPolyValue(kOffsetPoly, t, true); })
                  : FillOf<T, double>(a, b, [shift](double x) { return OffsetPolyValue(kOffsetPoly, x + shift, false); }));
    add("CurveOffsetPolyMap", false, MapSlot<T>(CURVE_SLOT(CurveOffsetPolyMap), poly),
        MapOf<T>([shift, fused](T x, int32_t, int32_t) {
            return OffsetPolyValue(kOffsetPoly, static_cast<double>(x) + shift, fused);
        }));
    for (const YCurveTwoSidedParams* p : {&kTwoSided, &kTwoSidedStep})
        add("CurveTwoSidedMap", false, MapSlot<T>(CURVE_SLOT(CurveTwoSidedMap), p),
            MapOf<T>([column, p](T x, int32_t, int32_t) { return TwoSided(column, *p, static_cast<double>(x)); }));
    return cases;
}

// A tooth and triangle from the origin 0 with base -0, where floor(-0) is -0.
constexpr YCurvePeriodicParams kPeriodicSignedZero{9.0, 0.0, -0.0, 0.8, 3.7, 2.9};
// Sine positions reaching arguments beyond either vector sine's range.
constexpr YCurvePeriodicParams kSineFast{9.0, 0.5, 0.25, 2.0, 0.0, 7.3e8};
// Powers with unit exponents (a clamped line) and with a scale that takes t far beyond 1.
constexpr YCurvePowerParams kPowerLine{0.5, 0.5, 1.0, 2.0, 1.0, 1.0};
constexpr YCurvePowerParams kPowerSteep{-0.25, 40.0, 0.5, -2.0, 2.2, 0.45};
// A two-sided power of two lines split inside the noise.
constexpr YCurvePowerTwoSidedParams kPowerTwoSidedLine{{0.0, 1.0, -1.0, 0.0, 1.0, 1.0}, {0.0, 1.0, 1.0, 0.0, 1.0, 1.0}, 0.5};

// The stair, pulse, tooth, triangle, sine and power kinds (slots 97-109 and their double twins
// 129-141).
template <typename T>
std::vector<Case<T>> PeriodicAndPowerCases(Column column, Road road = Road::Table)
{
    constexpr bool kFloat = std::is_same_v<T, float>;
    const std::string s = Suffix<T>();
    std::vector<Case<T>> cases;
    const auto add = [&](const std::string& name, bool isFill, Block<T> table, Block<T> oracle) {
        cases.push_back({name + s, isFill, std::move(table), std::move(oracle)});
    };
    for (const YCurvePeriodicParams* p : {&kPeriodic, &kPeriodicHuge, &kPeriodicSignedZero})
    {
        const Periodic<T> k(*p);
        const Block<T> stair = MapOf<T>(
            [column, k](T x, int32_t i, int32_t n) { return Stair(column, k, x, TruncatedInLanes<T>(column, i, n)); });
        const Block<T> pulse = MapOf<T>([k](T x, int32_t, int32_t) { return Pulse(k, x); });
        const Block<T> tooth = MapOf<T>([column, k](T x, int32_t, int32_t) { return Tooth(column, k, x); });
        const Block<T> triangle = MapOf<T>([column, k](T x, int32_t, int32_t) { return Triangle(column, k, x); });
        add("CurveStairMap", false, MapSlot<T>(CURVE_SLOT(CurveStairMap), p), stair);
        add("CurvePulseMap", false, MapSlot<T>(CURVE_SLOT(CurvePulseMap), p), pulse);
        add("CurveToothMap", false, MapSlot<T>(CURVE_SLOT(CurveToothMap), p), tooth);
        add("CurveTriangleMap", false, MapSlot<T>(CURVE_SLOT(CurveTriangleMap), p), triangle);
        if (p == &kPeriodicSignedZero)
            continue;
        // The stair's Fill in two passes; the others advance by any step, the float ones at
        // positions rounded to float.
        for (const auto& [a, b] : Ramps())
        {
            const std::string from = RampName(a, b);
            add("CurveStairFill" + from, true, FillSlot<T>(CURVE_SLOT(CurveStairFill), p, a, b),
                TwoPassFill<T>(column, a, b, stair));
            add("CurvePulseFill" + from, true, FillSlot<T>(CURVE_SLOT(CurvePulseFill), p, a, b),
                FillOf<T, T>(a, b, [k](T x) { return Pulse(k, x); }));
            add("CurveToothFill" + from, true, FillSlot<T>(CURVE_SLOT(CurveToothFill), p, a, b),
                FillOf<T, T>(a, b, [column, k](T x) { return Tooth(column, k, x); }));
            add("CurveTriangleFill" + from, true, FillSlot<T>(CURVE_SLOT(CurveTriangleFill), p, a, b),
                FillOf<T, T>(a, b, [column, k](T x) { return Triangle(column, k, x); }));
        }
    }
    for (const YCurvePeriodicParams* p : {&kPeriodic, &kSineFast})
    {
        const Periodic<T> k(*p);
        const Block<T> sine = MapOf<T>([column, k](T x, int32_t i, int32_t n) {
            if constexpr (kFloat)
                return SineFloat(column, k, x, Approximated<T>(column, i, n));
            else
                return SineDouble(column, k, x, Approximated<T>(column, i, n));
        });
        add("CurveSineMap", false, MapSlot<T>(CURVE_SLOT(CurveSineMap), p), sine);
        if (p == &kSineFast)
            continue;
        for (const auto& [a, b] : Ramps())
        {
            add("CurveSineFill" + RampName(a, b), true, FillSlot<T>(CURVE_SLOT(CurveSineFill), p, a, b),
                TwoPassFill<T>(column, a, b, sine));
        }
    }
    for (const YCurvePowerParams* p : {&kPower, &kPowerLine, &kPowerSteep})
    {
        const Power<T> k(*p);
        const Block<T> power = MapOf<T>(
            [column, k](T x, int32_t i, int32_t n) { return PowerOf(column, k, x, Approximated<T>(column, i, n)); });
        add("CurvePowerAltMap", false, MapSlot<T>(CURVE_SLOT(CurvePowerAltMap), p), power);
        if (p != &kPower)
            continue;
        for (const auto& [a, b] : Ramps())
        {
            add("CurvePowerFill" + RampName(a, b), true, FillSlot<T>(CURVE_SLOT(CurvePowerFill), p, a, b),
                TwoPassFill<T>(column, a, b, power));
        }
    }
    for (const YCurvePowerTwoSidedParams* p : {&kPowerTwoSided, &kPowerTwoSidedLine})
        add("CurvePowerMap", false, MapSlot<T>(CURVE_SLOT(CurvePowerMap), p),
            MapOf<T>([column, p](T x, int32_t, int32_t) { return TwoSidedPower(column, *p, static_cast<double>(x)); }));
    return cases;
}

#undef CURVE_SLOT

// Every case over lengths 0 to 40, 67 and 1001 (and two negative counts, which write nothing),
// offsets 0 to 3, apart and in place (Maps), on blocks that differ by length and offset: the table's whole output block (and the input block,
// apart) against the oracle's, element by element the same bits (both NaN counting as equal). Each
// case reports its first element off the oracle, and the sweep goes on with the next case.
template <typename T>
void ExpectEveryCaseFollowsItsOracle(const std::vector<Case<T>>& cases)
{
    std::vector<int32_t> lengths = ShortAndLongLengths();
    lengths.insert(lengths.end(), {-1, -7});
    for (const Case<T>& c : cases)
    {
        std::string first;
        for (int32_t offset = 0; offset <= 3 && first.empty(); ++offset)
            for (const int32_t n : lengths)
                for (const bool inPlace : {false, true})
                {
                    if (inPlace && c.m_fill)
                        continue;
                    const uint32_t seed = 7u + static_cast<uint32_t>(n) * 4u + static_cast<uint32_t>(offset);
                    const std::vector<T> input = Noise<T>(n, offset, seed);
                    std::vector<T> tableIn = input;
                    std::vector<T> oracleIn = input;
                    std::vector<T> table = inPlace ? input : Noise<T>(n, offset, seed + 1000u);
                    std::vector<T> oracle = table;
                    const size_t at = static_cast<size_t>(kGuard + offset);
                    c.m_table(table.data() + at, (inPlace ? table : tableIn).data() + at, n);
                    c.m_oracle(oracle.data() + at, (inPlace ? oracle : oracleIn).data() + at, n);
                    for (size_t k = 0; k < table.size() && first.empty(); ++k)
                        if (!SameValue(oracle[k], table[k]))
                            first = "n=" + std::to_string(n) + " offset=" + std::to_string(offset) +
                                    (inPlace ? " in place" : "") + " at " +
                                    std::to_string(static_cast<int64_t>(k) - static_cast<int64_t>(at)) + " (input " +
                                    Text(input[k]) + "): oracle " + Text(oracle[k]) + " kernel " + Text(table[k]);
                    for (size_t k = 0; k < tableIn.size() && first.empty() && !inPlace; ++k)
                        if (!SameValue(input[k], tableIn[k]))
                            first = "n=" + std::to_string(n) + " offset=" + std::to_string(offset) + " input changed at " +
                                    std::to_string(static_cast<int64_t>(k) - static_cast<int64_t>(at));
                    if (!first.empty())
                        break;
                }
        EXPECT_TRUE(first.empty()) << c.m_name << " " << first;
    }
}

// Both tables, float and double, with a column's oracle by a road.
void ExpectEveryKindFollowsItsOracle(Column column, Road road = Road::Table)
{
    ExpectEveryCaseFollowsItsOracle(PolynomialCases<float>(column, road));
    ExpectEveryCaseFollowsItsOracle(PolynomialCases<double>(column, road));
    ExpectEveryCaseFollowsItsOracle(PeriodicAndPowerCases<float>(column, road));
    ExpectEveryCaseFollowsItsOracle(PeriodicAndPowerCases<double>(column, road));
}

TEST(CurveOracle, Sse2KindsTakeTheirSteps)
{
    const LevelCapScope scope(7);
    ExpectEveryKindFollowsItsOracle(Column::Sse2);
}

// The plain scalar forms, which define what every column computes, take the SSE2 column's steps.
TEST(CurveOracle, ReferenceFormsTakeTheSse2Steps)
{
    ExpectEveryKindFollowsItsOracle(Column::Sse2, Road::Reference);
}

TEST(CurveOracle, Avx2KindsTakeTheirSteps)
{
    if (!RunsTheAvx2Column())
        GTEST_SKIP() << "the AVX2 level (8): this processor or the run's level cap lacks it";
    const LevelCapScope scope(8);
    ExpectEveryKindFollowsItsOracle(Column::Avx2);
}

} // namespace
