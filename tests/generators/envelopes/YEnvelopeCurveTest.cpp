#include "generators/envelopes/YEnvelopeCurve.h"

#include "foundation/core/YException.h"
#include "foundation/core/YLock.h"
#include "generators/envelopes/YEnvelope.h"
#include "tests/support/YAllocationCounter.h"

#include "tests/generators/envelopes/YHermiteReference.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

YEnvelopePoint& Add(YEnvelope& envelope, double x, double y, int32_t type = YEnvelopePoint::kMode2, double c = 0.0)
{
    YEnvelopePoint& p = envelope.AddPoint(YEnvelopePoint(x, y, c));
    p.type = type;
    return p;
}

// Three flat steps over 0..3 (0 below 1, 1 up to 2, 2 above), so that a value's output tells its segment.
void AddThreeFlatSteps(YEnvelope& envelope)
{
    envelope.SetRangeX(0.0, 3.0);
    Add(envelope, 0.0, 0.0);
    Add(envelope, 1.0, 0.0);
    Add(envelope, 1.0, 1.0);
    Add(envelope, 2.0, 1.0);
    Add(envelope, 2.0, 2.0);
    Add(envelope, 3.0, 2.0);
}

// A lock that records how it is taken and can refuse.
class YRecordingLock final : public YLock
{
public:
    bool Lock(bool wait, int32_t mode, bool) override
    {
        ++locks;
        lastWait = wait;
        lastMode = mode;
        if (refuse)
            return false;
        ++held;
        return true;
    }
    void Unlock(int32_t) override { --held; }

    bool refuse = false;
    int32_t locks = 0;
    int32_t held = 0;
    bool lastWait = false;
    int32_t lastMode = -1;
};

} // namespace

TEST(YEnvelopeCurveBuildTest, SmoothTwoAveragesTheChordsExceptAtValleys)
{
    // Slope 0.5 ((0 - 1) / 2 + 1) = 0.25 at the peak, 0 at the ends: (0, 0, 0) to (1, 1, 0.25).
    YEnvelope peak;
    peak.SetRangeX(0, 3);
    Add(peak, 0, 0, YEnvelopePoint::kSmooth2);
    Add(peak, 1, 1, YEnvelopePoint::kSmooth2);
    Add(peak, 3, 0, YEnvelopePoint::kSmooth2);
    EXPECT_NEAR(peak.Evaluate(0.5), 0.46875, 1e-12);
    EXPECT_NEAR(peak.Evaluate(2.0), HermiteAt(1, 1, 0.25, 3, 0, 0, 2.0), 1e-12);
    // The middle is a valley: slope 0, not the average -0.25, so the curve never dips below 0.
    YEnvelope valley;
    valley.SetRangeX(0, 3);
    Add(valley, 0, 1, YEnvelopePoint::kSmooth2);
    Add(valley, 1, 0, YEnvelopePoint::kSmooth2);
    Add(valley, 3, 1, YEnvelopePoint::kSmooth2);
    EXPECT_NEAR(valley.Evaluate(0.5), HermiteAt(0, 1, 0, 1, 0, 0, 0.5), 1e-12);
    YEnvelopeCurve curve;
    curve.Build(valley, true, false);
    for (double x = 0.0; x <= 3.0; x += 0.01)
        EXPECT_GE(curve.Evaluate(x), -1e-12) << x;
}

TEST(YEnvelopeCurveBuildTest, SmoothOneContinuesItsNeighboursSlopes)
{
    // Linear 0..1 rising by 1, then "Smooth 1" to (2, 1), then linear falling by 2 to (2.5, 0).
    YEnvelope envelope;
    envelope.SetRangeX(0, 3);
    Add(envelope, 0, 0);
    Add(envelope, 1, 1, YEnvelopePoint::kSmooth1);
    Add(envelope, 2, 1);
    Add(envelope, 2.5, 0);
    EXPECT_NEAR(envelope.Evaluate(1.4), HermiteAt(1, 1, 1.0, 2, 1, -2.0, 1.4), 1e-9);
    // Two "Smooth 1" pieces in a row meet with slope 0.
    envelope.Point(2).type = YEnvelopePoint::kSmooth1;
    EXPECT_NEAR(envelope.Evaluate(1.4), HermiteAt(1, 1, 1.0, 2, 1, 0.0, 1.4), 1e-9);
    // The last piece ends at the last point, whose flat continuation has slope 0.
    EXPECT_NEAR(envelope.Evaluate(2.2), HermiteAt(2, 1, 0.0, 2.5, 0, 0.0, 2.2), 1e-9);
}

TEST(YEnvelopeCurveBuildTest, EveryTypeBuildsItsShape)
{
    // Each type between (1, 0) and (3, 2) with c = 0.25 (cx 0.5): the curve's value is the segment's.
    struct TypeCase
    {
        int32_t type;
        YCurveSegment segment;
    };
    const YEnvelopePoint p(1, 0);
    const YEnvelopePoint q(3, 2);
    const TypeCase cases[] = {
        {YEnvelopePoint::kMode1, YCurveSegment::Quadratic(p, q, 0.25)},
        {YEnvelopePoint::kMode2, YCurveSegment::Quartic(p, q, 0.25)},
        {YEnvelopePoint::kMode3, YCurveSegment::Power(p, q, 0.25)},
        {YEnvelopePoint::kFree1, YCurveSegment::Free(p, q, 0.5, 0.25)},
        {YEnvelopePoint::kDouble1, YCurveSegment::DoubleQuartic(p, q, 0.25)},
        {YEnvelopePoint::kDouble2, YCurveSegment::DoublePower(p, q, 0.25)},
        {YEnvelopePoint::kStairs, YCurveSegment::Stairs(p, q, 0.25, true)},
        {YEnvelopePoint::kPulses, YCurveSegment::Pulses(p, q, 0.25, true)},
        {YEnvelopePoint::kSaw, YCurveSegment::Saw(p, q, 0.25, true)},
        {YEnvelopePoint::kTriangles, YCurveSegment::Triangles(p, q, 0.25, true)},
        {YEnvelopePoint::kSines, YCurveSegment::Sines(p, q, 0.25, true)},
    };
    for (const TypeCase& c : cases)
    {
        YEnvelope envelope;
        envelope.SetRangeX(0, 4);
        YEnvelopePoint& first = Add(envelope, 1, 0, c.type, 0.25);
        first.cx = 0.5;
        Add(envelope, 3, 2);
        YEnvelopeCurve curve;
        curve.Build(envelope, true, false);
        ASSERT_EQ(curve.SegmentCount(), 3) << c.type;
        EXPECT_EQ(curve.Segment(1).Ops(), c.segment.Ops()) << c.type;
        for (double x : {1.1, 1.7, 2.3, 2.95})
            EXPECT_EQ(curve.Evaluate(x), c.segment.Evaluate(x)) << c.type << " at " << x;
        EXPECT_EQ(curve.Evaluate(0.5), 0.0);
        EXPECT_EQ(curve.Evaluate(3.5), 2.0);
    }
    // No curvature: straight; equal values: constant; a type beyond the table throws.
    YEnvelope envelope;
    Add(envelope, 0, 0, YEnvelopePoint::kFree1);
    Add(envelope, 1, 0.5);
    YEnvelopeCurve curve;
    curve.Build(envelope, true, false);
    EXPECT_EQ(curve.Segment(1).Ops(), &YCurveSegmentClass::kLinear);
    envelope.Point(1).y = 0.0;
    envelope.BumpVersion();
    curve.Build(envelope, true, false);
    EXPECT_EQ(curve.Segment(1).Ops(), &YCurveSegmentClass::kConstant);
    envelope.Point(0).type = 13;
    envelope.BumpVersion();
    EXPECT_THROW(curve.Build(envelope, true, false), YException);
    EXPECT_EQ(curve.Evaluate(0.5), 0.0);
    envelope.Point(0).type = YEnvelopePoint::kMode2;
    EXPECT_TRUE(curve.Build(envelope, true, false)); // same version, yet rebuilt after the failure
}

TEST(YEnvelopeCurveBuildTest, SmoothingRangesFollowTheWidthsAndNeighbours)
{
    YEnvelope envelope;
    envelope.SetRangeX(0, 10);
    Add(envelope, 1, 0);
    YEnvelopePoint& middle = Add(envelope, 2, 1);
    Add(envelope, 5, 0);
    middle.SmoothX1 = 0.5;
    YEnvelopeCurve curve;
    curve.Build(envelope, true, false);
    double a = 0.0;
    double b = 0.0;
    // Proportional: the smaller half-distance is 0.5; LockSides: both sides 0.5 of it.
    curve.GetSmoothingRange(1, a, b);
    EXPECT_DOUBLE_EQ(a, 1.75);
    EXPECT_DOUBLE_EQ(b, 2.25);
    // Without Proportional each side reaches toward its own midpoint; without LockSides its own width.
    middle.flags &= static_cast<uint8_t>(~(YEnvelopePoint::kProportional | YEnvelopePoint::kLockSides));
    middle.SmoothX2 = 1.0;
    envelope.BumpVersion();
    curve.Build(envelope, true, false);
    curve.GetSmoothingRange(1, a, b);
    EXPECT_DOUBLE_EQ(a, 1.75);
    EXPECT_DOUBLE_EQ(b, 3.5);
    // At the ends the missing side mirrors the other.
    envelope.Point(0).flags &= static_cast<uint8_t>(~YEnvelopePoint::kProportional);
    envelope.Point(0).SmoothX1 = 1.0;
    envelope.BumpVersion();
    curve.Build(envelope, true, false);
    curve.GetSmoothingRange(0, a, b);
    EXPECT_DOUBLE_EQ(a, 0.5);
    EXPECT_DOUBLE_EQ(b, 1.5);
}

TEST(YEnvelopeCurveBuildTest, CornersAreRoundedByQuadraticOrCubicJoins)
{
    // (0, 0) - (1, 1) - (3, 1.5): width 1 at the middle point, proportional: a = 0.5, b = 1.5.
    YEnvelope envelope;
    envelope.SetRangeX(0, 3);
    Add(envelope, 0, 0);
    YEnvelopePoint& corner = Add(envelope, 1, 1);
    Add(envelope, 3, 1.5);
    corner.SmoothX1 = 1.0;
    const double ya = 0.5;
    const double yb = 1.0 + 0.5 * 0.25;
    // "Mode 1": the tangents cross at the point itself, x(t) is linear in t, y the Bezier curve.
    YEnvelopeCurve curve;
    curve.Build(envelope, true, false);
    ASSERT_EQ(curve.SegmentCount(), 5);
    EXPECT_EQ(curve.Segment(2).Ops(), &YCurveSegmentClass::kBezier);
    EXPECT_EQ(curve.Segment(1).End(), 0.5);
    EXPECT_EQ(curve.Segment(2).End(), 1.5);
    for (double x : {0.3, 0.5, 0.8, 1.0, 1.2, 1.5, 2.0})
    {
        double expected = x < 0.5 ? x : (x < 1.5 ? 0.0 : 1.0 + (x - 1.0) * 0.25);
        if (x >= 0.5 && x < 1.5)
        {
            const double t = x - 0.5;
            expected = (1 - t) * (1 - t) * ya + 2 * t * (1 - t) * 1.0 + t * t * yb;
        }
        EXPECT_NEAR(curve.Evaluate(x), expected, 1e-12) << x;
    }
    // "Mode 2": the cubic join from (a, ya, 1) to (b, yb, 0.25).
    corner.smoothingType = 1;
    envelope.BumpVersion();
    curve.Build(envelope, true, false);
    EXPECT_EQ(curve.Segment(2).Ops(), &YCurveSegmentClass::kCubic);
    EXPECT_NEAR(curve.Evaluate(0.9), HermiteAt(0.5, ya, 1.0, 1.5, yb, 0.25, 0.9), 1e-12);
    // Parallel tangents (a step between two flats) take the cubic join even in "Mode 1".
    YEnvelope step;
    step.SetRangeX(0, 3);
    Add(step, 0, 0);
    Add(step, 1, 0);
    Add(step, 1.0 + 1e-9, 1).SmoothX1 = 1.0;
    Add(step, 3, 1);
    step.Point(1).SmoothX1 = 0.0;
    curve.Build(step, true, false);
    bool cubic = false;
    for (int32_t i = 0; i < curve.SegmentCount(); ++i)
        cubic = cubic || curve.Segment(i).Ops() == &YCurveSegmentClass::kCubic;
    // The two points within 1e-8 are never smoothed: nothing is joined there.
    EXPECT_FALSE(cubic);
    // A single stair holds 0 up to x = 2, where the curve jumps to 1: parallel flat tangents.
    YEnvelope flats;
    flats.SetRangeX(0, 4);
    Add(flats, 0, 0);
    Add(flats, 1, 0, YEnvelopePoint::kStairs, 0.0);
    Add(flats, 2, 1).SmoothX1 = 1.0;
    Add(flats, 4, 1);
    curve.Build(flats, true, false);
    ASSERT_EQ(curve.SegmentCount(), 6);
    EXPECT_EQ(curve.Segment(3).Ops(), &YCurveSegmentClass::kCubic);
    EXPECT_NEAR(curve.Evaluate(2.0), HermiteAt(1.5, 0, 0, 2.5, 1, 0, 2.0), 1e-12);
    EXPECT_NEAR(curve.Evaluate(1.7), HermiteAt(1.5, 0, 0, 2.5, 1, 0, 1.7), 1e-12);
}

TEST(YEnvelopeCurveBuildTest, ZeroFromXIsWhereTheCurveStaysAtZero)
{
    YEnvelope envelope;
    envelope.SetRangeX(0, 5);
    Add(envelope, 0, 1);
    Add(envelope, 2, 0.5);
    Add(envelope, 3, 0);
    Add(envelope, 5, 0);
    YEnvelopeCurve curve;
    curve.Build(envelope, true, false);
    EXPECT_EQ(curve.ZeroFromX(), 3.0);
    // Smoothing the point at 3 (width 0.5 of half the distance 0.5) ends its join at 3.25.
    envelope.Point(2).SmoothX1 = 0.5;
    envelope.BumpVersion();
    curve.Build(envelope, true, false);
    EXPECT_EQ(curve.ZeroFromX(), 3.25);
    envelope.Point(3).y = 0.1;
    envelope.BumpVersion();
    curve.Build(envelope, true, false);
    EXPECT_EQ(curve.ZeroFromX(), YEnvelopeCurve::kFarEnd);
}

TEST(YEnvelopeCurveBuildTest, TheCacheMovesPublishedPointsWithoutTouchingTheLiveOnes)
{
    YEnvelope envelope;
    envelope.SetRangeX(0, 4);
    Add(envelope, 0, 0);
    Add(envelope, 1, 1);
    Add(envelope, 2, 0);
    envelope.RefreshPointCache();
    envelope.SetPointCacheActive(true);
    // Point 1 moved by its parameter to the left of point 0: the working copy is sorted.
    envelope.CachedPoint(1).x = -1.0;
    envelope.CachedPoint(1).y = 0.5;
    envelope.BumpVersion();
    YEnvelopeCurve curve;
    curve.Build(envelope, false, false);
    EXPECT_EQ(curve.Evaluate(-2.0), 0.5);
    EXPECT_NEAR(curve.Evaluate(1.0), 0.0 + 1.0 * 0.0, 1e-12); // straight (0, 0) to (2, 0)
    EXPECT_NEAR(curve.Evaluate(-0.5), 0.25, 1e-12);
    EXPECT_EQ(envelope.Point(1).x, 1.0);
    // Editors see the live points.
    curve.Build(envelope, true, true);
    EXPECT_NEAR(curve.Evaluate(0.5), 0.5, 1e-12);
}

TEST(YEnvelopeCurveBuildTest, BuildHoldsTheEnvelopesLockShared)
{
    YRecordingLock lock;
    YEnvelope envelope;
    envelope.SetLock(&lock);
    Add(envelope, 0, 0);
    Add(envelope, 1, 1);
    YEnvelopeCurve curve;
    EXPECT_TRUE(curve.Build(envelope, false, false));
    EXPECT_EQ(lock.locks, 1);
    EXPECT_TRUE(lock.lastWait);
    EXPECT_EQ(lock.lastMode, YLock::kShared);
    EXPECT_EQ(lock.held, 0);
    EXPECT_FALSE(curve.Build(envelope, false, false)); // the version check is under the lock too
    EXPECT_EQ(lock.locks, 2);
    // A lock that refuses stops the build before anything changes.
    lock.refuse = true;
    envelope.Point(1).y = 0.5;
    envelope.BumpVersion();
    try
    {
        curve.Build(envelope, false, false);
        ADD_FAILURE() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), YString("Could not acquire lock."));
    }
    EXPECT_EQ(curve.Evaluate(0.5), 0.5 * 1.0);
    EXPECT_EQ(curve.Evaluate(2.0), 1.0);
    // A throwing shape releases the lock through the guard.
    lock.refuse = false;
    envelope.Point(0).type = 99;
    EXPECT_THROW(curve.Build(envelope, false, true), YException);
    EXPECT_EQ(lock.held, 0);
}

TEST(YEnvelopeCurveBuildTest, BlockFormsWalkTheSegmentsAsPointEvaluationDoes)
{
    // Every type, smoothing joins of both kinds and splines in one curve.
    YEnvelope envelope;
    envelope.SetRangeX(0, 14);
    const int32_t types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int32_t i = 0; i < 13; ++i)
    {
        YEnvelopePoint& p = Add(envelope, i, (i % 3) * 0.4 + 0.1 * i, types[i], i % 2 == 0 ? 0.3 : -0.4);
        p.cx = 0.6;
        p.SmoothX1 = i % 4 == 1 ? 0.6 : 0.0;
        p.smoothingType = i % 8 == 5 ? 1 : 0;
    }
    Add(envelope, 13.5, 0.2);
    YEnvelopeCurve curve;
    curve.Build(envelope, true, false);
    std::vector<float> in;
    for (int i = 0; i <= 1500; ++i)
        in.push_back(-0.5f + 0.01f * static_cast<float>(i));
    for (float x : {3.2f, 0.4f, 12.9f, 1.05f, 7.7f, 7.6f, 7.8f, -3.0f, 20.0f})
        in.push_back(x);
    std::vector<float> out(in.size());
    curve.Process(out.data(), in.data(), static_cast<int32_t>(in.size()));
    YEnvelopeCurve point = curve;
    YEnvelopeCurve probe = curve;
    // Float positions may fall on either side of a step, a pulse or a tooth edge.
    const auto nearEdge = [&probe](double x) { return std::fabs(probe.Evaluate(x - 1e-5) - probe.Evaluate(x + 1e-5)) > 1e-3; };
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        if (nearEdge(in[i]))
            continue;
        const double expected = point.Evaluate(in[i]);
        EXPECT_NEAR(out[i], expected, 6e-6 * std::max(1.0, std::fabs(expected))) << i << " at " << in[i];
    }
    // An even grid through the fill kernels, and the x it ends at.
    std::vector<float> grid(1401);
    curve.RenderGrid(grid.data(), -0.5, 0.01, 1401);
    for (int32_t i = 0; i < 1401; ++i)
    {
        const double x = -0.5 + 0.01 * i;
        // Grid positions on a point (x whole) may round to either of its segments.
        if (nearEdge(x) || std::fabs(x - std::round(x)) < 1e-9)
            continue;
        const double expected = point.Evaluate(x);
        EXPECT_NEAR(grid[i], expected, 2e-5 * std::max(1.0, std::fabs(expected))) << i << " at " << x;
    }
    EXPECT_NEAR(curve.GridEnd(), -0.5 + 0.01 * 1401, 1e-9);
}

TEST(YEnvelopeCurveBuildTest, BlockFormsTellFloatInputsFromAJumpAtAnyDoubleAsPointEvaluationDoes)
{
    // A flat curve that jumps from 0 to 1 at x = b, for ends that no float holds (positive and
    // negative, rounding up and down, beside zero, beyond the largest float) and ends that one
    // holds: every float input at and around b takes the side the double comparison gives it.
    const double ends[] = {0.1000000020,  0.1,     -0.1,    -0.1000000020, 1.0,     1e-46,   -1e-46,
                           1.2e-45,       -1.2e-45, 2e-45,  3.4028235e38,  -3.5e38, 3.5e38,  -3.4028235e38};
    const float big = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    for (const double b : ends)
    {
        const double w = std::max(1.0, std::fabs(b) * 0.5);
        YEnvelope envelope;
        envelope.SetRangeX(b - 2.0 * w, b + 2.0 * w);
        Add(envelope, b - w, 0.0);
        Add(envelope, b, 0.0);
        Add(envelope, b, 1.0);
        Add(envelope, b + w, 1.0);
        YEnvelopeCurve curve;
        curve.Build(envelope, true, false);
        const float f = static_cast<float>(b);
        std::vector<float> in = {0.0f, -0.0f, tiny, -tiny, big, -big, 2.0f * tiny, -2.0f * tiny};
        float x = f;
        for (int32_t k = 0; k < 3; ++k)
            x = std::nextafter(x, -std::numeric_limits<float>::infinity());
        for (int32_t k = 0; k < 7; ++k, x = std::nextafter(x, std::numeric_limits<float>::infinity()))
            if (std::isfinite(x))
                in.push_back(x);
        std::vector<float> out(in.size(), -1.0f);
        curve.Process(out.data(), in.data(), static_cast<int32_t>(in.size()));
        for (std::size_t i = 0; i < in.size(); ++i)
        {
            const double expected = static_cast<double>(in[i]) < b ? 0.0 : 1.0;
            ASSERT_EQ(curve.Evaluate(in[i]), expected) << "end " << b << " at " << in[i];
            EXPECT_EQ(out[i], expected) << "end " << b << " at " << in[i];
        }
        // One input at a time, so that every value opens a run of its own.
        for (std::size_t i = 0; i < in.size(); ++i)
        {
            float one = -1.0f;
            curve.Process(&one, &in[i], 1);
            EXPECT_EQ(one, out[i]) << "end " << b << " at " << in[i];
        }
    }
}

TEST(YEnvelopeCurveBuildTest, ARunInABlockEndsAtItsFirstValueOutsideItsSegmentWhereverThatLies)
{
    // Three flat steps (0 below 1, 1 up to 2, 2 above): every value's output tells its segment. In
    // blocks of every length up to 40, a value of another segment (or a NaN) at each place must end
    // the run there, as one value at a time gives it.
    YEnvelope envelope;
    AddThreeFlatSteps(envelope);
    YEnvelopeCurve curve;
    curve.Build(envelope, true, false);
    const float others[] = {0.5f, 2.5f, std::numeric_limits<float>::quiet_NaN()};
    for (int32_t count = 1; count <= 40; ++count)
        for (int32_t at = 0; at < count; ++at)
            for (const float other : others)
                for (const int32_t second : {-1, count - 1, (at + 5) % count})
                {
                    std::vector<float> in(static_cast<std::size_t>(count), 1.5f);
                    in[static_cast<std::size_t>(at)] = other;
                    if (second >= 0)
                        in[static_cast<std::size_t>(second)] = 0.25f;
                    std::vector<float> out(in.size(), -1.0f);
                    curve.Process(out.data(), in.data(), count);
                    for (int32_t i = 0; i < count; ++i)
                    {
                        float one = -1.0f;
                        curve.Process(&one, &in[static_cast<std::size_t>(i)], 1);
                        ASSERT_EQ(std::bit_cast<uint32_t>(out[static_cast<std::size_t>(i)]), std::bit_cast<uint32_t>(one))
                            << "length " << count << ", other value at " << at << ", second at " << second
                            << ", value " << i;
                    }
                }
}

TEST(YEnvelopeCurveBuildTest, ABlockGivesTheSameBitsFromWhereverItsSearchStarts)
{
    // A block over three flat steps searched from any start, inside the row or outside it, must give the bits of a search
    // from the first segment, and hand back the segment of its last value.
    YEnvelope envelope;
    AddThreeFlatSteps(envelope);
    YEnvelopeCurve curve;
    curve.Build(envelope, true, false);
    const int32_t last = curve.SegmentCount() - 1;
    ASSERT_GE(last, 2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<float>> blocks = {
        {0.5f}, {1.5f}, {2.5f}, {nan}, {-inf}, {inf},
        {0.25f, 0.5f, 0.75f, 0.9f, 1.5f, 1.6f, 1.7f, 1.8f, 2.5f},
        {2.5f, 2.6f, 2.7f, 2.8f, 2.9f, 1.5f, 1.4f, 0.5f, 0.4f, 0.3f},
        {1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f},
        {0.5f, nan, 2.5f, 1.0f, 2.0f, 0.0f, -1.0f, 3.5f},
    };
    for (const std::vector<float>& in : blocks)
    {
        const int32_t n = static_cast<int32_t>(in.size());
        std::vector<float> expected(in.size(), -1.0f);
        curve.Process(expected.data(), in.data(), n);
        // The segment of the last value, from the point form's search.
        int32_t lastSegment = 0;
        while (lastSegment < last && !(in.back() < curve.Segment(lastSegment).EndCeiling()))
            ++lastSegment;
        for (const int32_t start : {std::numeric_limits<int32_t>::min(), -1, 0, 1, 2, last, last + 1, 1000,
                                    std::numeric_limits<int32_t>::max()})
        {
            std::vector<float> out(in.size(), -1.0f);
            int32_t segment = start;
            curve.Process(out.data(), in.data(), n, segment);
            for (int32_t i = 0; i < n; ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(out[static_cast<std::size_t>(i)]),
                          std::bit_cast<uint32_t>(expected[static_cast<std::size_t>(i)]))
                    << "from " << start << ", value " << i << " of " << n;
            EXPECT_EQ(segment, lastSegment) << "from " << start << ", block of " << n;
        }
    }
}

TEST(YEnvelopeCurveBuildTest, AnUnchangedRebuildAndTheBlockFormsNeverAllocate)
{
    YEnvelope envelope;
    for (int32_t i = 0; i < 12; ++i)
        Add(envelope, i / 11.0, (i % 3) / 2.0, i % 13, 0.3).SmoothX1 = 0.3;
    YEnvelopeCurve curve;
    curve.Build(envelope, false, false);
    std::vector<float> in(512), out(512);
    for (int32_t i = 0; i < 512; ++i)
        in[i] = static_cast<float>(i) / 511.0f;
    // A first block form picks the processor's kernels once per process (its probe registers at exit).
    curve.Process(out.data(), in.data(), 512);
    curve.RenderGrid(out.data(), 0.0, 1.0 / 512, 512);
    YAllocationCounter counter;
    EXPECT_FALSE(curve.Build(envelope, false, false));
    // A forced rebuild of the same points reuses the rows.
    EXPECT_TRUE(curve.Build(envelope, false, true));
    curve.Process(out.data(), in.data(), 512);
    curve.RenderGrid(out.data(), 0.0, 1.0 / 512, 512);
    EXPECT_EQ(counter.HeapCalls(), 0);
}

namespace
{

// An envelope of thirteen points with both kinds of smoothing joins, the type of point i taken from
// `types` (cycling), processed over positions and then rendered on a grid with the kernel table
// capped at a level.
std::vector<float> RenderEnvelopeAtLevel(int32_t cap, const std::vector<int32_t>& types)
{
    YEnvelope envelope;
    envelope.SetRangeX(0, 14);
    for (int32_t i = 0; i < 13; ++i)
    {
        YEnvelopePoint& p = Add(envelope, i, (i % 3) * 0.4 + 0.1 * i, types[static_cast<std::size_t>(i) % types.size()],
                                i % 2 == 0 ? 0.3 : -0.4);
        p.cx = 0.6;
        p.SmoothX1 = i % 4 == 1 ? 0.6 : 0.0;
        p.smoothingType = i % 8 == 5 ? 1 : 0;
    }
    Add(envelope, 13.5, 0.2);
    std::vector<float> in;
    for (int i = 0; i <= 1503; ++i)
        in.push_back(-0.5f + 0.0097f * static_cast<float>(i));
    const KernelTest::LevelCapScope scope(cap);
    YEnvelopeCurve curve;
    curve.Build(envelope, true, false);
    std::vector<float> out(in.size() + 1403);
    curve.Process(out.data(), in.data(), static_cast<int32_t>(in.size()));
    curve.RenderGrid(out.data() + in.size(), -0.5, 0.0101, 1403);
    return out;
}

} // namespace

// The curve kernels' forms give the same curve: a curve of every type but the power and sine kinds,
// with both kinds of smoothing joins, processed over positions and rendered on a grid, is the same
// at the SSE2 level (6) and at the AVX2 level (8) up to the rounding of the steps the AVX2 forms
// fuse (the float quadratic kinds and the linear map's scale and offset): a unit in the last
// place of a value of at most 4.
TEST(YEnvelopeCurveBuildTest, EveryInstructionLevelRendersTheSameCurve)
{
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) < 8)
        GTEST_SKIP() << "the AVX2 level (8): this processor lacks it";
    const std::vector<int32_t> types = {YEnvelopePoint::kMode1,   YEnvelopePoint::kMode2,   YEnvelopePoint::kFree1,
                                        YEnvelopePoint::kDouble1, YEnvelopePoint::kSmooth1, YEnvelopePoint::kSmooth2,
                                        YEnvelopePoint::kStairs,  YEnvelopePoint::kPulses,  YEnvelopePoint::kSaw,
                                        YEnvelopePoint::kTriangles};
    const std::vector<float> sse2 = RenderEnvelopeAtLevel(6, types);
    const std::vector<float> avx2 = RenderEnvelopeAtLevel(8, types);
    ASSERT_EQ(sse2.size(), avx2.size());
    for (std::size_t i = 0; i < sse2.size(); ++i)
        ASSERT_NEAR(sse2[i], avx2[i], 4.0 * 0x1p-23) << "value " << i;
}

// The power and sine kinds take the vector approximations at the AVX2 level: the same curve with
// every type (power, two-sided power and sine points among them) stays within 1e-5 of the SSE2
// level's values, whose segments span about 2 (about 1.3e-6 apart at most here).
TEST(YEnvelopeCurveBuildTest, PowerAndSineKindsStayCloseAtEveryInstructionLevel)
{
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) < 8)
        GTEST_SKIP() << "the AVX2 level (8): this processor lacks it";
    std::vector<int32_t> types;
    for (int32_t t = 0; t < YEnvelopePoint::kTypeCount; ++t)
        types.push_back(t);
    const std::vector<float> sse2 = RenderEnvelopeAtLevel(6, types);
    const std::vector<float> avx2 = RenderEnvelopeAtLevel(8, types);
    for (std::size_t i = 0; i < sse2.size(); ++i)
        ASSERT_LE(std::fabs(static_cast<double>(sse2[i]) - avx2[i]), 1e-5) << "value " << i;
}
