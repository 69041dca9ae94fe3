/*
 * Evaluates parametric curves over blocks of samples in plain scalar loops, in float and in
 * double. A Fill form computes the curve at the positions a + i*b, a Map form at the values in
 * src. The helpers in the unnamed namespace hold the formulas, which the entry points pass to the
 * loops Direct or Map. Fills of the power, stair and sine curves instead write the positions into
 * dst through RampFirst and then run their Map form on dst in place. Which steps run in float and
 * which in double differs between entry points and decides the last bits of a result.
 */
#include "kernels/YKernelReference.h"

#include <cmath>
#include <cstdint>

namespace
{

// The 32-bit truncation toward zero; the integer minimum (an even number) when out of range or NaN.
template <typename T>
int32_t Truncate(T v)
{
    // In float the lower bound rounds to -2147483648 itself, so that exact value fails the test,
    // but the fallback returns the same integer. In double -2147483648.5 passes and truncates to
    // the minimum. NaN fails the comparisons, which keeps it out of the cast, where it would be
    // undefined.
    if (!(v > static_cast<T>(-2147483648.0 - 1.0) && v < static_cast<T>(2147483648.0)))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Measures upward from the floor, so negative input wraps: -0.25 gives 0.75. A tiny negative m can
// round to exactly 1.
template <typename T>
T Frac(T m)
{
    return m - std::floor(m);
}

double Quadratic(const YCurveQuadraticParams& p, double x)
{
    return (p.m_a2 * x + p.m_a1) * x + p.m_a0;
}

// Narrows each coefficient before use and works in float throughout, so the result can differ in
// the last bits from Quadratic rounded to float.
float QuadraticFloat(const YCurveQuadraticParams& p, float x)
{
    return (static_cast<float>(p.m_a2) * x + static_cast<float>(p.m_a1)) * x + static_cast<float>(p.m_a0);
}

double SqrtQuadratic(const YCurveSqrtQuadraticParams& p, double x)
{
    const double radicand = p.m_radicandSlope * x + p.m_radicandOffset;
    // A negative or NaN radicand counts as 0, so outside the root's domain the curve stays flat at
    // the quadratic of m_rootOffset. With radicand slope 1 and offset -4, x = 3 gives -1, hence s
    // = m_rootOffset.
    const double s = p.m_rootScale * std::sqrt(radicand > 0.0 ? radicand : 0.0) + p.m_rootOffset;
    return (p.m_a2 * s + p.m_a1) * s + p.m_a0;
}

double Cubic(const YCurveCubicParams& p, double x)
{
    return ((p.m_c3 * x + p.m_c2) * x + p.m_c1) * x + p.m_c0;
}

// A quartic in u = x + m_shift, split into a linear part and a part multiplied by u^2. The
// grouping sets the rounding, so regrouping the terms can change the last bits.
double OffsetPoly(const YCurveOffsetPolyParams& p, double x)
{
    const double u = x + p.m_shift;
    const double u2 = u * u;
    return p.m_q1 * u + p.m_q0 + u2 * (p.m_q3 * u + p.m_q2 + u2 * p.m_q4);
}

// The split point itself belongs to the right side, and so does NaN, for which the comparison is
// false.
double TwoSided(const YCurveTwoSidedParams& p, double x)
{
    return x < p.m_split ? OffsetPoly(p.m_left, x) : OffsetPoly(p.m_right, x);
}

// With shift 0, scale 0.5 and both exponents 2, x = 1 gives q = 0.25, rest = 0.75 and an amplitude
// factor of 1 - 0.5625 = 0.4375.
double Power(const YCurvePowerParams& p, double x)
{
    const double q = std::pow((x + p.m_shift) * p.m_scale, p.m_exponent1);
    const double rest = 1.0 - q;
    // Past q = 1 the rest is negative and a fractional power of it would be NaN, so it is held at
    // 0; a NaN q, as from a negative base with a fractional exponent, ends there too. For a
    // positive m_exponent2 the curve then stays at base + amplitude.
    return p.m_base + p.m_amplitude * (1.0 - std::pow(rest > 0.0 ? rest : 0.0, p.m_exponent2));
}

float PowerFloat(const YCurvePowerParams& p, float x)
{
    const float q = std::pow((x + static_cast<float>(p.m_shift)) * static_cast<float>(p.m_scale),
                             static_cast<float>(p.m_exponent1));
    const float rest = 1.0f - q;
    return static_cast<float>(p.m_base) +
           static_cast<float>(p.m_amplitude) * (1.0f - std::pow(rest > 0.0f ? rest : 0.0f, static_cast<float>(p.m_exponent2)));
}

// Each side has its own full parameter set; nothing here makes the two sides meet at m_split.
double PowerTwoSided(const YCurvePowerTwoSidedParams& p, double x)
{
    return x < p.m_split ? Power(p.m_left, x) : Power(p.m_right, x);
}

// The periodic kinds in T: the float forms take every field as a float.
template <typename T>
T Stair(const YCurvePeriodicParams& p, T x)
{
    const T d = x - static_cast<T>(p.m_startX);
    // Truncation goes toward zero, so the tread around m_startX is twice as wide as the others: a
    // product strictly between -1 and 1 gives step 0. With rate1 = 0.5 and rate2 = 3, d = 5 gives
    // 2.5, step 2 and level + 6.
    return static_cast<T>(p.m_level) + static_cast<T>(Truncate(d * static_cast<T>(p.m_rate1))) * static_cast<T>(p.m_rate2);
}

template <typename T>
T Pulse(const YCurvePeriodicParams& p, T x)
{
    const T d = x - static_cast<T>(p.m_startX);
    // An odd count selects m_span itself, not level + span. The bit test holds for negative counts
    // as well (-1 & 1 is 1), and an out-of-range or NaN product counts as even. With rate2 = 2, d
    // = 1.6 gives count 3, hence m_span.
    return (Truncate(d * static_cast<T>(p.m_rate2)) & 1) != 0 ? static_cast<T>(p.m_span) : static_cast<T>(p.m_level);
}

template <typename T>
T Tooth(const YCurvePeriodicParams& p, T x)
{
    const T d = x - static_cast<T>(p.m_startX);
    // For a positive rate and span this rises from level toward level + span and drops back once
    // per 1/rate1; Frac keeps it rising the same way left of m_startX.
    return static_cast<T>(p.m_level) + Frac(d * static_cast<T>(p.m_rate1)) * static_cast<T>(p.m_span);
}

template <typename T>
T Triangle(const YCurvePeriodicParams& p, T x)
{
    const T d = x - static_cast<T>(p.m_startX);
    // The folded fraction is 0 at the start of a period and 1 at its middle: a fraction of 0.75
    // gives 1 - |1.5 - 1| = 0.5. The curve is at level at m_startX and reaches level + span half a
    // period later.
    return static_cast<T>(p.m_level) +
           (static_cast<T>(1) - std::fabs(static_cast<T>(2) * Frac(d * static_cast<T>(p.m_rate2)) - static_cast<T>(1))) *
               static_cast<T>(p.m_span);
}

template <typename T>
T Sine(const YCurvePeriodicParams& p, T x)
{
    // Taking a quarter turn off the phase puts the wave at level - span at m_startX.
    const T halfPi = sizeof(T) == 4 ? static_cast<T>(1.5707964f) : static_cast<T>(1.5707963267948966);
    const T d = x - static_cast<T>(p.m_startX);
    return static_cast<T>(p.m_level) + std::sin(d * static_cast<T>(p.m_rate2) - halfPi) * static_cast<T>(p.m_span);
}

// dst[i] = f(a + i*b), the position formed in double and handed to f as the form's type.
template <typename T, typename F>
void Direct(T* dst, double a, double b, int32_t n, F f)
{
    // Each position comes from i, not from a running sum, so rounding errors do not build up.
    // Unlike RampFirst this does not test b: a NaN step makes every position NaN, even the first,
    // since 0 * NaN is NaN.
    for (int32_t i = 0; i < n; ++i)
        dst[i] = static_cast<T>(f(a + static_cast<double>(i) * b));
}

// Reads src[i] before writing dst[i] and touches no other element, so dst may be src; the fills
// that start with RampFirst depend on that.
template <typename T, typename F>
void Map(T* dst, const T* src, int32_t n, F f)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = static_cast<T>(f(src[i]));
}

// The ramp (or the constant a when the step is negligible or NaN) written first, then mapped in place.
void RampFirst(float* dst, double a, double b, int32_t n)
{
    // The positions are rounded to float as they are stored, so the Map form that follows works
    // from that rounded x.
    if (!YCurveFillAdvances(b))
        for (int32_t i = 0; i < n; ++i)
            dst[i] = static_cast<float>(a);
    else
        YKernelReference::FillRamp(dst, n, a, b);
}

void RampFirst(double* dst, double a, double b, int32_t n)
{
    // FillRampDouble would turn a NaN step into NaN at every index; the constant branch keeps the
    // block at a.
    if (!YCurveFillAdvances(b))
        for (int32_t i = 0; i < n; ++i)
            dst[i] = a;
    else
        YKernelReference::FillRampDouble(dst, n, a, b);
}

} // namespace

namespace YKernelReference
{

// Folds the line into the ramp: slope * (a + i*b) + offset = start + i * increment. With a = 2, b
// = 0.5, slope 4 and offset 1, start is 9 and increment 2, giving 9, 11, 13.
void CurveLinearFillFloat(const YCurveLinearParams* p, float* dst, double a, double b, int32_t n)
{
    const double start = a * p->m_slope + p->m_offset;
    const double increment = b * p->m_slope;
    for (int32_t i = 0; i < n; ++i)
        dst[i] = static_cast<float>(start + static_cast<double>(i) * increment);
}

void CurveLinearMapFloat(const YCurveLinearParams* p, float* dst, const float* src, int32_t n)
{
    ScaleOffset(dst, src, n, static_cast<float>(p->m_slope), static_cast<float>(p->m_offset));
}

void CurveQuadraticFillFloat(const YCurveQuadraticParams* p, float* dst, double a, double b, int32_t n)
{
    // The position is narrowed before the polynomial, so only the ramp itself is computed in
    // double.
    Direct(dst, a, b, n, [p](double x) { return QuadraticFloat(*p, static_cast<float>(x)); });
}

void CurveQuadraticMapFloat(const YCurveQuadraticParams* p, float* dst, const float* src, int32_t n)
{
    Map(dst, src, n, [p](float x) { return QuadraticFloat(*p, x); });
}

// Stays in double through the root and the polynomial; Direct narrows the finished value.
void CurveSqrtQuadraticFillFloat(const YCurveSqrtQuadraticParams* p, float* dst, double a, double b, int32_t n)
{
    Direct(dst, a, b, n, [p](double x) { return SqrtQuadratic(*p, x); });
}

// Widening the float input is exact, so the only rounding to float is that of the stored result.
void CurveSqrtQuadraticMapFloat(const YCurveSqrtQuadraticParams* p, float* dst, const float* src, int32_t n)
{
    Map(dst, src, n, [p](float x) { return SqrtQuadratic(*p, x); });
}

void CurveCubicFillFloat(const YCurveCubicParams* p, float* dst, double a, double b, int32_t n)
{
    Direct(dst, a, b, n, [p](double x) { return Cubic(*p, x); });
}

void CurveCubicMapFloat(const YCurveCubicParams* p, float* dst, const float* src, int32_t n)
{
    Map(dst, src, n, [p](float x) { return Cubic(*p, x); });
}

void CurveOffsetPolyFillFloat(const YCurveOffsetPolyParams* p, float* dst, double a, double b, int32_t n)
{
    Direct(dst, a, b, n, [p](double x) { return OffsetPoly(*p, x); });
}

void CurveOffsetPolyMapFloat(const YCurveOffsetPolyParams* p, float* dst, const float* src, int32_t n)
{
    Map(dst, src, n, [p](float x) { return OffsetPoly(*p, x); });
}

// The side is chosen after widening x, so m_split is compared at full double precision.
void CurveTwoSidedMapFloat(const YCurveTwoSidedParams* p, float* dst, const float* src, int32_t n)
{
    Map(dst, src, n, [p](float x) { return TwoSided(*p, x); });
}

// The ramp must be complete before the map runs, because dst is then both input and output.
void CurvePowerFillFloat(const YCurvePowerParams* p, float* dst, double a, double b, int32_t n)
{
    RampFirst(dst, a, b, n);
    CurvePowerAltMapFloat(p, dst, dst, n);
}

void CurvePowerAltMapFloat(const YCurvePowerParams* p, float* dst, const float* src, int32_t n)
{
    Map(dst, src, n, [p](float x) { return PowerFloat(*p, x); });
}

// Both sides run in double here, while CurvePowerAltMapFloat runs in float, so giving both sides
// the same parameters need not reproduce that form's bits.
void CurvePowerMapFloat(const YCurvePowerTwoSidedParams* p, float* dst, const float* src, int32_t n)
{
    Map(dst, src, n, [p](float x) { return PowerTwoSided(*p, x); });
}

void CurveStairFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    RampFirst(dst, a, b, n);
    CurveStairMapFloat(p, dst, dst, n);
}

void CurveStairMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    Map(dst, src, n, [p](float x) { return Stair(*p, x); });
}

void CurvePulseFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    // The cast selects the float instantiation of Pulse. Without it T would be double, and a
    // sample near an edge could fall on the other side.
    Direct(dst, a, b, n, [p](double x) { return Pulse(*p, static_cast<float>(x)); });
}

void CurvePulseMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    Map(dst, src, n, [p](float x) { return Pulse(*p, x); });
}

void CurveToothFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    Direct(dst, a, b, n, [p](double x) { return Tooth(*p, static_cast<float>(x)); });
}

void CurveToothMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    Map(dst, src, n, [p](float x) { return Tooth(*p, x); });
}

void CurveTriangleFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    // The product handed to Frac is a float, so the fraction gets coarser as x moves away from
    // m_startX.
    Direct(dst, a, b, n, [p](double x) { return Triangle(*p, static_cast<float>(x)); });
}

void CurveTriangleMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    Map(dst, src, n, [p](float x) { return Triangle(*p, x); });
}

// Shares the sine path with the map: the same float positions given to CurveSineMapFloat yield the
// same bits.
void CurveSineFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    RampFirst(dst, a, b, n);
    CurveSineMapFloat(p, dst, dst, n);
}

void CurveSineMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    Map(dst, src, n, [p](float x) { return Sine(*p, x); });
}

void CurveLinearFillDouble(const YCurveLinearParams* p, double* dst, double a, double b, int32_t n)
{
    // Slope and offset are applied once, to the start, so the rounding can differ from mapping
    // each position through CurveLinearMapDouble.
    const double start = a * p->m_slope + p->m_offset;
    const double increment = b * p->m_slope;
    for (int32_t i = 0; i < n; ++i)
        dst[i] = start + static_cast<double>(i) * increment;
}

void CurveLinearMapDouble(const YCurveLinearParams* p, double* dst, const double* src, int32_t n)
{
    ScaleOffsetDouble(dst, src, n, p->m_slope, p->m_offset);
}

void CurveQuadraticFillDouble(const YCurveQuadraticParams* p, double* dst, double a, double b, int32_t n)
{
    Direct(dst, a, b, n, [p](double x) { return Quadratic(*p, x); });
}

void CurveQuadraticMapDouble(const YCurveQuadraticParams* p, double* dst, const double* src, int32_t n)
{
    Map(dst, src, n, [p](double x) { return Quadratic(*p, x); });
}

void CurveSqrtQuadraticFillDouble(const YCurveSqrtQuadraticParams* p, double* dst, double a, double b, int32_t n)
{
    Direct(dst, a, b, n, [p](double x) { return SqrtQuadratic(*p, x); });
}

void CurveSqrtQuadraticMapDouble(const YCurveSqrtQuadraticParams* p, double* dst, const double* src, int32_t n)
{
    Map(dst, src, n, [p](double x) { return SqrtQuadratic(*p, x); });
}

void CurveCubicFillDouble(const YCurveCubicParams* p, double* dst, double a, double b, int32_t n)
{
    Direct(dst, a, b, n, [p](double x) { return Cubic(*p, x); });
}

void CurveCubicMapDouble(const YCurveCubicParams* p, double* dst, const double* src, int32_t n)
{
    Map(dst, src, n, [p](double x) { return Cubic(*p, x); });
}

void CurveOffsetPolyFillDouble(const YCurveOffsetPolyParams* p, double* dst, double a, double b, int32_t n)
{
    Direct(dst, a, b, n, [p](double x) { return OffsetPoly(*p, x); });
}

void CurveOffsetPolyMapDouble(const YCurveOffsetPolyParams* p, double* dst, const double* src, int32_t n)
{
    Map(dst, src, n, [p](double x) { return OffsetPoly(*p, x); });
}

void CurveTwoSidedMapDouble(const YCurveTwoSidedParams* p, double* dst, const double* src, int32_t n)
{
    Map(dst, src, n, [p](double x) { return TwoSided(*p, x); });
}

void CurvePowerFillDouble(const YCurvePowerParams* p, double* dst, double a, double b, int32_t n)
{
    RampFirst(dst, a, b, n);
    CurvePowerAltMapDouble(p, dst, dst, n);
}

void CurvePowerAltMapDouble(const YCurvePowerParams* p, double* dst, const double* src, int32_t n)
{
    Map(dst, src, n, [p](double x) { return Power(*p, x); });
}

void CurvePowerMapDouble(const YCurvePowerTwoSidedParams* p, double* dst, const double* src, int32_t n)
{
    Map(dst, src, n, [p](double x) { return PowerTwoSided(*p, x); });
}

// Where b advances, the ramp holds the same a + i*b that Direct would form; the two ways part only
// when b is refused and the block becomes constant.
void CurveStairFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n)
{
    RampFirst(dst, a, b, n);
    CurveStairMapDouble(p, dst, dst, n);
}

void CurveStairMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n)
{
    Map(dst, src, n, [p](double x) { return Stair(*p, x); });
}

// The double argument already selects the double instantiation, so no cast is needed as in the
// float fill.
void CurvePulseFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n)
{
    Direct(dst, a, b, n, [p](double x) { return Pulse(*p, x); });
}

void CurvePulseMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n)
{
    Map(dst, src, n, [p](double x) { return Pulse(*p, x); });
}

void CurveToothFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n)
{
    Direct(dst, a, b, n, [p](double x) { return Tooth(*p, x); });
}

void CurveToothMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n)
{
    Map(dst, src, n, [p](double x) { return Tooth(*p, x); });
}

void CurveTriangleFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n)
{
    Direct(dst, a, b, n, [p](double x) { return Triangle(*p, x); });
}

void CurveTriangleMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n)
{
    Map(dst, src, n, [p](double x) { return Triangle(*p, x); });
}

void CurveSineFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n)
{
    RampFirst(dst, a, b, n);
    CurveSineMapDouble(p, dst, dst, n);
}

void CurveSineMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n)
{
    Map(dst, src, n, [p](double x) { return Sine(*p, x); });
}

} // namespace YKernelReference
