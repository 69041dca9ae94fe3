/*
 * Drives a parameter group laid over a three-point envelope and checks what its proxies read,
 * write and print. A proxy index splits into a point, index / 4, and a component, index % 4, in
 * the order x, y, curvature, smoothness. Writes go through a proxy or through the group's own
 * index-based calls, and the tests then compare the live points with the cached copy.
 */
#include "plugin/generators/YGeneratorParameter.h"

#include "generators/envelopes/YEnvelopeCurve.h"
#include "parameters/base/YParameter.h"

#include <gtest/gtest.h>

namespace
{

// Three points on x 0..10, y -1..1: (0, -1) and (10, 1) fixed in x, a free middle point (4, 0).
class YGeneratorParameterPointsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        envelope.SetRangeX(0.0, 10.0);
        envelope.SetRangeY(-1.0, 1.0);
        // The reset leaves the two end points, at y -1 and y 1; the insert at index 1 then puts
        // the free point between them, so it is moved by proxies 4 to 7.
        envelope.Reset(-1.0, 1.0);
        envelope.InsertPoint(1, YEnvelopePoint(4.0, 0.0, 0.0));
        envelope.RefreshPointCache();
        group.m_automatable = true;
        group.Initialize(nullptr, &envelope, YString("Curve"), true);
    }

    // Declared before the group, so it outlives it: the group is given this envelope's address.
    YEnvelope envelope;
    YGeneratorParameter group;
};

TEST_F(YGeneratorParameterPointsTest, FourProxiesPerPointNamedByPointAndComponent)
{
    // 32 points of 4 components, however many points the envelope has; here it has three.
    ASSERT_EQ(group.ProxyCount(), 128);
    // 9 / 4 = 2 and 9 % 4 = 1: the third point's second component, as names count points from 1.
    EXPECT_EQ(group.Proxy(9).GetName(false), YString("Point 3 Y"));
    EXPECT_EQ(group.Proxy(0).GetName(false), YString("Point 1 X"));
    EXPECT_EQ(group.Proxy(6).GetName(false), YString("Point 2 curvature"));
    EXPECT_EQ(group.Proxy(127).GetName(false), YString("Point 32 smoothness"));
    // The first five points are host-automatable, the rest stand behind them.
    EXPECT_TRUE(group.Proxy(19).HasFlag(YParameterBase::kHostVisible));
    // Five points take proxies 0 to 19, so 20 is the first one behind them.
    EXPECT_FALSE(group.Proxy(20).HasFlag(YParameterBase::kHostVisible));
    EXPECT_TRUE(group.Proxy(0).HasFlag(YParameterBase::kImmediate));
    EXPECT_FALSE(group.Proxy(0).HasFlag(YParameterBase::kStored));
}

TEST_F(YGeneratorParameterPointsTest, HostValuesMoveTheLivePointAndTheCache)
{
    struct Case
    {
        int32_t proxy;
        double v;
        double live; // the moved field of point proxy / 4
        double readBack;
    };
    // X of the middle point stops 1e-10 before its neighbours; Y maps onto -1..1; curvature 2v - 1.
    const Case cases[] = {{4, 0.25, 2.5, 0.25}, {4, 1.0, 10.0 - 1e-10, 1.0}, {4, 0.0, 1e-10, 0.0},
                          {5, 0.75, 0.5, 0.75}, {6, 0.0, -1.0, 0.0},         {7, 0.3, 0.3, 0.3}};
    // The cases run in order on one envelope, each starting from what the last one left. For Y,
    // 0.75 gives -1 + 2 * 0.75 = 0.5.
    for (const Case& c : cases)
    {
        group.Proxy(c.proxy).SetNormalized(c.v);
        const YEnvelopePoint& live = envelope.Point(c.proxy / 4);
        const YEnvelopePoint& cached = envelope.CachedPoint(c.proxy / 4);
        // Both arrays follow the component order, so proxy % 4 picks the field. Smoothness is
        // checked in SmoothX1 of the live point and in SmoothX2 of the cached one.
        const double fields[4] = {live.x, live.y, live.c, live.SmoothX1};
        const double cachedFields[4] = {cached.x, cached.y, cached.c, cached.SmoothX2};
        EXPECT_NEAR(fields[c.proxy % 4], c.live, 1e-12) << c.proxy << " " << c.v;
        EXPECT_NEAR(cachedFields[c.proxy % 4], c.live, 1e-12) << c.proxy << " " << c.v;
        // Looser than the checks above: x held at 10 - 1e-10 reads back as about 1 - 1e-11, which
        // a bound of 1e-12 would refuse.
        EXPECT_NEAR(group.Proxy(c.proxy).GetNormalized(), c.readBack, 1e-9) << c.proxy << " " << c.v;
    }
}

TEST_F(YGeneratorParameterPointsTest, FixedAndLockedPointsKeepTheirFields)
{
    const int32_t version = envelope.Version();
    group.Proxy(0).SetNormalized(0.5); // the first point is fixed in x
    EXPECT_EQ(envelope.Point(0).x, 0.0);
    group.Proxy(1).SetNormalized(1.0); // but not in y
    EXPECT_EQ(envelope.Point(0).y, 1.0);
    EXPECT_NE(envelope.Version(), version);

    envelope.Point(1).flags |= YEnvelopePoint::kLocked;
    envelope.RefreshPointCache();
    // An unlocked point would take x 9, y 0.8, curvature 0.8 and smoothness 0.9 from these writes,
    // so a field that slipped through would show below.
    for (int32_t component = 0; component < 4; ++component)
        group.Proxy(4 + component).SetNormalized(0.9);
    EXPECT_EQ(envelope.Point(1).x, 4.0);
    EXPECT_EQ(envelope.Point(1).y, 0.0);
    EXPECT_EQ(envelope.Point(1).c, 0.0);
    EXPECT_EQ(envelope.Point(1).SmoothX1, 0.0);
}

TEST_F(YGeneratorParameterPointsTest, TextsAndMissingPoints)
{
    envelope.Point(1).c = 0.005;
    EXPECT_EQ(group.GetDisplayText(6), YString("0.50%"));
    EXPECT_EQ(group.GetDisplayText(5), YString("50.0%")) << "y 0 is the middle of -1..1";
    // Curvature is printed as itself in percent, not as the normalized value: 2 * 0.75 - 1 = 0.5.
    // Parsing goes back the same way, (0.5 + 1) / 2 = 0.75, while for Y "50" means the middle of
    // the range.
    EXPECT_EQ(group.Proxy(6).FormatNormalized(0.75), YString("50.0%"));
    EXPECT_NEAR(group.Proxy(6).ParseNormalized(YString("50")), 0.75, 1e-12);
    EXPECT_NEAR(group.Proxy(5).ParseNormalized(YString("50")), 0.5, 1e-12);
    envelope.Point(1).c = -1.0;
    EXPECT_EQ(group.GetNormalized(6), 0.0);

    // Point 4 does not exist: 0, empty text, nothing moves; the name is still formatted.
    group.Proxy(13).SetNormalized(0.5);
    EXPECT_EQ(group.Proxy(13).GetNormalized(), 0.0);
    EXPECT_EQ(group.GetDisplayText(13), YString());
    EXPECT_EQ(group.Proxy(13).GetName(false), YString("Point 4 Y"));
    EXPECT_EQ(envelope.PointCount(), 3);
}

TEST_F(YGeneratorParameterPointsTest, AnUnassignableEnvelopeHasNoProxies)
{
    envelope.m_assignable = false;
    // Rebuild answers whether the set of proxies changed, so the second call below gives false.
    EXPECT_TRUE(group.Rebuild()) << "the proxies were just removed";
    EXPECT_EQ(group.ProxyCount(), 0);
    EXPECT_FALSE(group.Rebuild());
    EXPECT_EQ(group.GetNormalized(5), 0.0);
    EXPECT_EQ(group.GetParameterName(5), YString());
    // The index-based calls must stand an index that has no proxy: reads give 0 or an empty text,
    // and a write answers 0 and moves nothing.
    EXPECT_EQ(group.SetNormalized(5, 1.0), 0);
    EXPECT_EQ(envelope.Point(1).y, 0.0);
}

TEST_F(YGeneratorParameterPointsTest, EditsThroughTheGroupReachTheCacheOnlyWhenAsked)
{
    envelope.SetPointCacheActive(true);
    // Point-parameter edits go to the live points and leave the cache (the envelope's default).
    ASSERT_NE(envelope.Flags() & YEnvelope::kParameterEditsToCache, 0);
    EXPECT_EQ(group.SetNormalized(5, 1.0), 1);
    EXPECT_EQ(envelope.Point(1).y, 1.0);
    EXPECT_EQ(envelope.CachedPoint(1).y, 0.0);
    YEnvelopeCurve curve;
    curve.Build(envelope, false, true);
    // At x 4 the curve passes through the middle point, so its value tells which copy was read: 0
    // from the cache, 1 from the live point.
    EXPECT_NEAR(curve.Evaluate(4.0), 0.0, 1e-9) << "processing reads the cache";

    envelope.SetFlags(envelope.Flags() & ~YEnvelope::kParameterEditsToCache);
    EXPECT_EQ(group.SetNormalized(5, 0.25), 1);
    // 0.25 maps to -1 + 2 * 0.25 = -0.5, and with the flag cleared the same call now reaches the
    // cache too.
    EXPECT_EQ(envelope.CachedPoint(1).y, -0.5);
    curve.Build(envelope, false, true);
    EXPECT_NEAR(curve.Evaluate(4.0), -0.5, 1e-9);
}

} // namespace
