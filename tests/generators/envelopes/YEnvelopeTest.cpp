/*
 * Checks how an envelope keeps its points, ranges, version and cached copy in step, and how a
 * curve built from it evaluates single values and blocks. The tests fill envelopes through
 * AddPoint and often edit points through the reference it returns or through Point.
 * YEnvelopeCurve::Build takes over the envelope's points and reports whether it rebuilt, with the
 * envelope's version as the link between the two. Curve evaluations therefore follow a Build,
 * while YEnvelope::Evaluate is called straight after an edit. The editing tests in the second half
 * share the helper AddAt.
 */
#include "generators/envelopes/YEnvelope.h"
#include "generators/envelopes/YEnvelopeCurve.h"

#include "foundation/core/YException.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

TEST(YEnvelopeTest, NewEnvelopeAndReset)
{
    YEnvelope envelope;
    EXPECT_EQ(envelope.PointCount(), 0);
    EXPECT_NE(envelope.Version(), -1);
    envelope.SetRangeX(0.0, 4.0);
    // Set after SetRangeX, so that only the changes made by Reset count: 100 becomes 102, two
    // steps for one call.
    envelope.SetVersion(100);
    // The two points land on the ends of the x range, 0 and 4, and take the arguments as their
    // values.
    envelope.Reset(0.2, 0.8);
    ASSERT_EQ(envelope.PointCount(), 2);
    EXPECT_EQ(envelope.Point(0).x, 0.0);
    EXPECT_EQ(envelope.Point(0).y, 0.2);
    EXPECT_EQ(envelope.Point(1).x, 4.0);
    EXPECT_EQ(envelope.Point(1).y, 0.8);
    EXPECT_EQ(envelope.Point(0).flags, 0x8D);
    EXPECT_EQ(envelope.Point(1).flags, 0x8D);
    EXPECT_EQ(envelope.Point(1).type, 1);
    EXPECT_EQ(envelope.Version(), 102);
}

TEST(YEnvelopeTest, VersionWrapsThroughNegativeToZero)
{
    YEnvelope envelope;
    envelope.SetVersion(INT_MAX);
    envelope.BumpVersion();
    EXPECT_LT(envelope.Version(), 0);
    // From a negative version the next step goes to 0 and not to the next negative number, so a
    // wrapped count is negative for one step only.
    envelope.BumpVersion();
    EXPECT_EQ(envelope.Version(), 0);
}

TEST(YEnvelopeTest, SortLimitAndDuplicates)
{
    YEnvelope envelope;
    envelope.AddPoint(YEnvelopePoint(0.5, 0.1));
    envelope.AddPoint(YEnvelopePoint(0.3, 0.2));
    // The points are still in the order they were added, 0.5 before 0.3, because SortPoints has
    // not run; LimitPoints repairs the order by moving x, not by swapping points.
    envelope.LimitPoints();
    EXPECT_EQ(envelope.Point(1).x, 0.5); // lifted by the forward pass
    envelope.DeleteAllPoints();
    YEnvelopePoint fixed(0.5, 0.1);
    fixed.flags |= YEnvelopePoint::kFixedX;
    envelope.AddPoint(fixed);
    envelope.AddPoint(YEnvelopePoint(0.3, 0.2));
    envelope.LimitPoints();
    // Behind a point with kFixedX the lifted point keeps a gap of 1e-10, whereas behind a free
    // point, as above, it may share the position.
    EXPECT_EQ(envelope.Point(1).x, 0.5 + 1e-10);
    envelope.DeleteAllPoints();
    for (double x : {3.0, 1.0, 2.0, 2.0 + 5e-11})
        envelope.AddPoint(YEnvelopePoint(x, x));
    // Index 3 is still the last point added, at 2.0 + 5e-11. With its y set to 2.0 it differs from
    // the point at 2.0 by that tiny x distance alone.
    envelope.Point(3).y = 2.0;
    envelope.SortPoints();
    EXPECT_EQ(envelope.Point(0).x, 1.0);
    EXPECT_EQ(envelope.Point(1).x, 2.0);
    EXPECT_EQ(envelope.Point(3).x, 3.0);
    // After sorting, the near twins are neighbours at indices 1 and 2. A distance of 5e-11 counts
    // as equal, so four points become three.
    envelope.RemoveDuplicatePoints();
    EXPECT_EQ(envelope.PointCount(), 3);
}

TEST(YEnvelopeCurveTest, TwoPointsAndTheEnds)
{
    YEnvelope envelope;
    EXPECT_EQ(envelope.Evaluate(0.3), 0.5); // no points: the middle of the y range
    envelope.AddPoint(YEnvelopePoint(0.0, 0.0));
    envelope.AddPoint(YEnvelopePoint(1.0, 1.0));
    YEnvelopeCurve curve;
    EXPECT_TRUE(curve.Build(envelope, false, false));
    // Two points make three segments: the one between them and one beyond each end. The outer ones
    // hold the end values, so -5 gives 0 and 7 gives 1.
    EXPECT_EQ(curve.SegmentCount(), 3);
    EXPECT_EQ(curve.Evaluate(-5.0), 0.0);
    EXPECT_EQ(curve.Evaluate(0.25), 0.25);
    EXPECT_EQ(curve.Evaluate(7.0), 1.0);
    envelope.SetVersion(5);
    EXPECT_TRUE(curve.Build(envelope, false, false));
    // The version is still 5, so the second Build has nothing to do and returns false.
    EXPECT_FALSE(curve.Build(envelope, false, false));
    envelope.BumpVersion();
    EXPECT_TRUE(curve.Build(envelope, false, false));
    // The version goes back from 6 to 0 here and the curve must still rebuild; a check for a
    // larger number would miss this.
    envelope.SetVersion(0);
    EXPECT_TRUE(curve.Build(envelope, false, false));
    // The inputs jump back and forth and leave the range on both sides, so Process cannot count on
    // rising positions.
    const float in[] = {0.5f, -1.0f, 0.75f, 2.0f, 0.1f};
    float out[5];
    curve.Process(out, in, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(out[i], static_cast<float>(curve.Evaluate(in[i])));
}

TEST(YEnvelopeCurveTest, CurvedShapes)
{
    YEnvelope envelope;
    envelope.AddPoint(YEnvelopePoint(0.0, 0.0, 0.5)).type = YEnvelopePoint::kMode1;
    envelope.AddPoint(YEnvelopePoint(1.0, 1.0));
    // A straight line would give 0.5 here; the curvature of 0.5 pulls the middle down to 0.375.
    EXPECT_DOUBLE_EQ(envelope.Evaluate(0.5), 0.375);
    envelope.Point(0).type = YEnvelopePoint::kMode2;
    envelope.Point(0).c = 1.0;
    // 0.0625 is 0.5 to the fourth power. The opposite curvature below gives the mirror image, 1 -
    // 0.0625.
    EXPECT_DOUBLE_EQ(envelope.Evaluate(0.5), 0.0625);
    envelope.Point(0).c = -1.0;
    EXPECT_DOUBLE_EQ(envelope.Evaluate(0.5), 1.0 - 0.0625);
    // No shape has the number 13 (TypeInfo returns null for it), and Evaluate throws instead of
    // falling back to a line.
    envelope.Point(0).type = 13;
    EXPECT_THROW(envelope.Evaluate(0.5), YException);
}

TEST(YEnvelopeCurveTest, BlockValuesAreThoseOfSingleEvaluations)
{
    // Every segment kind, with ends that are no float (0.1, 0.3, 0.7), probed at and beside the ends,
    // in long runs and in jumps, beyond both ends and at NaN and the infinities.
    YEnvelope envelope;
    // The range has to reach past 1.2, the position of the last point added below.
    envelope.SetRangeX(-1.0, 2.0);
    envelope.AddPoint(YEnvelopePoint(0.1, 0.2, 0.5)).type = YEnvelopePoint::kMode1;
    envelope.AddPoint(YEnvelopePoint(0.3, 0.9, 0.7)).type = YEnvelopePoint::kMode2;
    envelope.AddPoint(YEnvelopePoint(0.5, 0.4, -0.4)).type = YEnvelopePoint::kMode2;
    envelope.AddPoint(YEnvelopePoint(0.7, 0.8, 0.6)).type = YEnvelopePoint::kMode3;
    envelope.AddPoint(YEnvelopePoint(0.9, 0.1, 0.0));
    envelope.AddPoint(YEnvelopePoint(1.2, 0.6));
    YEnvelopeCurve curve;
    curve.Build(envelope, false, true);
    ASSERT_EQ(curve.SegmentCount(), 7);
    std::vector<float> in;
    // 301 rising values from -0.25 to about 1.25 in steps of 0.005, so that many neighbours share
    // a segment.
    for (int i = 0; i <= 300; ++i)
        in.push_back(-0.25f + 0.005f * static_cast<float>(i));
    for (double end : {0.1, 0.3, 0.5, 0.7, 0.9, 1.2})
    {
        const float f = static_cast<float>(end);
        // Rounding to float moves the ends: 0.1f lies just above 0.1, but 0.7f just below 0.7, so
        // the same step to a neighbour can change the segment at one end and not at another. The
        // 0.0f forces a jump away and back to the end.
        for (float x : {std::nextafter(f, -1.0f), f, std::nextafter(f, 2.0f), 0.0f, f})
            in.push_back(x);
    }
    for (float x : {NAN, 0.4f, INFINITY, -INFINITY, 0.4f, 0.45f, 1e30f, -1e30f, 0.2f})
        in.push_back(x);
    std::vector<float> out(in.size());
    curve.Process(out.data(), in.data(), static_cast<int32_t>(in.size()));
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        const float expected = static_cast<float>(curve.Evaluate(in[i]));
        // NaN equals nothing, and the difference of two equal infinities is NaN, so EXPECT_NEAR
        // would fail on correct results; both cases need their own check.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(out[i])) << i;
        else if (std::isinf(expected))
            EXPECT_EQ(out[i], expected) << i << " at " << in[i];
        else // the segments' float kernels: Evaluate's formulas within float rounding
            EXPECT_NEAR(out[i], expected, 4.0 * FLT_EPSILON * std::max(1.0f, std::fabs(expected))) << i << " at " << in[i];
    }
}

TEST(YEnvelopeTest, ReservedEnvelopeIsRefilledWithoutTheHeap)
{
    // Owners that rebuild their points at every parameter update (transfer curves) reserve once.
    YEnvelope envelope;
    envelope.ReservePoints(8);
    // The fills hold four, eight and one points: eight uses the whole reservation, and the second
    // round must grow again from one point without the heap. The first fill has 0.5 twice and ends
    // with three points.
    const std::vector<std::vector<double>> fills = {{0.9, 0.1, 0.5, 0.5}, {0.2, 0.7, 0.4, 0.3, 0.6, 0.1, 0.8, 0.05}, {1.0}};
    for (int round = 0; round < 2; ++round)
    {
        for (const std::vector<double>& xs : fills)
        {
            // Counts from here to the check of HeapCalls. The vector for the expected points
            // allocates too, so it is created only after that check.
            YAllocationCounter counter;
            envelope.DeleteAllPoints();
            // With y = 2x, equal positions also have equal values, so they are full duplicates.
            for (double x : xs)
                envelope.AddPoint(YEnvelopePoint(x, 2.0 * x));
            envelope.SortPoints();
            envelope.RemoveDuplicatePoints();
            EXPECT_EQ(counter.HeapCalls(), 0) << xs.size();
            std::vector<double> sorted = xs;
            std::sort(sorted.begin(), sorted.end());
            sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
            ASSERT_EQ(envelope.PointCount(), static_cast<int32_t>(sorted.size()));
            for (int32_t i = 0; i < envelope.PointCount(); ++i)
            {
                EXPECT_EQ(envelope.Point(i).x, sorted[static_cast<std::size_t>(i)]);
                EXPECT_EQ(envelope.Point(i).y, 2.0 * sorted[static_cast<std::size_t>(i)]);
            }
        }
    }
}

namespace
{
// Appends a point and returns the reference from AddPoint. The extra flags are added to those the
// constructor set, not put in their place.
YEnvelopePoint& AddAt(YEnvelope& envelope, double x, double y, uint8_t extraFlags = 0)
{
    YEnvelopePoint& p = envelope.AddPoint(YEnvelopePoint(x, y));
    p.flags |= extraFlags;
    return p;
}
} // namespace

TEST(YEnvelopeEditTest, SelectionsAreCountedAndDeletedExceptFixedPoints)
{
    YEnvelope envelope;
    AddAt(envelope, 0.0, 0.0, YEnvelopePoint::kFixedX);
    AddAt(envelope, 0.2, 0.1);
    AddAt(envelope, 0.4, 0.2, YEnvelopePoint::kFixedY);
    AddAt(envelope, 0.6, 0.3);
    AddAt(envelope, 1.0, 0.4, YEnvelopePoint::kFixedX);
    EXPECT_EQ(envelope.CountSelectedPoints(), 0);
    envelope.SelectAllPoints();
    EXPECT_EQ(envelope.CountSelectedPoints(), 5);
    envelope.DeselectAllPoints();
    EXPECT_EQ(envelope.CountSelectedPoints(), 0);
    envelope.Point(1).flags |= YEnvelopePoint::kSelected;
    envelope.Point(2).flags |= YEnvelopePoint::kSelected;
    envelope.Point(4).flags |= YEnvelopePoint::kSelected;
    // Of the selected points at 0.2, 0.4 and 1.0 only the first is free, which leaves 0, 0.4, 0.6
    // and 1.0. The survivors stay selected, hence the count of 2 below.
    envelope.DeleteSelectedPoints();
    // The selected free point goes; the selected points with FixedY and FixedX stay.
    ASSERT_EQ(envelope.PointCount(), 4);
    EXPECT_EQ(envelope.Point(1).x, 0.4);
    EXPECT_EQ(envelope.CountSelectedPoints(), 2);
    envelope.SelectAllPoints();
    envelope.DeleteSelectedPoints();
    ASSERT_EQ(envelope.PointCount(), 3);
    EXPECT_EQ(envelope.Point(0).x, 0.0);
    EXPECT_EQ(envelope.Point(1).x, 0.4);
    EXPECT_EQ(envelope.Point(2).x, 1.0);
}

TEST(YEnvelopeEditTest, RemovingFindingAndCopyingPoints)
{
    YEnvelope envelope;
    for (double x : {0.0, 0.25, 0.5, 1.0})
        AddAt(envelope, x, x);
    try
    {
        // With four points the last valid index is 3, so 4 is the first one to throw, and the
        // points must be unchanged afterwards.
        envelope.RemovePoint(4, false, true);
        ADD_FAILURE() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), YString("Index out of range."));
    }
    EXPECT_EQ(envelope.PointCount(), 4);
    struct FindCase
    {
        double x;
        int32_t index;
    };
    // Before the first point the result is -1. From the last position onwards it is the point
    // count, 4, which is not a valid index, so a caller must check both ends before using it. An
    // empty envelope also returns its count, 0.
    for (const FindCase& c : {FindCase{-0.1, -1}, FindCase{0.0, 0}, FindCase{0.3, 1}, FindCase{0.5, 2},
                              FindCase{0.99, 2}, FindCase{1.0, 4}, FindCase{7.0, 4}})
        EXPECT_EQ(envelope.FindPointBefore(c.x), c.index) << c.x;
    EXPECT_EQ(YEnvelope().FindPointBefore(0.5), 0);
    envelope.RemovePoint(1, false, true);
    EXPECT_EQ(envelope.PointCount(), 3);
    EXPECT_EQ(envelope.Point(1).x, 0.5);

    YEnvelope copy;
    AddAt(copy, 0.7, 0.7);
    // Replaces the point at 0.7 instead of adding to it.
    copy.CopyPoints(envelope);
    ASSERT_EQ(copy.PointCount(), 3);
    EXPECT_EQ(copy.Point(2).x, 1.0);
    copy.Point(2).x = 0.9; // a deep copy
    EXPECT_EQ(envelope.Point(2).x, 1.0);
    EXPECT_TRUE(YEnvelope().IsFlatAt(0.3));
    EXPECT_FALSE(envelope.IsFlatAt(0.5));
    copy.DeleteAllPoints();
    AddAt(copy, 0.0, 0.5);
    // The second value is off by 5e-11, which still counts as flat.
    AddAt(copy, 1.0, 0.5 + 5e-11);
    EXPECT_TRUE(copy.IsFlatAt(0.5));
}

TEST(YEnvelopeEditTest, ScalingMovingAndFittingValues)
{
    YEnvelope envelope;
    envelope.SetRangeX(0.0, 2.0);
    envelope.SetRangeY(-1.0, 1.0);
    AddAt(envelope, 0.5, 0.2);
    AddAt(envelope, 1.5, -0.4);
    envelope.SetVersion(10);
    const int32_t version = envelope.Version();
    // With true the range is scaled along with the points, so MaxX goes from 2 to 4; Scale below
    // gets false and leaves MinY at -1.
    envelope.ScaleX(2.0, true);
    EXPECT_EQ(envelope.Point(1).x, 3.0);
    EXPECT_EQ(envelope.MaxX(), 4.0);
    envelope.Scale(0.5, false);
    EXPECT_EQ(envelope.Point(1).y, -0.2);
    EXPECT_EQ(envelope.MinY(), -1.0);
    // The first point has gone from 0.5 to 1.0 by the scaling and now to 2.0; its value goes from
    // 0.2 to 0.1 and then to 0.35. Both ranges move too, y to -0.75..1.25.
    envelope.Move(1.0, 0.25, true);
    EXPECT_EQ(envelope.Point(0).x, 2.0);
    EXPECT_EQ(envelope.Point(0).y, 0.35);
    EXPECT_EQ(envelope.MinX(), 1.0);
    EXPECT_EQ(envelope.MaxY(), 1.25);
    // One version step for each of the three edits, 10 to 13.
    EXPECT_EQ(envelope.Version(), version + 3);
    // Each change refreshed the cache.
    EXPECT_EQ(envelope.CachedPoint(1).x, 4.0);
    EXPECT_DOUBLE_EQ(envelope.CachedPoint(1).y, 0.05);

    // Values 0.35, 0.05 and 0.2 stretched onto -0.75..1.25; with keepFirst the first stays.
    YEnvelope fit = envelope;
    AddAt(fit, 4.5, 0.2);
    fit.FitValuesToRange(false);
    // The values span 0.05 to 0.35, so 0.2 lies halfway and lands on 0.25, the middle of the
    // range.
    EXPECT_DOUBLE_EQ(fit.Point(0).y, 1.25);
    EXPECT_DOUBLE_EQ(fit.Point(1).y, -0.75);
    EXPECT_DOUBLE_EQ(fit.Point(2).y, 0.25);
    fit.Point(0).y = 0.9;
    fit.FitValuesToRange(true);
    EXPECT_EQ(fit.Point(0).y, 0.9);
    EXPECT_DOUBLE_EQ(fit.Point(1).y, -0.75);
    // The first point is not written but still counts for the span: 0.9 + 0.75 = 1.65. The third
    // value becomes about 0.462; without the first point it would be the largest and reach 1.25.
    EXPECT_DOUBLE_EQ(fit.Point(2).y, -0.75 + (0.25 + 0.75) / 1.65 * 2.0);
}

TEST(YEnvelopeEditTest, AssignmentGivesTheCopyItsOwnIdentity)
{
    YEnvelope source;
    source.m_assignable = false;
    source.SetFlags(YEnvelope::kPointCacheActive | YEnvelope::kRangesStored | YEnvelope::kSpareFlag);
    source.m_baseY = 0.3;
    source.m_snapToGridX = true;
    AddAt(source, 0.1, 0.2);
    source.RefreshPointCache();
    YEnvelope target;
    target = source;
    EXPECT_TRUE(target.m_assignable);
    // The active bit of the cache belongs to one object and is dropped, while the other two flags
    // are copied. The cached points are still filled, as CachedPoint shows below.
    EXPECT_FALSE(target.IsPointCacheActive());
    EXPECT_TRUE(target.AreRangesStored());
    EXPECT_EQ(target.Flags(), YEnvelope::kRangesStored | YEnvelope::kSpareFlag);
    EXPECT_EQ(target.m_baseY, 0.3);
    EXPECT_TRUE(target.m_snapToGridX);
    EXPECT_EQ(target.CachedPoint(0).x, 0.1);
    EXPECT_EQ(target.PointCount(), 1);
    // The copy constructor keeps everything, the version too.
    const YEnvelope same(source);
    EXPECT_EQ(same.Version(), source.Version());
    EXPECT_FALSE(same.m_assignable);
    EXPECT_TRUE(same.IsPointCacheActive());
}

TEST(YEnvelopeEditTest, LimitingRefreshesThePublishedCacheWhenAPositionMoved)
{
    YEnvelope envelope;
    AddAt(envelope, 0.2, 0.5);
    AddAt(envelope, 1.7, 0.5);
    envelope.RefreshPointCache();
    envelope.SetPointCacheActive(true);
    envelope.CachedPoint(0).y = 0.9; // moved by its parameter
    // 1.7 is clamped to 1.0, the end of the range. Because a position moved, the whole cache is
    // refreshed and the 0.9 written above is lost.
    envelope.LimitPoints();
    EXPECT_EQ(envelope.Point(1).x, 1.0);
    EXPECT_EQ(envelope.CachedPoint(1).x, 1.0);
    EXPECT_EQ(envelope.CachedPoint(0).y, 0.5);
    // Nothing moved: the cache keeps what the parameters wrote.
    envelope.CachedPoint(0).y = 0.9;
    envelope.LimitPoints();
    EXPECT_EQ(envelope.CachedPoint(0).y, 0.9);
}

TEST(YEnvelopePointTest, ShapesCopyAndCurvaturesRead)
{
    YEnvelopePoint from(0.0, 0.0, 0.4);
    from.type = YEnvelopePoint::kSaw;
    from.smoothingType = 1;
    from.flags = YEnvelopePoint::kFixedX | YEnvelopePoint::kProportional;
    YEnvelopePoint to(1.0, 1.0, -0.2);
    to.flags = YEnvelopePoint::kDefaultFlags | YEnvelopePoint::kSelected;
    to.CopyShapeFrom(from);
    EXPECT_EQ(to.type, YEnvelopePoint::kSaw);
    EXPECT_EQ(to.smoothingType, 1);
    // Of the source's flags kProportional is taken over and kFixedX is not. The target keeps its
    // own selection, its curvature and its position.
    EXPECT_EQ(to.flags, YEnvelopePoint::kProportional | YEnvelopePoint::kSelected);
    EXPECT_EQ(to.c, -0.2);
    EXPECT_EQ(to.x, 1.0);

    struct TextCase
    {
        int32_t type;
        double cx, c;
        bool integral;
        const char* text;
    };
    // The counts agree with 64 times c squared, rounded and at least 1: 0.5 gives 16, 0.25 gives
    // 4, 0.1 gives 0.64 and so 1, and 0 still gives 1. A count of 1 takes the singular word.
    const TextCase cases[] = {
        {YEnvelopePoint::kMode1, 0, 0.5, true, "50%"},
        {YEnvelopePoint::kMode2, 0, -0.125, true, "-12%"}, // -12.5 rounds to the even -12
        {YEnvelopePoint::kDouble2, 0, 0.015, true, "2%"},
        {YEnvelopePoint::kFree1, 0.3, -0.6, true, "30% x -60%"},
        {YEnvelopePoint::kStairs, 0, 0.25, true, "4 stairs"},
        {YEnvelopePoint::kStairs, 0, 0.1, true, "1 stair"},
        {YEnvelopePoint::kPulses, 0, 0.0, false, "1 pulse"},
        {YEnvelopePoint::kSaw, 0, 0.5, true, "16 teeth"},
        {YEnvelopePoint::kTriangles, 0, 0.2, false, "3 triangles"}, // 2.56 rounds to 3
        {YEnvelopePoint::kSines, 0, 0.13, true, "1 wave"},
        {YEnvelopePoint::kSmooth1, 0, 0.5, true, ""},
        {YEnvelopePoint::kSmooth2, 0, 0.5, true, ""},
    };
    for (const TextCase& c : cases)
    {
        YEnvelopePoint p(0.0, 0.0, c.c);
        p.cx = c.cx;
        p.type = c.type;
        if (!c.integral)
            p.flags &= static_cast<uint8_t>(~YEnvelopePoint::kIntegralCurvature);
        EXPECT_EQ(p.GetCurvatureText(), YString(c.text)) << c.text;
    }
    EXPECT_TRUE(YEnvelopePoint::TypeInfo(3)->usesCx);
    EXPECT_FALSE(YEnvelopePoint::TypeInfo(6)->usesC);
    EXPECT_EQ(YEnvelopePoint::TypeInfo(13), nullptr);
    EXPECT_EQ(YEnvelopePoint::TypeFromName(YString("triangles")), YEnvelopePoint::kTriangles);
    EXPECT_EQ(YEnvelopePoint::TypeFromName(YString("Mode 4")), -1);
}

TEST(YEnvelopeEditTest, AFreePointBetweenFixedPointsAtOnePositionEndsInOrder)
{
    // The forward pass lifts the free point past the first fixed point, the backward pass pushes it
    // below the second, which leaves it left of the first: the points are sorted afterwards.
    YEnvelope envelope;
    AddAt(envelope, 0.0, 0.0);
    AddAt(envelope, 1.0, 1.0, YEnvelopePoint::kFixedX);
    AddAt(envelope, 1.0, 0.5);
    AddAt(envelope, 1.0, 1.0, YEnvelopePoint::kFixedX);
    envelope.LimitPoints();
    for (int32_t i = 1; i < envelope.PointCount(); ++i)
        EXPECT_LE(envelope.Point(i - 1).x, envelope.Point(i).x) << i;
    // Only the free point has the value 0.5, so this shows that it was sorted to the front of both
    // fixed points.
    EXPECT_EQ(envelope.Point(1).y, 0.5);
    EXPECT_EQ(envelope.Point(1).x, 1.0 - 1e-10);
}
