#include "dsp/dynamics/YGainCurve.h"

#include "generators/envelopes/YEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

double Db(double level)
{
    return level <= 0.0 ? -140.0 : 20.0 * std::log10(level);
}

double FromDb(double db)
{
    return std::exp(db * 0.11512925464970228);
}

YGainCurveProcessor Processor(double thresholdDb, double ratio, double range, bool compress)
{
    YGainCurveProcessor p;
    p.threshold = FromDb(thresholdDb);
    p.ratio = ratio;
    p.range = range;
    p.compress = compress;
    return p;
}

struct Point
{
    double xDb;
    double yDb;
};

// The curve's points in dB (0 counts as -140 dB).
std::vector<Point> Points(const YEnvelope& envelope)
{
    std::vector<Point> out;
    for (int32_t i = 0; i < envelope.PointCount(); ++i)
        out.push_back({Db(envelope.Point(i).x), Db(envelope.Point(i).y)});
    return out;
}

void ExpectPoints(const YEnvelope& envelope, const std::vector<Point>& expected)
{
    const std::vector<Point> got = Points(envelope);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_NEAR(got[i].xDb, expected[i].xDb, 1e-9) << i;
        EXPECT_NEAR(got[i].yDb, expected[i].yDb, 1e-9) << i;
    }
}

} // namespace

TEST(YGainCurveTest, NoProcessorsGiveUnity)
{
    YEnvelope envelope;
    EXPECT_EQ(BuildGainCurve(nullptr, 0, nullptr, envelope, 0.0, true), 1.7e308);
    ASSERT_EQ(envelope.PointCount(), 3);
    EXPECT_EQ(envelope.Point(0).x, 0.0);
    EXPECT_EQ(envelope.Point(0).y, 0.0);
    EXPECT_EQ(envelope.Point(1).x, 1.0);
    EXPECT_EQ(envelope.Point(1).y, 1.0);
    EXPECT_EQ(envelope.Point(2).x, 1584.893192461113);
    EXPECT_NEAR(envelope.Point(2).y, 1584.893192461113, 1e-9);
    EXPECT_TRUE(envelope.Point(0).flags & YEnvelopePoint::kFixedX);
    EXPECT_TRUE(envelope.Point(2).flags & YEnvelopePoint::kFixedX);
    EXPECT_FALSE(envelope.Point(1).flags & YEnvelopePoint::kFixedX);
}

TEST(YGainCurveTest, WorkedCurves)
{
    struct Case
    {
        const char* name;
        std::vector<YGainCurveProcessor> processors;
        std::vector<Point> expected; // after the origin point (0, 0)
    };
    const Case cases[] = {
        {"compressor", {Processor(-20, 4, 96, true)}, {{-20, -20}, {0, -15}}},
        {"infinite ratio", {Processor(-20, 1.7e308, 96, true)}, {{-20, -20}, {0, -20}}},
        // Only the top of the range is infinite: 20 is a plain 20 : 1 ratio.
        {"ratio of 20", {Processor(-20, 20, 96, true)}, {{-20, -20}, {0, -19}}},
        // An inverted ratio bends the curve downwards above the threshold.
        {"inverted compressor", {Processor(-20, -4, 96, true)}, {{-20, -20}, {0, -25}}},
        {"inverted ratio of 100", {Processor(-20, -100, 96, true)}, {{-20, -20}, {0, -20.2}}},
        {"compressor range", {Processor(-20, 4, 6, true)}, {{-20, -20}, {-14, -18.5}, {0, -4.5}}},
        {"expander range", {Processor(-40, 2, 20, false)}, {{-60, -80}, {-40, -40}, {0, 0}}},
        {"expander", {Processor(-40, 2, 96, false)}, {{-90, -140}, {-40, -40}, {0, 0}}},
        // Compressors 3 dB apart or more: the upper one's ratio holds above its threshold.
        {"two compressors", {Processor(-20, 4, 96, true), Processor(-10, 2, 96, true)},
         {{-20, -20}, {-10, -17.5}, {0, -12.5}}},
        // Closer, the upper one takes the span above it over by a share from 1/2 at equal
        // thresholds to all of it at 3 dB: 3/4 at 1.5 dB, slope 3/4 x 1/2 + 1/4 x 1/4.
        {"compressors 1.5 dB apart", {Processor(-20, 4, 96, true), Processor(-18.5, 2, 96, true)},
         {{-20, -20}, {-18.5, -19.625}, {0, -19.625 + 18.5 * 0.4375}}},
        {"compressors at one threshold", {Processor(-20, 4, 96, true), Processor(-20, 2, 96, true)},
         {{-20, -20}, {0, -12.5}}},
        {"the same in the other order", {Processor(-20, 2, 96, true), Processor(-20, 4, 96, true)},
         {{-20, -20}, {0, -12.5}}},
    };
    for (const Case& c : cases)
    {
        YEnvelope envelope;
        const double smallest =
            BuildGainCurve(c.processors.data(), static_cast<int32_t>(c.processors.size()), nullptr, envelope, 0.0, false);
        EXPECT_DOUBLE_EQ(smallest, c.processors[0].threshold) << c.name;
        std::vector<Point> expected{{-140, -140}};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        SCOPED_TRACE(c.name);
        ExpectPoints(envelope, expected);
    }
}

TEST(YGainCurveTest, InfiniteExpanderActsAsGate)
{
    const YGainCurveProcessor p = Processor(-40, 1.7e308, 96, false);
    YEnvelope envelope;
    BuildGainCurve(&p, 1, nullptr, envelope, 0.0, false);
    const std::vector<Point> got = Points(envelope);
    ASSERT_GE(got.size(), 3u);
    // Straight down from the threshold to the floor.
    EXPECT_NEAR(got[got.size() - 2].xDb, -40.0, 1e-9);
    EXPECT_NEAR(got[got.size() - 2].yDb, -40.0, 1e-9);
    EXPECT_NEAR(got[got.size() - 3].xDb, -40.0, 1e-9);
    EXPECT_EQ(got[got.size() - 3].yDb, -140.0);
}

TEST(YGainCurveTest, GateOnAUnityCurve)
{
    YGainCurveGate gate;
    gate.threshold = FromDb(-50);
    gate.width = 10;
    gate.floor = FromDb(-80);
    gate.knee = 0.25;
    YEnvelope envelope;
    BuildGainCurve(nullptr, 0, &gate, envelope, 0.0, false);
    ExpectPoints(envelope, {{-140, -140}, {-60, -80}, {-50, -50}, {0, 0}});
    EXPECT_EQ(envelope.Point(1).SmoothX1, 0.25);
    EXPECT_EQ(envelope.Point(2).SmoothX2, 0.25);
}

TEST(YGainCurveTest, KneeGoesIntoBothSmoothingWidths)
{
    YGainCurveProcessor p = Processor(-20, 4, 96, true);
    p.knee = 0.4;
    YEnvelope envelope;
    BuildGainCurve(&p, 1, nullptr, envelope, 0.0, false);
    EXPECT_EQ(envelope.Point(1).SmoothX1, 0.4);
    EXPECT_EQ(envelope.Point(1).SmoothX2, 0.4);
    EXPECT_EQ(envelope.Point(2).SmoothX1, 0.0);
}

TEST(YGainCurveTest, EndLevelAndTopPoint)
{
    const YGainCurveProcessor p = Processor(-20, 2, 96, true);
    YEnvelope envelope;
    BuildGainCurve(&p, 1, nullptr, envelope, 20.0, true);
    // 20 dB end level: -20 + 40/2 = 0 dB; +64 dB continues at 1/2: 0 + 44/2 = 22 dB.
    ExpectPoints(envelope, {{-140, -140}, {-20, -20}, {20, 0}, {64, 22}});
}

TEST(YGainCurveTest, SortKeepsNearEqualKeysInOrder)
{
    struct Case
    {
        std::vector<double> keys;
        std::vector<double> expectedTags;
    };
    const Case cases[] = {
        {{3, 1, 2}, {1, 2, 0}},
        {{1.0 + 5e-11, 1.0}, {0, 1}},
        {{1.0, 1.0 + 5e-11}, {0, 1}},
        {{1.0 + 2e-10, 1.0}, {1, 0}},
    };
    for (const Case& c : cases)
    {
        YCurveBreakpointArray points;
        for (std::size_t i = 0; i < c.keys.size(); ++i)
        {
            YCurveBreakpoint b;
            b.x = c.keys[i];
            b.y = static_cast<double>(i);
            points.Add(b);
        }
        SortCurvePoints(points);
        for (std::size_t i = 0; i < c.keys.size(); ++i)
            EXPECT_EQ(points[static_cast<int32_t>(i)].y, c.expectedTags[i]);
    }
    for (int count : {0, 1, 4266, 4267})
    {
        YCurveBreakpointArray points;
        for (int i = 0; i < count; ++i)
        {
            YCurveBreakpoint b;
            b.x = static_cast<double>((i * 7919) % 1000);
            b.y = i;
            points.Add(b);
        }
        SortCurvePoints(points);
        ASSERT_EQ(points.Count(), count);
        for (int i = 1; i < count; ++i)
        {
            ASSERT_LE(points[i - 1].x, points[i].x);
            if (points[i - 1].x == points[i].x)
            {
                ASSERT_LT(points[i - 1].y, points[i].y);
            }
        }
    }
}

TEST(YGainCurveTest, RatiosOfZeroOrNaNCountAsOne)
{
    for (double ratio : {0.0, -0.0, std::nan("")})
    {
        YGainCurveProcessor p = Processor(-20, ratio, 96, true);
        YEnvelope envelope;
        BuildGainCurve(&p, 1, nullptr, envelope, 0.0, false);
        for (const Point& point : Points(envelope))
        {
            ASSERT_TRUE(std::isfinite(point.xDb) && std::isfinite(point.yDb)) << ratio;
            EXPECT_NEAR(point.yDb, point.xDb, 1e-9) << ratio;
        }
    }
}

TEST(YGainCurveTest, GateAtABreakpointSharedWithTheFloorStaysFinite)
{
    // A processor at the floor level itself: the gate finds two breakpoints at one level.
    YGainCurveProcessor p = Processor(-140, 4, 96, true);
    YGainCurveGate gate;
    gate.threshold = FromDb(-140);
    gate.width = 10;
    gate.floor = FromDb(-80);
    YEnvelope envelope;
    BuildGainCurve(&p, 1, &gate, envelope, 0.0, false);
    ASSERT_GE(envelope.PointCount(), 2);
    for (int32_t i = 0; i < envelope.PointCount(); ++i)
    {
        EXPECT_TRUE(std::isfinite(envelope.Point(i).x)) << i;
        EXPECT_TRUE(std::isfinite(envelope.Point(i).y)) << i;
    }
}

/// The curve's output in dB at an input level in dB, straight between its points in dB.
double OutputDb(const std::vector<Point>& points, double xDb)
{
    for (std::size_t i = 1; i < points.size(); ++i)
        if (xDb <= points[i].xDb)
        {
            const Point& a = points[i - 1];
            const Point& b = points[i];
            return b.xDb - a.xDb < 1e-12 ? b.yDb : a.yDb + (b.yDb - a.yDb) * (xDb - a.xDb) / (b.xDb - a.xDb);
        }
    return points.back().yDb;
}

TEST(YGainCurveTest, AThresholdMovingPastAnotherMovesTheCurveContinuously)
{
    // A compressor's threshold swept in 0.01 dB steps past those of the others (with and without
    // ranges, as a macro control sweeps a stage's threshold): at every input level from -60 to
    // 0 dB the output moves by no more than 0.05 dB a step. Above the upper threshold each order
    // alone gives the span above it the ratio of the upper one: handed over at once, the curve
    // jumps by several dB where the thresholds cross.
    struct Case
    {
        const char* name;
        double ratio, range;
        std::vector<YGainCurveProcessor> others;
    };
    const Case cases[] = {
        {"through a steeper stage", 2, 24, {Processor(-29.8, 10, 12, true), Processor(-45, 4, 24, true)}},
        {"through a gentler stage", 10, 12, {Processor(-30, 2, 24, true)}},
        {"without ranges", 2, 96, {Processor(-30, 10, 96, true)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        double largest = 0.0;
        std::vector<double> before;
        for (int32_t step = 0; step <= 1200; ++step)
        {
            std::vector<YGainCurveProcessor> processors = c.others;
            processors.push_back(Processor(-24.0 - 0.01 * step, c.ratio, c.range, true));
            YEnvelope envelope;
            BuildGainCurve(processors.data(), static_cast<int32_t>(processors.size()), nullptr, envelope, 0.0, false);
            const std::vector<Point> points = Points(envelope);
            std::vector<double> outputs;
            for (double x = -60.0; x <= 0.0; x += 2.0)
                outputs.push_back(OutputDb(points, x));
            for (std::size_t i = 0; i < before.size(); ++i)
                largest = std::max(largest, std::fabs(outputs[i] - before[i]));
            before = outputs;
        }
        EXPECT_LT(largest, 0.05);
    }
}
