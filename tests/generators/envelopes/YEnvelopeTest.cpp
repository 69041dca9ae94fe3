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
    envelope.SetVersion(100);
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
    envelope.BumpVersion();
    EXPECT_EQ(envelope.Version(), 0);
}

TEST(YEnvelopeTest, SortLimitAndDuplicates)
{
    YEnvelope envelope;
    envelope.AddPoint(YEnvelopePoint(0.5, 0.1));
    envelope.AddPoint(YEnvelopePoint(0.3, 0.2));
    envelope.LimitPoints();
    EXPECT_EQ(envelope.Point(1).x, 0.5); // lifted by the forward pass
    envelope.DeleteAllPoints();
    YEnvelopePoint fixed(0.5, 0.1);
    fixed.flags |= YEnvelopePoint::kFixedX;
    envelope.AddPoint(fixed);
    envelope.AddPoint(YEnvelopePoint(0.3, 0.2));
    envelope.LimitPoints();
    EXPECT_EQ(envelope.Point(1).x, 0.5 + 1e-10);
    envelope.DeleteAllPoints();
    for (double x : {3.0, 1.0, 2.0, 2.0 + 5e-11})
        envelope.AddPoint(YEnvelopePoint(x, x));
    envelope.Point(3).y = 2.0;
    envelope.SortPoints();
    EXPECT_EQ(envelope.Point(0).x, 1.0);
    EXPECT_EQ(envelope.Point(1).x, 2.0);
    EXPECT_EQ(envelope.Point(3).x, 3.0);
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
    EXPECT_EQ(curve.SegmentCount(), 3);
    EXPECT_EQ(curve.Evaluate(-5.0), 0.0);
    EXPECT_EQ(curve.Evaluate(0.25), 0.25);
    EXPECT_EQ(curve.Evaluate(7.0), 1.0);
    envelope.SetVersion(5);
    EXPECT_TRUE(curve.Build(envelope, false, false));
    EXPECT_FALSE(curve.Build(envelope, false, false));
    envelope.BumpVersion();
    EXPECT_TRUE(curve.Build(envelope, false, false));
    envelope.SetVersion(0);
    EXPECT_TRUE(curve.Build(envelope, false, false));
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
    EXPECT_DOUBLE_EQ(envelope.Evaluate(0.5), 0.375);
    envelope.Point(0).type = YEnvelopePoint::kMode2;
    envelope.Point(0).c = 1.0;
    EXPECT_DOUBLE_EQ(envelope.Evaluate(0.5), 0.0625);
    envelope.Point(0).c = -1.0;
    EXPECT_DOUBLE_EQ(envelope.Evaluate(0.5), 1.0 - 0.0625);
    envelope.Point(0).type = 13;
    EXPECT_THROW(envelope.Evaluate(0.5), YException);
}

TEST(YEnvelopeCurveTest, BlockValuesAreThoseOfSingleEvaluations)
{
    // Every segment kind, with ends that are no float (0.1, 0.3, 0.7), probed at and beside the ends,
    // in long runs and in jumps, beyond both ends and at NaN and the infinities.
    YEnvelope envelope;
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
    for (int i = 0; i <= 300; ++i)
        in.push_back(-0.25f + 0.005f * static_cast<float>(i));
    for (double end : {0.1, 0.3, 0.5, 0.7, 0.9, 1.2})
    {
        const float f = static_cast<float>(end);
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
    const std::vector<std::vector<double>> fills = {{0.9, 0.1, 0.5, 0.5}, {0.2, 0.7, 0.4, 0.3, 0.6, 0.1, 0.8, 0.05}, {1.0}};
    for (int round = 0; round < 2; ++round)
    {
        for (const std::vector<double>& xs : fills)
        {
            YAllocationCounter counter;
            envelope.DeleteAllPoints();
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
