#pragma once

#include "generators/envelopes/YEnvelopePoint.h"
#include "kernels/curves/YCurveSegmentParams.h"

#include <cstdint>

class YCurveSegment;

/// The operation table of one segment class: the value at one x, the four block forms (ramps and
/// maps, in float and double) and the two one-sided slopes.
struct YCurveSegmentOps
{
    double (*evaluate)(const YCurveSegment& s, double x) noexcept;
    void (*fillFloat)(const YCurveSegment& s, float* out, double start, double step, int32_t count) noexcept;
    void (*fillDouble)(const YCurveSegment& s, double* out, double start, double step, int32_t count) noexcept;
    void (*mapFloat)(const YCurveSegment& s, float* out, const float* in, int32_t count) noexcept;
    void (*mapDouble)(const YCurveSegment& s, double* out, const double* in, int32_t count) noexcept;
    double (*slopeLeft)(const YCurveSegment& s, double x) noexcept;
    double (*slopeRight)(const YCurveSegment& s, double x) noexcept;
};

/// The parameter block of a Bezier segment as the editors' previews fill it (the kernels' record).
using YBezierCoefficients = YCurveSqrtQuadraticParams;
/// The parameter block of one quartic piece (the kernels' record).
using YQuarticCoefficients = YCurveOffsetPolyParams;

/// One piece of a built envelope curve: a shape valid up to its end x. A fixed-size plain record (the
/// class's operation table, the end x with its float ceiling and up to thirteen parameters) that stays valid under a byte
/// copy, so curves copy and shift segments freely. Segments own nothing.
///
/// The factories make one segment of each class from the two end points P0 = (x0, y0), which carries
/// the point type, and P1 = (x1, y1); the end x is x1 unless said otherwise. The block forms run the
/// curve segment kernels of YKernels and compute the formula of Evaluate within float rounding; they
/// never look at the end x. Evaluation and the block forms: audio thread; never allocate, never wait.
class YCurveSegment
{
public:
    /// A constant segment of value v ending at end.
    static YCurveSegment Constant(double v, double end) noexcept;
    /// The straight line from p0 to p1: k = dy / dx, d = y0 - k x0.
    static YCurveSegment Linear(const YEnvelopePoint& p0, const YEnvelopePoint& p1) noexcept;
    /// "Mode 1": a parabola from p0 to p1 whose start slope is (1 - c) times the mean slope.
    static YCurveSegment Quadratic(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c) noexcept;
    /// "Mode 2": y0 + dy f(t) with f(t) = c t^4 + (1 - c) t for c > 0, its point mirror for c <= 0.
    static YCurveSegment Quartic(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c) noexcept;
    /// "Double 1": "Mode 2" with c up to the midpoint M of p0 and p1, with -c from M on.
    static YCurveSegment DoubleQuartic(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c) noexcept;
    /// "Mode 3": y0 + dy (1 - max(0, 1 - t^p)^(1/p)) with t = (x - x0) / dx and p = exp(3c).
    static YCurveSegment Power(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c) noexcept;
    /// "Double 2": two power pieces meeting at the midpoint; straight for c = 0, a step at the midpoint
    /// toward c = 1.
    static YCurveSegment DoublePower(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c) noexcept;
    /// "Free 1": the quadratic Bezier curve with the control point (x0 + (cx + 1) / 2 dx, y0 + (c + 1) / 2 dy).
    static YCurveSegment Free(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double cx, double c) noexcept;
    /// The quadratic Bezier curve from (x0, y0) over the control point (xq, yq) to (x1, y1), ending at x1.
    static YCurveSegment Bezier(double x0, double y0, double xq, double yq, double x1, double y1) noexcept;
    /// The cubic Hermite piece from (xa, ya) with slope sa to (xb, yb) with slope sb, ending at xb.
    static YCurveSegment Cubic(double xa, double ya, double sa, double xb, double yb, double sb) noexcept;
    /// The count of stairs, pulses, teeth, triangles or waves of curvature c: n = 64 c^2, whole
    /// (at least 1) with integral, else at least 0.5.
    static double PeriodCount(double c, bool integral) noexcept;
    /// "Stairs": N steps of height dy / N starting at y0 (a constant y0 for N <= 1); never reaches y1.
    static YCurveSegment Stairs(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c, bool integral) noexcept;
    /// "Pulses": half periods dx / (2N) alternating between y1 and y0 (y0 first when c <= 1e-10).
    static YCurveSegment Pulses(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c, bool integral) noexcept;
    /// "Saw": N rising teeth from y0 to y1, or falling teeth from y1 to y0 when c < -1e-10.
    static YCurveSegment Saw(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c, bool integral) noexcept;
    /// "Triangles": N - 0.5 triangles, levels as the saw's.
    static YCurveSegment Triangles(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c, bool integral) noexcept;
    /// "Sines": N - 0.5 periods of a cosine wave from the saw's base level to its far level.
    static YCurveSegment Sines(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c, bool integral) noexcept;

    /// Value at x.
    double Evaluate(double x) const noexcept { return m_ops->evaluate(*this, x); }
    /// out[i] = value at start + i step.
    void FillFloat(float* out, double start, double step, int32_t count) const noexcept
    {
        m_ops->fillFloat(*this, out, start, step, count);
    }
    void FillDouble(double* out, double start, double step, int32_t count) const noexcept
    {
        m_ops->fillDouble(*this, out, start, step, count);
    }
    /// out[i] = value at in[i] (out may be in).
    void MapFloat(float* out, const float* in, int32_t count) const noexcept { m_ops->mapFloat(*this, out, in, count); }
    void MapDouble(double* out, const double* in, int32_t count) const noexcept
    {
        m_ops->mapDouble(*this, out, in, count);
    }
    /// Slope just left of x (closed form, or (f(x) - f(x - 1e-10)) 1e10).
    double SlopeLeft(double x) const noexcept { return m_ops->slopeLeft(*this, x); }
    /// Slope just right of x (closed form, or (f(x + 1e-10) - f(x)) 1e10).
    double SlopeRight(double x) const noexcept { return m_ops->slopeRight(*this, x); }

    /// The segment's operation table, which tells its class.
    const YCurveSegmentOps* Ops() const noexcept { return m_ops; }

    /// The segment serves x below its end.
    double End() const noexcept { return m_end; }
    /// The smallest float at or above the end (+infinity above the largest float): a float x lies
    /// below the end exactly when x < EndCeiling(), so runs of float inputs are told by float tests.
    float EndCeiling() const noexcept { return m_endCeiling; }
    /// Moves the end, and its ceiling with it.
    void SetEnd(double end) noexcept;

    /// The class's operation table.
    const YCurveSegmentOps* m_ops = nullptr;
    /// The class's parameters, read by its kernels.
    union Parameters
    {
        double constant;
        YCurveLinearParams linear;
        YCurveQuadraticParams quadratic;
        YCurveOffsetPolyParams quartic;
        YCurveTwoSidedParams doubleQuartic;
        YCurvePowerTwoSidedParams doublePower;
        YCurveSqrtQuadraticParams bezier;
        YCurveCubicParams cubic;
        YCurvePeriodicParams periodic;
    } p{};

private:
    double m_end = 0.0;
    float m_endCeiling = 0.0f;
};

/// The operation tables of the segment classes, by which callers and tests tell a segment's class.
namespace YCurveSegmentClass
{
extern const YCurveSegmentOps kConstant;
extern const YCurveSegmentOps kLinear;
extern const YCurveSegmentOps kQuadratic;
extern const YCurveSegmentOps kQuartic;
extern const YCurveSegmentOps kDoubleQuartic;
extern const YCurveSegmentOps kPower;
extern const YCurveSegmentOps kDoublePower;
extern const YCurveSegmentOps kBezier;
extern const YCurveSegmentOps kCubic;
extern const YCurveSegmentOps kStairs;
extern const YCurveSegmentOps kPulses;
extern const YCurveSegmentOps kSaw;
extern const YCurveSegmentOps kTriangles;
extern const YCurveSegmentOps kSines;
} // namespace YCurveSegmentClass

/// The cubic Hermite coefficients of YCurveSegment::Cubic: f(x) = ((A x + B) x + C) x + D from (xa, ya)
/// with slope sa to (xb, yb) with slope sb, written to out[0..3]; returns xa. For previews and renders.
double CubicSegmentCoefficients(double* out, double xa, double ya, double sa, double xb, double yb, double sb) noexcept;

/// The Bezier parameter block from a start point, a control point and an end point, as
/// YCurveSegment::Bezier builds it. For the envelope editor's previews.
void BezierSegmentCoefficients(YBezierCoefficients& out, double x0, double y0, double xq, double yq, double x1,
                               double y1) noexcept;

/// Fits a quartic block normalised to t in 0..1 and height 1 (q4..q1 the coefficients of t^4..t, q0 the
/// constant) onto the span from p0 to p1: shift -x0, q_m times dy kk^m with kk = 1 / max(x1 - x0, 1e-5),
/// q0 := y0 + dy q0; then rewrites the points as p0 = (0, y0) and p1 = (x1 - x0, y1).
void QuarticHalfCoefficients(YQuarticCoefficients& block, YEnvelopePoint& p0, YEnvelopePoint& p1) noexcept;
