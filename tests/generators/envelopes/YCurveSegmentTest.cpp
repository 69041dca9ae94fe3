#include "generators/envelopes/YCurveSegment.h"

#include "tests/generators/envelopes/YHermiteReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr double kPi = 3.14159265358979323846;

YEnvelopePoint P(double x, double y)
{
    return YEnvelopePoint(x, y);
}

double Frac(double v)
{
    return v - std::floor(v);
}

// The quadratic Bezier curve through p0, q, p1 at x, found by bisection of x(t) (x(t) rises in t
// when q lies between the ends): independent of the segment's closed-form root.
double BezierAt(double x0, double y0, double xq, double yq, double x1, double y1, double x)
{
    double lo = 0.0;
    double hi = 1.0;
    for (int i = 0; i < 200; ++i)
    {
        const double t = (lo + hi) / 2.0;
        const double xt = (1 - t) * (1 - t) * x0 + 2 * t * (1 - t) * xq + t * t * x1;
        (xt < x ? lo : hi) = t;
    }
    const double t = (lo + hi) / 2.0;
    return (1 - t) * (1 - t) * y0 + 2 * t * (1 - t) * yq + t * t * y1;
}

// "Mode 2" on t in 0..1 with height 1.
double QuarticShape(double t, double c)
{
    return c > 0 ? c * std::pow(t, 4) + (1 - c) * t : c * std::pow(t, 4) - 4 * c * std::pow(t, 3) + 6 * c * t * t + (1 - 3 * c) * t;
}

double PowerShape(double t, double p)
{
    return 1 - std::pow(std::max(0.0, 1 - std::pow(t, p)), 1 / p);
}

struct ShapeCase
{
    std::string name;
    YCurveSegment segment;
    const YCurveSegmentOps* cls;
    double x;
    double expected;
};

// Every class at worked points: the expected values come from the shapes' definitions (in t, in
// counts of teeth and steps), not from the segments' coefficients.
std::vector<ShapeCase> ShapeCases()
{
    using namespace YCurveSegmentClass;
    const YEnvelopePoint a = P(0.0, 0.0);
    const YEnvelopePoint b = P(1.0, 1.0);
    const YEnvelopePoint c0 = P(2.0, 1.0);
    const YEnvelopePoint c1 = P(4.0, -3.0); // dx 2, dy -4
    const double pHalf = std::exp(1.5);
    const double p1 = std::log(2.0) / std::log(1.0 / 0.7); // "Double 2" with c = 0.4
    const double p2 = std::log(2.0) / std::log(1.0 / 0.3);
    std::vector<ShapeCase> cases = {
        {"constant", YCurveSegment::Constant(0.3, 1.0), &kConstant, 0.7, 0.3},
        {"linear", YCurveSegment::Linear(c0, c1), &kLinear, 2.5, 0.0},
        {"Mode 1 c 0.5", YCurveSegment::Quadratic(a, b, 0.5), &kQuadratic, 0.5, 0.375},
        {"Mode 1 c -1", YCurveSegment::Quadratic(c0, c1, -1.0), &kQuadratic, 3.0, 1.0 - 4.0 * (1.0 - 0.25)},
        {"Mode 2 c 1", YCurveSegment::Quartic(a, b, 1.0), &kQuartic, 0.5, 0.0625},
        {"Mode 2 c -1", YCurveSegment::Quartic(a, b, -1.0), &kQuartic, 0.5, 1.0 - 0.0625},
        {"Mode 2 c 0.5", YCurveSegment::Quartic(c0, c1, 0.5), &kQuartic, 2.5, 1.0 - 4.0 * QuarticShape(0.25, 0.5)},
        {"Mode 2 c -0.3", YCurveSegment::Quartic(c0, c1, -0.3), &kQuartic, 3.5, 1.0 - 4.0 * QuarticShape(0.75, -0.3)},
        {"Double 1 first half", YCurveSegment::DoubleQuartic(a, b, 0.6), &kDoubleQuartic, 0.2, 0.5 * QuarticShape(0.4, 0.6)},
        {"Double 1 second half", YCurveSegment::DoubleQuartic(a, b, 0.6), &kDoubleQuartic, 0.8,
         0.5 + 0.5 * QuarticShape(0.6, -0.6)},
        {"Mode 3 c 0", YCurveSegment::Power(c0, c1, 0.0), &kPower, 3.0, -1.0},
        {"Mode 3 c 0.5", YCurveSegment::Power(a, b, 0.5), &kPower, 0.3, PowerShape(0.3, pHalf)},
        {"Mode 3 c -0.5", YCurveSegment::Power(c0, c1, -0.5), &kPower, 2.6, 1.0 - 4.0 * PowerShape(0.3, 1.0 / pHalf)},
        {"Double 2 first half", YCurveSegment::DoublePower(a, b, 0.4), &kDoublePower, 0.3, 0.5 * PowerShape(0.6, p1)},
        {"Double 2 second half", YCurveSegment::DoublePower(a, b, 0.4), &kDoublePower, 0.7,
         0.5 + 0.5 * PowerShape(0.4, p2)},
        {"Double 2 c 0", YCurveSegment::DoublePower(c0, c1, 0.0), &kDoublePower, 3.5, -2.0},
        {"Free 1 cx 0", YCurveSegment::Free(a, b, 0.0, 0.5), &kBezier, 0.3, BezierAt(0, 0, 0.5, 0.75, 1, 1, 0.3)},
        {"Free 1 cx 1", YCurveSegment::Free(a, b, 1.0, 0.5), &kBezier, 0.3, BezierAt(0, 0, 1.0, 0.75, 1, 1, 0.3)},
        {"Free 1 cx -0.6 c -0.8", YCurveSegment::Free(c0, c1, -0.6, -0.8), &kBezier, 3.1,
         BezierAt(2, 1, 2.4, 0.6, 4, -3, 3.1)},
        {"cubic", YCurveSegment::Cubic(1.0, 2.0, 0.5, 3.0, -1.0, -2.0), &kCubic, 1.7, HermiteAt(1, 2, 0.5, 3, -1, -2, 1.7)},
        // c = 0.25 is n = 4: four steps of 1/4 starting at y0, never reaching y1.
        {"Stairs second step", YCurveSegment::Stairs(a, b, 0.25, true), &kStairs, 0.3, 0.25},
        {"Stairs last step", YCurveSegment::Stairs(a, b, 0.25, true), &kStairs, 0.99, 0.75},
        {"Stairs on a step edge", YCurveSegment::Stairs(a, b, 0.25, true), &kStairs, 0.5, 0.5},
        {"Stairs falling", YCurveSegment::Stairs(c0, c1, 0.25, true), &kStairs, 2.6, 0.0},
        {"Stairs n 0.64 is flat", YCurveSegment::Stairs(a, b, 0.1, true), &kConstant, 0.9, 0.0},
        // Pulses: c > 0 starts at y1; half period dx / 2N.
        {"Pulses first", YCurveSegment::Pulses(a, b, 0.25, true), &kPulses, 0.05, 1.0},
        {"Pulses second", YCurveSegment::Pulses(a, b, 0.25, true), &kPulses, 0.2, 0.0},
        {"Pulses c 0 whole", YCurveSegment::Pulses(a, b, 0.0, false), &kPulses, 0.9, 0.0},
        {"Pulses c 0 integral first half", YCurveSegment::Pulses(a, b, 0.0, true), &kPulses, 0.4, 0.0},
        {"Pulses c 0 integral second half", YCurveSegment::Pulses(a, b, 0.0, true), &kPulses, 0.6, 1.0},
        {"Saw rising", YCurveSegment::Saw(a, b, 0.25, true), &kSaw, 0.3, Frac(0.3 * 4)},
        {"Saw falling", YCurveSegment::Saw(c0, c1, -0.25, true), &kSaw, 2.3, -3.0 + Frac(0.3 * 2) * 4.0},
        {"Triangles", YCurveSegment::Triangles(a, b, 0.25, true), &kTriangles, 0.1, 1 - std::fabs(2 * Frac(0.35) - 1)},
        {"Triangles end at the far level", YCurveSegment::Triangles(a, b, 0.25, true), &kTriangles, 1.0, 1.0},
        {"Sines start", YCurveSegment::Sines(a, b, 0.25, true), &kSines, 0.0, 0.0},
        {"Sines end after 3.5 periods", YCurveSegment::Sines(a, b, 0.25, true), &kSines, 1.0, 1.0},
        {"Sines inside", YCurveSegment::Sines(a, b, 0.25, true), &kSines, 0.1, 0.5 - 0.5 * std::cos(0.1 * 7 * kPi)},
        {"Sines falling", YCurveSegment::Sines(c0, c1, -0.25, true), &kSines, 2.2,
         -1.0 + 2.0 * std::sin(0.2 * 3.5 * kPi - kPi / 2)},
    };
    return cases;
}

} // namespace

TEST(YCurveSegmentTest, EveryShapeAtWorkedPoints)
{
    for (const ShapeCase& c : ShapeCases())
    {
        EXPECT_EQ(c.segment.Ops(), c.cls) << c.name;
        EXPECT_NEAR(c.segment.Evaluate(c.x), c.expected, 1e-12) << c.name;
    }
    // Segments end at the second point.
    EXPECT_EQ(YCurveSegment::Saw(P(0.5, 0), P(1.5, 1), 0.3, false).End(), 1.5);
    EXPECT_EQ(YCurveSegment::Cubic(0, 0, 0, 2.5, 1, 0).End(), 2.5);
}

TEST(YCurveSegmentTest, PeriodCountsFollowTheCurvature)
{
    EXPECT_EQ(YCurveSegment::PeriodCount(0.25, true), 4.0);
    EXPECT_EQ(YCurveSegment::PeriodCount(0.1, true), 1.0);
    EXPECT_EQ(YCurveSegment::PeriodCount(0.0, true), 1.0);
    EXPECT_EQ(YCurveSegment::PeriodCount(0.0, false), 0.5);
    EXPECT_DOUBLE_EQ(YCurveSegment::PeriodCount(0.2, false), 2.56);
    EXPECT_EQ(YCurveSegment::PeriodCount(-0.2, true), 3.0);
}

// The block forms run the kernels: over the inside of every segment they give Evaluate's values,
// exactly enough for doubles and within float rounding for floats. The probes keep clear of the
// edges of steps, pulses and teeth, where float positions may fall on either side.
TEST(YCurveSegmentTest, BlockFormsGiveThePointValues)
{
    for (const ShapeCase& c : ShapeCases())
    {
        const YCurveSegment& s = c.segment;
        // The cases span 0..1, 2..4 (ending at 4) or, for the cubic, 1..3.
        const double x0 = s.End() == 4.0 ? 2.0 : (s.End() == 3.0 ? 1.0 : 0.0);
        const double x1 = s.End();
        const double start = x0;
        const int32_t n = 64;
        const double step = (x1 - start) / n;
        const double first = start + step / 2;
        std::vector<double> xs(n);
        std::vector<float> xf(n);
        for (int32_t i = 0; i < n; ++i)
        {
            xs[i] = first + i * step;
            xf[i] = static_cast<float>(xs[i]);
        }
        std::vector<double> fillDouble(n), mapDouble(n);
        std::vector<float> fillFloat(n), mapFloat(n);
        s.FillDouble(fillDouble.data(), first, step, n);
        s.MapDouble(mapDouble.data(), xs.data(), n);
        s.FillFloat(fillFloat.data(), first, step, n);
        s.MapFloat(mapFloat.data(), xf.data(), n);
        for (int32_t i = 0; i < n; ++i)
        {
            const double expected = s.Evaluate(xs[i]);
            const double expectedAtFloat = s.Evaluate(xf[i]);
            EXPECT_NEAR(fillDouble[i], expected, 1e-12) << c.name << " fill double " << i;
            EXPECT_NEAR(mapDouble[i], expected, 1e-12) << c.name << " map double " << i;
            // Kernels that compute in single precision lose a few float steps of the argument (up to 4
            // here, times a slope up to 11) and of the value.
            const double floatBound = 6e-6 * std::max(1.0, std::fabs(expected));
            EXPECT_NEAR(fillFloat[i], expected, floatBound) << c.name << " fill float " << i;
            EXPECT_NEAR(mapFloat[i], expectedAtFloat, floatBound) << c.name << " map float " << i;
        }
    }
}

TEST(YCurveSegmentTest, TwoPartRampsSplitAtTheMiddle)
{
    // A ramp that starts below the split and one that starts beyond it.
    for (const YCurveSegment& s : {YCurveSegment::DoubleQuartic(P(0, 0), P(1, 1), 0.8),
                                   YCurveSegment::DoublePower(P(0, 0), P(1, 1), 0.8)})
    {
        for (double start : {0.0, 0.5, 0.61})
        {
            float out[9];
            s.FillFloat(out, start, 0.0625, 9);
            for (int i = 0; i < 9; ++i)
                EXPECT_NEAR(out[i], s.Evaluate(start + i * 0.0625), 2e-6) << start << " " << i;
        }
    }
}

TEST(YCurveSegmentTest, SlopesAreTheDerivatives)
{
    struct SlopeCase
    {
        const char* name;
        YCurveSegment segment;
        double x;
        double expected;
    };
    const SlopeCase cases[] = {
        {"constant", YCurveSegment::Constant(2.0, 1.0), 0.5, 0.0},
        {"linear", YCurveSegment::Linear(P(0, 1), P(2, 0)), 1.0, -0.5},
        // a (x - x0)^2 + s (x - x0) + y0 with s = 0.5, a = 0.5: slope 2 a x + s.
        {"Mode 1", YCurveSegment::Quadratic(P(0, 0), P(1, 1), 0.5), 0.5, 1.0},
        // y = t^4: 4 t^3.
        {"Mode 2", YCurveSegment::Quartic(P(0, 0), P(1, 1), 1.0), 0.5, 0.5},
        {"cubic start", YCurveSegment::Cubic(1, 2, 0.5, 3, -1, -2), 1.0, 0.5},
        {"cubic end", YCurveSegment::Cubic(1, 2, 0.5, 3, -1, -2), 3.0, -2.0},
        {"Mode 3 straight", YCurveSegment::Power(P(0, 0), P(2, 1), 0.0), 1.0, 0.5},
        {"stairs", YCurveSegment::Stairs(P(0, 0), P(1, 1), 0.25, true), 0.3, 0.0},
    };
    for (const SlopeCase& c : cases)
    {
        EXPECT_NEAR(c.segment.SlopeLeft(c.x), c.expected, 1e-5) << c.name;
        EXPECT_NEAR(c.segment.SlopeRight(c.x), c.expected, 1e-5) << c.name;
    }
    // At a tooth edge the saw falls by the full height: the slope right of it is the teeth's rise, the
    // difference quotient left of it spans the fall.
    const YCurveSegment saw = YCurveSegment::Saw(P(0, 0), P(1, 1), 0.25, true);
    EXPECT_NEAR(saw.SlopeLeft(0.3), 4.0, 1e-3);
    EXPECT_NEAR(saw.SlopeRight(0.3), 4.0, 1e-3);
    EXPECT_NEAR(saw.SlopeRight(0.5), 4.0, 1e-3);
    EXPECT_NEAR(saw.SlopeLeft(0.5), -1e10, 1e7);
}

TEST(YCurveSegmentTest, EditorHelpersFillTheSegmentBlocks)
{
    double cubic[4];
    EXPECT_EQ(CubicSegmentCoefficients(cubic, 1, 2, 0.5, 3, -1, -2), 1.0);
    for (double x : {1.0, 1.4, 2.2, 3.0})
        EXPECT_NEAR(((cubic[0] * x + cubic[1]) * x + cubic[2]) * x + cubic[3], HermiteAt(1, 2, 0.5, 3, -1, -2, x), 1e-12);

    YBezierCoefficients bezier;
    BezierSegmentCoefficients(bezier, 0, 0, 1.0, 0.75, 1, 1);
    YCurveSegment s = YCurveSegment::Bezier(0, 0, 1.0, 0.75, 1, 1);
    EXPECT_EQ(bezier.m_plain, 0);
    EXPECT_EQ(bezier.m_radicandSlope, s.p.bezier.m_radicandSlope);
    EXPECT_NEAR(s.Evaluate(0.6), BezierAt(0, 0, 1.0, 0.75, 1, 1, 0.6), 1e-12);
    BezierSegmentCoefficients(bezier, 0, 0, 0.5, 0.75, 1, 1);
    EXPECT_EQ(bezier.m_plain, 1);

    // A normalised t^4 + t block fitted onto (2, 1)..(4, 5): 1 + 4 ((x - 2)/2)^4 + ... at u = x - 2.
    YQuarticCoefficients block{};
    block.m_q4 = 1.0;
    block.m_q1 = 1.0;
    block.m_q0 = 0.25;
    YEnvelopePoint p0 = P(2, 1);
    YEnvelopePoint p1 = P(4, 5);
    QuarticHalfCoefficients(block, p0, p1);
    EXPECT_EQ(block.m_shift, -2.0);
    EXPECT_DOUBLE_EQ(block.m_q4, 4.0 / 16.0);
    EXPECT_DOUBLE_EQ(block.m_q1, 2.0);
    EXPECT_DOUBLE_EQ(block.m_q0, 2.0);
    EXPECT_EQ(p0.x, 0.0);
    EXPECT_EQ(p0.y, 1.0);
    EXPECT_EQ(p1.x, 2.0);
    EXPECT_EQ(p1.y, 5.0);
}
