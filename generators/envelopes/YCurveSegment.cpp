/*
 * Builds envelope curve segments and computes their values and slopes. A factory such as Linear or
 * Saw turns two points and a curvature into coefficients in the shared record p and stores the
 * address of its shape's operations table. Calls through that table evaluate one position, a ramp
 * given by first position and step, or an array of positions. The single-position formulas stand
 * here, while the block forms mostly run in YKernels on the same record. Factory and table must
 * agree on which member of p is filled, since the table alone decides how p is read.
 */
#include "generators/envelopes/YCurveSegment.h"

#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace
{

// Step of the numeric slopes of shapes without a closed-form derivative.
constexpr double kSlopeStep = 1e-10;
// Width of the band around zero in which a curvature counts as not signed and the x polynomial of
// a Bezier counts as linear.
constexpr double kTiny = 1e-10;
constexpr double kPi = 3.14159265358979323846;

// Slopes by difference quotients, for the classes that have no closed form.
template <class Shape> struct YNumericSlopes
{
    // Looks backwards from x, and SlopeRight forwards, so that at the split of a two-part shape
    // each slope is measured on its own side. The factor 1e10 is the reciprocal of kSlopeStep; the
    // two must change together.
    static double SlopeLeft(const YCurveSegment& s, double x) noexcept
    {
        return (Shape::Evaluate(s, x) - Shape::Evaluate(s, x - kSlopeStep)) * 1e10;
    }
    static double SlopeRight(const YCurveSegment& s, double x) noexcept
    {
        return (Shape::Evaluate(s, x + kSlopeStep) - Shape::Evaluate(s, x)) * 1e10;
    }
};

// Fills the table by position, so the order here has to match the order of the fields in
// YCurveSegmentOps. Shapes without slopes of their own supply the last two entries through
// YNumericSlopes.
template <class Shape> constexpr YCurveSegmentOps MakeOps() noexcept
{
    return {&Shape::Evaluate, &Shape::FillFloat, &Shape::FillDouble, &Shape::MapFloat,
            &Shape::MapDouble, &Shape::SlopeLeft, &Shape::SlopeRight};
}

// The number of ramp positions start + i step (i < count) that lie below split: the first block of
// a two-part segment serves them.
int32_t CountBelow(double split, double start, double step, int32_t count) noexcept
{
    // Written as a negation so that a NaN start or split also gives an empty first block.
    if (!(start < split))
        return 0;
    // A level or falling ramp that begins below the split never climbs to it.
    if (!(step > 0.0))
        return count;
    const double q = (split - start) / step;
    // Comes before the cast below: only a quotient known to be less than count is converted, so it
    // fits 32 bits.
    if (!(q < static_cast<double>(count)))
        return count;
    // With split 1.0, start 0 and step 0.3 the quotient is 3.33, which gives 4 positions: 0, 0.3,
    // 0.6 and 0.9. The + 1 counts the start itself.
    return std::min(count, static_cast<int32_t>(q) + 1);
}

// A quartic in the distance from the segment's start: the factories set m_shift to minus the start
// x, so m_q0 is the value there.
double OffsetPoly(const YCurveOffsetPolyParams& p, double x) noexcept
{
    // The kernels' order of operations, so that the double block forms give these values exactly.
    const double u = x + p.m_shift;
    const double u2 = u * u;
    return p.m_q1 * u + p.m_q0 + u2 * (p.m_q3 * u + p.m_q2 + u2 * p.m_q4);
}

// The derivative of OffsetPoly in Horner form. The shift adds no factor, because u grows at the
// same rate as x.
double OffsetPolySlope(const YCurveOffsetPolyParams& p, double x) noexcept
{
    const double u = x + p.m_shift;
    return ((4.0 * p.m_q4 * u + 3.0 * p.m_q3) * u + 2.0 * p.m_q2) * u + p.m_q1;
}

// Runs from m_base at t = 0 to m_base + m_amplitude at t = 1 along 1 - (1 - t^p)^(1/p). With p = 2
// and t = 0.6 the rest is 0.64, its root 0.8, and the curve stands at 0.2 of its height.
double Power(const YCurvePowerParams& p, double x) noexcept
{
    const double t = (x + p.m_shift) * p.m_scale;
    const double rest = 1.0 - std::pow(t, p.m_exponent1);
    // Rounding can carry t just past 1 and make rest negative, for which pow with a fractional
    // exponent returns NaN. The test turns a negative or NaN rest into 0, which gives the end
    // level.
    return p.m_base + p.m_amplitude * (1.0 - std::pow(rest > 0.0 ? rest : 0.0, p.m_exponent2));
}

// Uses floor rather than truncation, so the phase also runs upwards before the start: -0.25 gives
// 0.75.
double Frac(double v) noexcept
{
    return v - std::floor(v);
}

// The 32-bit truncation toward zero that the kernels use (the integer minimum out of range).
int32_t Truncate(double v) noexcept
{
    // Converting an out-of-range double to int32_t is undefined in C++, so the range is tested
    // first; NaN fails the test as well. The lower bound is one below INT32_MIN because values
    // such as -2147483648.5 still truncate to INT32_MIN.
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Ignores positions altogether, so the block forms only fill the output with the level, narrowed
// once for float.
struct YConstantSegment
{
    static double Evaluate(const YCurveSegment& s, double) noexcept { return s.p.constant; }
    static void FillFloat(const YCurveSegment& s, float* out, double, double, int32_t n) noexcept
    {
        YVec::Set(static_cast<float>(s.p.constant), out, n);
    }
    static void FillDouble(const YCurveSegment& s, double* out, double, double, int32_t n) noexcept
    {
        YVec::Set(s.p.constant, out, n);
    }
    static void MapFloat(const YCurveSegment& s, float* out, const float*, int32_t n) noexcept
    {
        YVec::Set(static_cast<float>(s.p.constant), out, n);
    }
    static void MapDouble(const YCurveSegment& s, double* out, const double*, int32_t n) noexcept
    {
        YVec::Set(s.p.constant, out, n);
    }
    static double SlopeLeft(const YCurveSegment&, double) noexcept { return 0.0; }
    static double SlopeRight(const YCurveSegment&, double) noexcept { return 0.0; }
};

// The line is held as slope and height at x = 0, so positions go in without a shift and both
// slopes are the stored one at any x.
struct YLinearSegment
{
    static double Evaluate(const YCurveSegment& s, double x) noexcept
    {
        return s.p.linear.m_slope * x + s.p.linear.m_offset;
    }
    static void FillFloat(const YCurveSegment& s, float* out, double a, double b, int32_t n) noexcept
    {
        YKernels::CurveLinearFillFloat(&s.p.linear, out, a, b, n);
    }
    static void FillDouble(const YCurveSegment& s, double* out, double a, double b, int32_t n) noexcept
    {
        YKernels::CurveLinearFillDouble(&s.p.linear, out, a, b, n);
    }
    static void MapFloat(const YCurveSegment& s, float* out, const float* in, int32_t n) noexcept
    {
        YKernels::CurveLinearMapFloat(&s.p.linear, out, in, n);
    }
    static void MapDouble(const YCurveSegment& s, double* out, const double* in, int32_t n) noexcept
    {
        YKernels::CurveLinearMapDouble(&s.p.linear, out, in, n);
    }
    static double SlopeLeft(const YCurveSegment& s, double) noexcept { return s.p.linear.m_slope; }
    static double SlopeRight(const YCurveSegment& s, double) noexcept { return s.p.linear.m_slope; }
};

struct YQuadraticSegment
{
    // The curvature sets the starting slope to (1 - c) times that of the chord, and the square
    // term makes up the remaining height. From (0, 0) to (2, 4) with c = 0.5 the slope is 1 and a
    // is (4 - 2) / 4 = 0.5, which gives 0.5 * 4 + 2 = 4 at the end. At c = 0 the square term
    // vanishes and a line is left. The points must differ in x.
    static void Init(YCurveSegment& s, const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c) noexcept
    {
        const double dx = p1.x - p0.x;
        const double slope = (1.0 - c) * (p1.y - p0.y) / dx;
        const double a = (p1.y - (slope * dx + p0.y)) / (dx * dx);
        // a (x - x0)^2 + slope (x - x0) + y0 expanded in powers of x.
        s.p.quadratic.m_a2 = a;
        // Expanding about x = 0 lets Evaluate and the kernels work without knowing the start
        // point.
        s.p.quadratic.m_a1 = slope - 2.0 * a * p0.x;
        s.p.quadratic.m_a0 = p0.y - (slope - a * p0.x) * p0.x;
    }
    static double Evaluate(const YCurveSegment& s, double x) noexcept
    {
        const YCurveQuadraticParams& q = s.p.quadratic;
        return (q.m_a2 * x + q.m_a1) * x + q.m_a0;
    }
    static void FillFloat(const YCurveSegment& s, float* out, double a, double b, int32_t n) noexcept
    {
        YKernels::CurveQuadraticFillFloat(&s.p.quadratic, out, a, b, n);
    }
    static void FillDouble(const YCurveSegment& s, double* out, double a, double b, int32_t n) noexcept
    {
        YKernels::CurveQuadraticFillDouble(&s.p.quadratic, out, a, b, n);
    }
    static void MapFloat(const YCurveSegment& s, float* out, const float* in, int32_t n) noexcept
    {
        YKernels::CurveQuadraticMapFloat(&s.p.quadratic, out, in, n);
    }
    static void MapDouble(const YCurveSegment& s, double* out, const double* in, int32_t n) noexcept
    {
        YKernels::CurveQuadraticMapDouble(&s.p.quadratic, out, in, n);
    }
    static double SlopeLeft(const YCurveSegment& s, double x) noexcept
    {
        // The curve is a single polynomial, so one derivative serves both sides.
        return 2.0 * s.p.quadratic.m_a2 * x + s.p.quadratic.m_a1;
    }
    static double SlopeRight(const YCurveSegment& s, double x) noexcept { return SlopeLeft(s, x); }
};

struct YQuarticSegment
{
    // For c > 0 the unit shape is c t^4 + (1 - c) t; for c <= 0 it is that shape for -c turned by
    // 180 degrees about the middle. At t = 0.5, c = 0.5 gives 0.28125 and c = -0.5 gives 0.71875.
    // In both cases the coefficients add up to 1, so the curve ends at y1.
    static void Init(YCurveOffsetPolyParams& q, double x0, double y0, double x1, double y1, double c) noexcept
    {
        const double dy = y1 - y0;
        // Widths under 0.00001 are treated as 0.00001, which keeps the scale finite when both
        // points share one x.
        const double kk = 1.0 / std::max(x1 - x0, 0.00001);
        const double kk2 = kk * kk;
        const double q1 = c > 0.0 ? 0.0 : -4.0 * c;
        const double q2 = c > 0.0 ? 0.0 : 6.0 * c;
        const double e = c > 0.0 ? 1.0 - c : 1.0 - 3.0 * c;
        q.m_shift = -x0;
        // The shape is defined on t = (x - x0) / width but evaluated on x - x0, so each
        // coefficient carries 1 / width to its own power.
        q.m_q4 = c * kk2 * kk2 * dy;
        q.m_q3 = q1 * kk2 * kk * dy;
        q.m_q2 = q2 * kk2 * dy;
        q.m_q1 = e * kk * dy;
        q.m_q0 = y0;
    }
    static double Evaluate(const YCurveSegment& s, double x) noexcept { return OffsetPoly(s.p.quartic, x); }
    static void FillFloat(const YCurveSegment& s, float* out, double a, double b, int32_t n) noexcept
    {
        YKernels::CurveOffsetPolyFillFloat(&s.p.quartic, out, a, b, n);
    }
    static void FillDouble(const YCurveSegment& s, double* out, double a, double b, int32_t n) noexcept
    {
        YKernels::CurveOffsetPolyFillDouble(&s.p.quartic, out, a, b, n);
    }
    static void MapFloat(const YCurveSegment& s, float* out, const float* in, int32_t n) noexcept
    {
        YKernels::CurveOffsetPolyMapFloat(&s.p.quartic, out, in, n);
    }
    static void MapDouble(const YCurveSegment& s, double* out, const double* in, int32_t n) noexcept
    {
        YKernels::CurveOffsetPolyMapDouble(&s.p.quartic, out, in, n);
    }
    static double SlopeLeft(const YCurveSegment& s, double x) noexcept { return OffsetPolySlope(s.p.quartic, x); }
    static double SlopeRight(const YCurveSegment& s, double x) noexcept { return SlopeLeft(s, x); }
};

struct YDoubleQuarticSegment : YNumericSlopes<YDoubleQuarticSegment>
{
    static double Evaluate(const YCurveSegment& s, double x) noexcept
    {
        const YCurveTwoSidedParams& q = s.p.doubleQuartic;
        // The split itself belongs to the right piece. The two pieces meet at the midpoint, so the
        // value does not jump there.
        return x < q.m_split ? OffsetPoly(q.m_left, x) : OffsetPoly(q.m_right, x);
    }
    static void FillFloat(const YCurveSegment& s, float* out, double a, double b, int32_t n) noexcept
    {
        const YCurveTwoSidedParams& q = s.p.doubleQuartic;
        const int32_t e = CountBelow(q.m_split, a, b, n);
        YKernels::CurveOffsetPolyFillFloat(&q.m_left, out, a, b, e);
        // The second block continues the same ramp: it begins at position number e, a + e * b, and
        // writes from out + e. With n = 8 and e = 3 the left piece writes 3 values and the right
        // one 5.
        YKernels::CurveOffsetPolyFillFloat(&q.m_right, out + e, a + e * b, b, n - e);
    }
    static void FillDouble(const YCurveSegment& s, double* out, double a, double b, int32_t n) noexcept
    {
        const YCurveTwoSidedParams& q = s.p.doubleQuartic;
        const int32_t e = CountBelow(q.m_split, a, b, n);
        YKernels::CurveOffsetPolyFillDouble(&q.m_left, out, a, b, e);
        YKernels::CurveOffsetPolyFillDouble(&q.m_right, out + e, a + e * b, b, n - e);
    }
    static void MapFloat(const YCurveSegment& s, float* out, const float* in, int32_t n) noexcept
    {
        // Positions in an array may come in any order, so there is no single place to cut the
        // block; the two-sided kernel receives both pieces and the split.
        YKernels::CurveTwoSidedMapFloat(&s.p.doubleQuartic, out, in, n);
    }
    static void MapDouble(const YCurveSegment& s, double* out, const double* in, int32_t n) noexcept
    {
        YKernels::CurveTwoSidedMapDouble(&s.p.doubleQuartic, out, in, n);
    }
};

// The one-piece power shape holds its block on both sides of a split at +infinity, so that its
// float blocks run the two-sided kernels, which take the powers in double precision: near the end
// of a steep segment (1 - t^p)^(1/p) turns single-precision rounding of t into errors of a percent.
struct YPowerSegment : YNumericSlopes<YPowerSegment>
{
    // The second exponent is the reciprocal of the first, which makes the curve symmetric about
    // the falling diagonal of its box; a power of 1 gives a straight line. x0 and x1 must differ,
    // as the scale divides by their distance.
    static void Init(YCurvePowerParams& q, double x0, double y0, double x1, double y1, double power) noexcept
    {
        q.m_shift = -x0;
        q.m_scale = 1.0 / (x1 - x0);
        q.m_base = y0;
        q.m_amplitude = y1 - y0;
        q.m_exponent1 = power;
        q.m_exponent2 = 1.0 / power;
    }
    static double Evaluate(const YCurveSegment& s, double x) noexcept { return Power(s.p.doublePower.m_left, x); }
    static void FillFloat(const YCurveSegment& s, float* out, double a, double b, int32_t n) noexcept
    {
        // The ramp is written into out and then mapped in place, so CurvePowerMapFloat has to
        // accept the same array as input and output.
        YKernels::FillRamp(out, n, a, b);
        YKernels::CurvePowerMapFloat(&s.p.doublePower, out, out, n);
    }
    static void FillDouble(const YCurveSegment& s, double* out, double a, double b, int32_t n) noexcept
    {
        // The double forms work on the left block alone; the detour through the two-sided record
        // serves the float forms.
        YKernels::CurvePowerFillDouble(&s.p.doublePower.m_left, out, a, b, n);
    }
    static void MapFloat(const YCurveSegment& s, float* out, const float* in, int32_t n) noexcept
    {
        YKernels::CurvePowerMapFloat(&s.p.doublePower, out, in, n);
    }
    static void MapDouble(const YCurveSegment& s, double* out, const double* in, int32_t n) noexcept
    {
        YKernels::CurvePowerAltMapDouble(&s.p.doublePower.m_left, out, in, n);
    }
};

struct YDoublePowerSegment : YNumericSlopes<YDoublePowerSegment>
{
    static double Evaluate(const YCurveSegment& s, double x) noexcept
    {
        const YCurvePowerTwoSidedParams& q = s.p.doublePower;
        // At the split the right piece has t = 0 and returns its m_base, the level at which the
        // left piece ends.
        return x < q.m_split ? Power(q.m_left, x) : Power(q.m_right, x);
    }
    static void FillFloat(const YCurveSegment& s, float* out, double a, double b, int32_t n) noexcept
    {
        const YCurvePowerTwoSidedParams& q = s.p.doublePower;
        // The ramp is cut once at the split, so each half runs a one-piece kernel over its own
        // positions.
        const int32_t e = CountBelow(q.m_split, a, b, n);
        YKernels::CurvePowerFillFloat(&q.m_left, out, a, b, e);
        YKernels::CurvePowerFillFloat(&q.m_right, out + e, a + e * b, b, n - e);
    }
    static void FillDouble(const YCurveSegment& s, double* out, double a, double b, int32_t n) noexcept
    {
        const YCurvePowerTwoSidedParams& q = s.p.doublePower;
        const int32_t e = CountBelow(q.m_split, a, b, n);
        YKernels::CurvePowerFillDouble(&q.m_left, out, a, b, e);
        YKernels::CurvePowerFillDouble(&q.m_right, out + e, a + e * b, b, n - e);
    }
    static void MapFloat(const YCurveSegment& s, float* out, const float* in, int32_t n) noexcept
    {
        YKernels::CurvePowerMapFloat(&s.p.doublePower, out, in, n);
    }
    static void MapDouble(const YCurveSegment& s, double* out, const double* in, int32_t n) noexcept
    {
        YKernels::CurvePowerMapDouble(&s.p.doublePower, out, in, n);
    }
};

struct YBezierSegment : YNumericSlopes<YBezierSegment>
{
    // In the general form the position x is first turned into the curve parameter t by solving
    // x(t) = x, and y is then taken at that t. When m_plain is set the record holds y directly as
    // a polynomial in x.
    static double Evaluate(const YCurveSegment& s, double x) noexcept
    {
        const YCurveSqrtQuadraticParams& q = s.p.bezier;
        if (q.m_plain != 0)
            return (q.m_a2 * x + q.m_a1) * x + q.m_a0;
        const double radicand = q.m_radicandSlope * x + q.m_radicandOffset;
        // The radicand reaches 0 where the curve stands vertical, and rounding can push it below;
        // clamping keeps sqrt from returning NaN.
        const double t = std::sqrt(radicand > 0.0 ? radicand : 0.0) * q.m_rootScale + q.m_rootOffset;
        return (q.m_a2 * t + q.m_a1) * t + q.m_a0;
    }
    // The direct form is a polynomial in x held in the first three fields: the quadratic kernels
    // run on the same record.
    static const YCurveQuadraticParams* Direct(const YCurveSegment& s) noexcept { return &s.p.quadratic; }
    static void FillFloat(const YCurveSegment& s, float* out, double a, double b, int32_t n) noexcept
    {
        // The form is chosen once for the whole block. The quadratic kernels may only see this
        // record while m_plain is set, because otherwise its first three fields are coefficients
        // in t.
        if (s.p.bezier.m_plain != 0)
            YKernels::CurveQuadraticFillFloat(Direct(s), out, a, b, n);
        else
            YKernels::CurveSqrtQuadraticFillFloat(&s.p.bezier, out, a, b, n);
    }
    static void FillDouble(const YCurveSegment& s, double* out, double a, double b, int32_t n) noexcept
    {
        if (s.p.bezier.m_plain != 0)
            YKernels::CurveQuadraticFillDouble(Direct(s), out, a, b, n);
        else
            YKernels::CurveSqrtQuadraticFillDouble(&s.p.bezier, out, a, b, n);
    }
    static void MapFloat(const YCurveSegment& s, float* out, const float* in, int32_t n) noexcept
    {
        if (s.p.bezier.m_plain != 0)
            YKernels::CurveQuadraticMapFloat(Direct(s), out, in, n);
        else
            YKernels::CurveSqrtQuadraticMapFloat(&s.p.bezier, out, in, n);
    }
    static void MapDouble(const YCurveSegment& s, double* out, const double* in, int32_t n) noexcept
    {
        if (s.p.bezier.m_plain != 0)
            YKernels::CurveQuadraticMapDouble(Direct(s), out, in, n);
        else
            YKernels::CurveSqrtQuadraticMapDouble(&s.p.bezier, out, in, n);
    }
};

// A cubic in absolute x with closed slopes; YCurveSegment::Cubic makes it from end values and end
// slopes.
struct YCubicSegment
{
    static double Evaluate(const YCurveSegment& s, double x) noexcept
    {
        const YCurveCubicParams& q = s.p.cubic;
        return ((q.m_c3 * x + q.m_c2) * x + q.m_c1) * x + q.m_c0;
    }
    static void FillFloat(const YCurveSegment& s, float* out, double a, double b, int32_t n) noexcept
    {
        YKernels::CurveCubicFillFloat(&s.p.cubic, out, a, b, n);
    }
    static void FillDouble(const YCurveSegment& s, double* out, double a, double b, int32_t n) noexcept
    {
        YKernels::CurveCubicFillDouble(&s.p.cubic, out, a, b, n);
    }
    static void MapFloat(const YCurveSegment& s, float* out, const float* in, int32_t n) noexcept
    {
        YKernels::CurveCubicMapFloat(&s.p.cubic, out, in, n);
    }
    static void MapDouble(const YCurveSegment& s, double* out, const double* in, int32_t n) noexcept
    {
        YKernels::CurveCubicMapDouble(&s.p.cubic, out, in, n);
    }
    static double SlopeLeft(const YCurveSegment& s, double x) noexcept
    {
        const YCurveCubicParams& q = s.p.cubic;
        // The derivative of the Horner form in Evaluate: 3 c3 x^2 + 2 c2 x + c1.
        return (3.0 * q.m_c3 * x + 2.0 * q.m_c2) * x + q.m_c1;
    }
    static double SlopeRight(const YCurveSegment& s, double x) noexcept { return SlopeLeft(s, x); }
};

// The periodic classes share one record (start x, level, span, two rates) and differ in formula and
// kernels; Kernels names the four kernel slots of a class.
template <class Kernels> struct YPeriodicBlocks
{
    // A shape inherits these block forms and adds its own Evaluate, so its formula there and the
    // kernels named by Kernels have to describe the same curve.
    static void FillFloat(const YCurveSegment& s, float* out, double a, double b, int32_t n) noexcept
    {
        Kernels::kFillFloat(&s.p.periodic, out, a, b, n);
    }
    static void FillDouble(const YCurveSegment& s, double* out, double a, double b, int32_t n) noexcept
    {
        Kernels::kFillDouble(&s.p.periodic, out, a, b, n);
    }
    static void MapFloat(const YCurveSegment& s, float* out, const float* in, int32_t n) noexcept
    {
        Kernels::kMapFloat(&s.p.periodic, out, in, n);
    }
    static void MapDouble(const YCurveSegment& s, double* out, const double* in, int32_t n) noexcept
    {
        Kernels::kMapDouble(&s.p.periodic, out, in, n);
    }
};

// Pastes Kind into the four kernel names, so a kind without all four kernels does not compile. The
// members are references, so calls go through the YKernels entries themselves and not through
// copies made here.
#define Y_PERIODIC_KERNELS(Name, Kind)                                                                                  \
    struct Name                                                                                                         \
    {                                                                                                                   \
        static constexpr auto& kFillFloat = YKernels::Curve##Kind##FillFloat;                                          \
        static constexpr auto& kFillDouble = YKernels::Curve##Kind##FillDouble;                                        \
        static constexpr auto& kMapFloat = YKernels::Curve##Kind##MapFloat;                                            \
        static constexpr auto& kMapDouble = YKernels::Curve##Kind##MapDouble;                                          \
    };

Y_PERIODIC_KERNELS(YStairKernels, Stair)
Y_PERIODIC_KERNELS(YPulseKernels, Pulse)
Y_PERIODIC_KERNELS(YToothKernels, Tooth)
Y_PERIODIC_KERNELS(YTriangleKernels, Triangle)
Y_PERIODIC_KERNELS(YSineKernels, Sine)

#undef Y_PERIODIC_KERNELS

// Periodic record fields by class: stairs {x0, y0, width, 1/width, step}; pulses {x0, A, B, half
// period, 1/half period}; saw, triangles {x0, base, height, k, k}; sines {x0, middle, amplitude, k, k}.
struct YStairsSegment : YPeriodicBlocks<YStairKernels>
{
    // Counts the whole stair widths passed since the start and climbs one step for each. With
    // start (0, 0), width 1 and step 2, x = 2.5 has passed 2 widths and gives 4.
    static double Evaluate(const YCurveSegment& s, double x) noexcept
    {
        const YCurvePeriodicParams& q = s.p.periodic;
        return q.m_level + Truncate((x - q.m_startX) / q.m_span) * q.m_rate2;
    }
    // Each stair is level; the jumps between stairs are not reported as slopes.
    static double SlopeLeft(const YCurveSegment&, double) noexcept { return 0.0; }
    static double SlopeRight(const YCurveSegment&, double) noexcept { return 0.0; }
};

struct YPulsesSegment : YPeriodicBlocks<YPulseKernels>
{
    // Here m_rate1 holds the half period, not a rate. Even halves, the first among them, stand at
    // m_level and odd ones at m_span. With a half period of 1, an offset of 2.5 falls in half 2
    // and gives m_level, 3.5 in half 3 and gives m_span.
    static double Evaluate(const YCurveSegment& s, double x) noexcept
    {
        const YCurvePeriodicParams& q = s.p.periodic;
        return (Truncate((x - q.m_startX) / q.m_rate1) & 1) != 0 ? q.m_span : q.m_level;
    }
    static double SlopeLeft(const YCurveSegment&, double) noexcept { return 0.0; }
    static double SlopeRight(const YCurveSegment&, double) noexcept { return 0.0; }
};

struct YSawSegment : YPeriodicBlocks<YToothKernels>, YNumericSlopes<YSawSegment>
{
    static double Evaluate(const YCurveSegment& s, double x) noexcept
    {
        const YCurvePeriodicParams& q = s.p.periodic;
        // Each tooth climbs from m_level towards m_level + m_span and drops back to m_level as the
        // phase reaches a whole number.
        return q.m_level + Frac((x - q.m_startX) * q.m_rate1) * q.m_span;
    }
};

struct YTrianglesSegment : YPeriodicBlocks<YTriangleKernels>, YNumericSlopes<YTrianglesSegment>
{
    static double Evaluate(const YCurveSegment& s, double x) noexcept
    {
        const YCurvePeriodicParams& q = s.p.periodic;
        // Folds the phase into a rise and a fall: a fraction of 0 gives 0, 0.25 gives 0.5, 0.5
        // gives the full height, and 0.75 gives 0.5 again.
        return q.m_level + (1.0 - std::fabs(2.0 * Frac((x - q.m_startX) * q.m_rate2) - 1.0)) * q.m_span;
    }
};

struct YSinesSegment : YPeriodicBlocks<YSineKernels>, YNumericSlopes<YSinesSegment>
{
    static double Evaluate(const YCurveSegment& s, double x) noexcept
    {
        const YCurvePeriodicParams& q = s.p.periodic;
        // The quarter-turn offset starts the wave at its trough, m_level - m_span, so that it
        // leaves from the base level as the triangles do.
        return q.m_level + std::sin((x - q.m_startX) * q.m_rate2 - kPi / 2.0) * q.m_span;
    }
};

// Common start of the factories: sets the table and the end, while the caller still has to fill
// the member of p that the table's functions read. Only the address of ops is kept, so the table
// has to outlive the segment.
YCurveSegment Make(const YCurveSegmentOps& ops, double end) noexcept
{
    YCurveSegment s;
    s.m_ops = &ops;
    s.SetEnd(end);
    return s;
}

// The smallest float at or above v (+infinity above the largest float). For every float x, x >= v
// exactly when x >= FloatCeiling(v), and x < v exactly when x < FloatCeiling(v).
float FloatCeiling(double v) noexcept
{
    // The conversion may round either way: 0.7 becomes 0.69999999 as a float, which is below the
    // double, so the next float up is needed, whereas 0.1 becomes a float slightly above 0.1 and
    // is returned at once. NaN is returned as it is.
    const float f = static_cast<float>(v);
    if (!(static_cast<double>(f) < v))
        return f;
    // The next float up, as the library's nextafter towards +infinity gives it (f is below v, so
    // neither NaN nor +infinity): one unit of the pattern more above zero, one less below it, and
    // the smallest subnormal from a zero of either sign.
    const auto bits = std::bit_cast<uint32_t>(f);
    // Zero needs its own case because the pattern of -0.0 has the sign bit set, and stepping it
    // would not lead to a positive number.
    if ((bits & 0x7fffffffu) == 0)
        return std::numeric_limits<float>::denorm_min();
    return std::bit_cast<float>(f > 0.0f ? bits + 1u : bits - 1u);
}

YCurveSegment Periodic(const YCurveSegmentOps& ops, const YEnvelopePoint& p0, const YEnvelopePoint& p1, double level,
                       double span, double rate1, double rate2) noexcept
{
    YCurveSegment s = Make(ops, p1.x);
    YCurvePeriodicParams& q = s.p.periodic;
    // The kernels are handed only this record and not the segment, so the end is stored here as
    // well.
    q.m_endX = p1.x;
    q.m_startX = p0.x;
    q.m_level = level;
    q.m_span = span;
    q.m_rate1 = rate1;
    q.m_rate2 = rate2;
    return s;
}

// The saw's levels: rising teeth from y0 to y1, or falling ones from y1 to y0 for a negative curvature.
void SawLevels(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c, double& base, double& height) noexcept
{
    // With p0.y = 0, p1.y = 1 and c = -0.5 the base is 1 and the height -1, so the same rising
    // phase runs the value down from 1 to 0. A curvature of 0 counts as rising.
    if (c < -kTiny)
    {
        base = p1.y;
        height = p0.y - p1.y;
    }
    else
    {
        base = p0.y;
        height = p1.y - p0.y;
    }
}

} // namespace

namespace YCurveSegmentClass
{
// Segments keep the address of one of these tables, so they have static storage. Being built by a
// constexpr function, they are filled before code that runs at start-up can make a segment.
const YCurveSegmentOps kConstant = MakeOps<YConstantSegment>();
const YCurveSegmentOps kLinear = MakeOps<YLinearSegment>();
const YCurveSegmentOps kQuadratic = MakeOps<YQuadraticSegment>();
const YCurveSegmentOps kQuartic = MakeOps<YQuarticSegment>();
const YCurveSegmentOps kDoubleQuartic = MakeOps<YDoubleQuarticSegment>();
const YCurveSegmentOps kPower = MakeOps<YPowerSegment>();
const YCurveSegmentOps kDoublePower = MakeOps<YDoublePowerSegment>();
const YCurveSegmentOps kBezier = MakeOps<YBezierSegment>();
const YCurveSegmentOps kCubic = MakeOps<YCubicSegment>();
const YCurveSegmentOps kStairs = MakeOps<YStairsSegment>();
const YCurveSegmentOps kPulses = MakeOps<YPulsesSegment>();
const YCurveSegmentOps kSaw = MakeOps<YSawSegment>();
const YCurveSegmentOps kTriangles = MakeOps<YTrianglesSegment>();
const YCurveSegmentOps kSines = MakeOps<YSinesSegment>();
} // namespace YCurveSegmentClass

YCurveSegment YCurveSegment::Constant(double v, double end) noexcept
{
    YCurveSegment s = Make(YCurveSegmentClass::kConstant, end);
    s.p.constant = v;
    return s;
}

YCurveSegment YCurveSegment::Linear(const YEnvelopePoint& p0, const YEnvelopePoint& p1) noexcept
{
    YCurveSegment s = Make(YCurveSegmentClass::kLinear, p1.x);
    // The points must differ in x. From (2, 3) to (4, 7) k is 2 and the offset 3 - 2 * 2 = -1,
    // which gives 2 * 4 - 1 = 7 at the end.
    const double k = (p1.y - p0.y) / (p1.x - p0.x);
    s.p.linear.m_endX = p1.x;
    s.p.linear.m_offset = p0.y - k * p0.x;
    s.p.linear.m_slope = k;
    return s;
}

YCurveSegment YCurveSegment::Quadratic(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c) noexcept
{
    YCurveSegment s = Make(YCurveSegmentClass::kQuadratic, p1.x);
    YQuadraticSegment::Init(s, p0, p1, c);
    return s;
}

YCurveSegment YCurveSegment::Quartic(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c) noexcept
{
    YCurveSegment s = Make(YCurveSegmentClass::kQuartic, p1.x);
    YQuarticSegment::Init(s.p.quartic, p0.x, p0.y, p1.x, p1.y, c);
    return s;
}

YCurveSegment YCurveSegment::DoubleQuartic(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c) noexcept
{
    YCurveSegment s = Make(YCurveSegmentClass::kDoubleQuartic, p1.x);
    const double xm = (p0.x + p1.x) / 2.0;
    const double ym = (p0.y + p1.y) / 2.0;
    YCurveTwoSidedParams& q = s.p.doubleQuartic;
    // The halves take opposite curvatures, which makes the curve symmetric about the midpoint and
    // gives both the same slope there: for c > 0 each has 1 + 3 c times the slope of the chord.
    YQuarticSegment::Init(q.m_left, p0.x, p0.y, xm, ym, c);
    YQuarticSegment::Init(q.m_right, xm, ym, p1.x, p1.y, -c);
    q.m_split = xm;
    return s;
}

YCurveSegment YCurveSegment::Power(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c) noexcept
{
    YCurveSegment s = Make(YCurveSegmentClass::kPower, p1.x);
    YCurvePowerTwoSidedParams& q = s.p.doublePower;
    // The exponential keeps the exponent positive for any curvature: c = 0 gives 1, a straight
    // line, c = 1 about 20.1 and c = -1 about 0.05.
    YPowerSegment::Init(q.m_left, p0.x, p0.y, p1.x, p1.y, std::exp(3.0 * c));
    // The two-sided kernels take the whole record, so the right block is filled too, although the
    // infinite split sends finite positions to the left one.
    q.m_right = q.m_left;
    q.m_split = HUGE_VAL;
    return s;
}

YCurveSegment YCurveSegment::DoublePower(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c) noexcept
{
    YCurveSegment s = Make(YCurveSegmentClass::kDoublePower, p1.x);
    const double xm = (p0.x + p1.x) / 2.0;
    const double ym = (p0.y + p1.y) / 2.0;
    // Exponents that put the half-way value of each piece at (1 +- c) / 2 of its height.
    const double first = std::log(2.0) / std::max(std::log(1.0 / std::max(c / 2.0 + 0.5, 1e-10)), 1e-10);
    // With c = 0.5 the first exponent is ln 2 / ln(1 / 0.75) = 2.41 and the second ln 2 / ln 4 =
    // 0.5: the left piece passes 0.25 of its height at t = 0.75, the right one 0.75 at t = 0.25.
    // At c = 1 or -1 the inner limit avoids dividing by 0 and the outer one a zero logarithm.
    const double second = std::log(2.0) / std::max(std::log(1.0 / std::max(0.5 - c / 2.0, 1e-10)), 1e-10);
    YCurvePowerTwoSidedParams& q = s.p.doublePower;
    YPowerSegment::Init(q.m_left, p0.x, p0.y, xm, ym, first);
    YPowerSegment::Init(q.m_right, xm, ym, p1.x, p1.y, second);
    q.m_split = xm;
    return s;
}

// Places the Bezier control point in the box of the two points: -1 stands for the side of p0, 1
// for that of p1. From (0, 0) to (4, 2), cx = 0.5 and c = -1 put it at (3, 0). With both at 0 it
// is the midpoint and the curve is a straight line.
YCurveSegment YCurveSegment::Free(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double cx, double c) noexcept
{
    const double dx = p1.x - p0.x;
    const double dy = p1.y - p0.y;
    return Bezier(p0.x, p0.y, p0.x + (cx + 1.0) / 2.0 * dx, p0.y + (c + 1.0) / 2.0 * dy, p1.x, p1.y);
}

YCurveSegment YCurveSegment::Bezier(double x0, double y0, double xq, double yq, double x1, double y1) noexcept
{
    YCurveSegment s = Make(YCurveSegmentClass::kBezier, x1);
    BezierSegmentCoefficients(s.p.bezier, x0, y0, xq, yq, x1, y1);
    return s;
}

YCurveSegment YCurveSegment::Cubic(double xa, double ya, double sa, double xb, double yb, double sb) noexcept
{
    YCurveSegment s = Make(YCurveSegmentClass::kCubic, xb);
    double coefficients[4];
    CubicSegmentCoefficients(coefficients, xa, ya, sa, xb, yb, sb);
    // The coefficients arrive with the highest power first.
    s.p.cubic.m_c3 = coefficients[0];
    s.p.cubic.m_c2 = coefficients[1];
    s.p.cubic.m_c1 = coefficients[2];
    s.p.cubic.m_c0 = coefficients[3];
    return s;
}

// The square drops the sign of the curvature, which the callers read separately for direction. c =
// 0.25 gives 4 periods and c = 1 gives 64; c = 0.1 gives 0.64, or 1 when whole periods are asked
// for. The lower limit of 0.5 keeps the rates of Triangles and Sines from turning negative.
double YCurveSegment::PeriodCount(double c, bool integral) noexcept
{
    const double n = c * c * 64.0;
    return integral ? std::max(std::floor(n + 0.5), 1.0) : std::max(n, 0.5);
}

YCurveSegment YCurveSegment::Stairs(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c, bool integral) noexcept
{
    const double n = PeriodCount(c, integral);
    // A single stair, or less than one, is level at the start value, so a constant segment serves.
    if (n <= 1.0)
        return Constant(p0.y, p1.x);
    const double width = (p1.x - p0.x) / n;
    // Each stair rises by 1 / n of the height and the first lies at p0.y, so with whole periods
    // the last one stays one step short of p1.y until the end is reached.
    return Periodic(YCurveSegmentClass::kStairs, p0, p1, p0.y, width, 1.0 / width, (p1.y - p0.y) / n);
}

YCurveSegment YCurveSegment::Pulses(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c, bool integral) noexcept
{
    // A period has a high and a low half, so 4 periods over a width of 8 give halves of width 1.
    const double half = (p1.x - p0.x) / (2.0 * PeriodCount(c, integral));
    // A positive curvature starts at the level of p1, any other at that of p0. With whole periods
    // the last half is an odd one, so the segment closes on the opposite level.
    const double a = c > kTiny ? p1.y : p0.y;
    const double b = c > kTiny ? p0.y : p1.y;
    return Periodic(YCurveSegmentClass::kPulses, p0, p1, a, b, half, 1.0 / half);
}

YCurveSegment YCurveSegment::Saw(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c, bool integral) noexcept
{
    double base = 0.0;
    double height = 0.0;
    SawLevels(p0, p1, c, base, height);
    // Periods per unit of x; both rate fields receive it, though Evaluate reads only the first.
    const double k = PeriodCount(c, integral) / (p1.x - p0.x);
    return Periodic(YCurveSegmentClass::kSaw, p0, p1, base, height, k, k);
}

YCurveSegment YCurveSegment::Triangles(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c, bool integral) noexcept
{
    double base = 0.0;
    double height = 0.0;
    SawLevels(p0, p1, c, base, height);
    // Half a period is taken off so that whole counts end on a peak: 3 periods become 2.5, whose
    // phase 0.5 gives base + height. The curve thus runs from one point's level to the other's.
    const double k = (PeriodCount(c, integral) - 0.5) / (p1.x - p0.x);
    return Periodic(YCurveSegmentClass::kTriangles, p0, p1, base, height, k, k);
}

YCurveSegment YCurveSegment::Sines(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c, bool integral) noexcept
{
    double base = 0.0;
    double height = 0.0;
    SawLevels(p0, p1, c, base, height);
    // The same half period in radians: the phase grows by 2 pi n - pi over the segment, from the
    // trough at the start to a crest at the end. The level passed on is the middle, because the
    // sine swings to both sides of it.
    const double k = (2.0 * kPi * PeriodCount(c, integral) - kPi) / (p1.x - p0.x);
    return Periodic(YCurveSegmentClass::kSines, p0, p1, base + height / 2.0, height / 2.0, k, k);
}

double CubicSegmentCoefficients(double* out, double xa, double ya, double sa, double xb, double yb, double sb) noexcept
{
    // Hermite piece H (x - xa)^3 + I (x - xa)^2 + sa (x - xa) + ya, expanded in powers of x.
    const double h = xb - xa;
    // i and c3 are fixed by the value and slope wanted at xb; xa and xb must differ. From (0, 0)
    // to (1, 1) with both slopes 0, i is 3 and c3 is -2, the curve 3 x^2 - 2 x^3.
    const double i = (3.0 * (yb - ya) - (2.0 * sa + sb) * h) / (h * h);
    const double c3 = (yb - ya - (h * h * i + h * sa)) / (h * h * h);
    out[0] = c3;
    out[1] = i - 3.0 * c3 * xa;
    out[2] = 3.0 * c3 * xa * xa - 2.0 * xa * i + sa;
    out[3] = i * xa * xa + ya - (xa * xa * c3 + sa) * xa;
    // The start x is handed back unchanged; YCurveSegment::Cubic has no use for it.
    return xa;
}

void BezierSegmentCoefficients(YBezierCoefficients& out, double x0, double y0, double xq, double yq, double x1,
                               double y1) noexcept
{
    // y(t) = ay t^2 + by t + y0 and x(t) = ax t^2 + 2 (xq - x0) t + x0 for t in 0..1.
    const double ay = y0 - 2.0 * yq + y1;
    const double by = 2.0 * (yq - y0);
    const double ax = x0 - 2.0 * xq + x1;
    // Clears the whole record first, as the plain branch returns without setting the root fields.
    out = YBezierCoefficients{};
    // The root form divides by ax, so a control point midway in x, where ax is 0 or nearly so,
    // needs the direct polynomial.
    if (std::fabs(ax) < kTiny)
    {
        // x is linear in t: t = (x - x0) / dx, and y a polynomial in x.
        const double kk = 1.0 / (x1 - x0);
        const double kk2 = kk * kk;
        out.m_a2 = kk2 * ay;
        out.m_a1 = kk * by - 2.0 * x0 * kk2 * ay;
        out.m_a0 = y0 - (kk * by - x0 * kk2 * ay) * x0;
        out.m_plain = 1;
        return;
    }
    // The root of x(t) = x with the + sign: t = sqrt(ax x + xq^2 - x0 x1) / ax - (xq - x0) / ax.
    out.m_a2 = ay;
    // The + root is the one that gives t = 0 at x0 and t = 1 at x1, provided xq lies between them.
    // For x0 = 0, xq = 3, x1 = 4, ax is -2: at x = 4 the radicand is 9 - 8 = 1 and t = 1 * -0.5 +
    // 1.5 = 1, and at x = 0 it is 9 and t = 3 * -0.5 + 1.5 = 0.
    out.m_a1 = by;
    out.m_a0 = y0;
    out.m_plain = 0;
    out.m_rootOffset = -(xq - x0) / ax;
    out.m_radicandOffset = xq * xq - x0 * x1;
    out.m_radicandSlope = ax;
    out.m_rootScale = 1.0 / ax;
}

// Changes its arguments in place: block comes in with coefficients for the unit square and leaves
// scaled to the two points, which are then moved so that p0.x is 0. A second call on the same
// block would scale it again.
void QuarticHalfCoefficients(YQuarticCoefficients& block, YEnvelopePoint& p0, YEnvelopePoint& p1) noexcept
{
    const double dy = p1.y - p0.y;
    const double kk = 1.0 / std::max(p1.x - p0.x, 0.00001);
    block.m_shift = -p0.x;
    // A term of degree n is divided by the width n times: over a width of 2 and a height of 4, a
    // unit m_q1 of 1 becomes 2 and a unit m_q2 of 1 becomes 1.
    block.m_q1 *= dy * kk;
    block.m_q2 *= dy * kk * kk;
    block.m_q3 *= dy * kk * kk * kk;
    block.m_q4 *= dy * kk * kk * kk * kk;
    block.m_q0 = p0.y + dy * block.m_q0;
    // Must come after the shift and the scale, which need the old p0.x, and before p0.x is
    // cleared; p1.x is left holding the width.
    p1.x -= p0.x;
    p0.x = 0.0;
}

// Sets both forms of the end together, so that a float position compared with m_endCeiling gets
// the same answer as its double value compared with m_end. The coefficients stay as they are:
// moving the end does not stretch the curve.
void YCurveSegment::SetEnd(double end) noexcept
{
    m_end = end;
    m_endCeiling = FloatCeiling(end);
}
