/*
 * Checks how an envelope is written to an XML node and read back, using Google Test. A single
 * method, Store, does both jobs, and the context built by Saving or Loading picks the direction.
 * Some tests save an envelope, inspect the node and load it into a second envelope; others build
 * the node by hand to feed in older, odd or damaged values. Each test makes its own nodes and
 * envelopes, so nothing carries over between them. What a load leaves out matters as much as what
 * it reads: an absent attribute stands for a default, and ranges that are not stored must already
 * be set on the loading envelope.
 */
#include "generators/envelopes/YEnvelope.h"

#include "foundation/core/YException.h"
#include "foundation/core/YLock.h"
#include "foundation/text/YHashedName.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
YStoreContext Saving(YXMLNode& node)
{
    return YStoreContext{YStoreContext::kSave, &node};
}

YStoreContext Loading(YXMLNode& node)
{
    // Zero flags, without kSave, make Store read from the node.
    return YStoreContext{0, &node};
}

bool Has(YXMLNode& node, const char* key)
{
    return node.HasAttribute(YHashedName(YString(key)));
}

// The order matters: HasAttribute selects the attribute it finds, and GetAttribute, which takes no
// name, returns the selected one. A missing key is reported with its name, but the test carries
// on, because EXPECT_TRUE is not fatal.
YVariant& Get(YXMLNode& node, const char* key)
{
    EXPECT_TRUE(node.HasAttribute(YHashedName(YString(key)))) << key;
    return node.GetAttribute();
}

void Set(YXMLNode& node, const char* key, const YVariant& value)
{
    node.SetAttribute(YHashedName(YString(key)), value);
}

// Each UTF-16 unit is cut down to one char, which is lossless only for plain ASCII. That covers
// the type names and the exception message compared here.
std::string Narrow(const YString& text)
{
    const std::u16string units = text.ToStdU16();
    return std::string(units.begin(), units.end());
}

// A lock that always refuses.
class YRefusingLock final : public YLock
{
public:
    bool Lock(bool, int32_t, bool) override { return false; }
    void Unlock(int32_t) override {}
};
} // namespace

TEST(YEnvelopeStoreTest, StraightLinesBetweenCornersAndMidpointsAreOneNumber)
{
    struct Case
    {
        double a, b;
        int32_t code;
    };
    // The code packs both ends into one number: the start level in the low two bits and the end
    // level in the next two, with 0 for bottom, 1 for middle and 2 for top. A line from 0.5 to 1.0
    // gives 1 | (2 << 2) = 9.
    const Case cases[] = {{0.0, 1.0, 8}, {0.5, 0.5, 5}, {1.0, 0.0, 2}, {0.0, 0.0, 0}, {1.0, 1.0, 10}, {0.5, 1.0, 9}};
    for (const Case& c : cases)
    {
        YEnvelope envelope;
        envelope.Reset(c.a, c.b);
        YXMLNode node(nullptr, YString("Shape"));
        envelope.Store(Saving(node), true);
        // The preset number replaces everything else: one attribute, no "Point" children, and no
        // settings, since those are at their defaults.
        EXPECT_EQ(node.GetAttributeCount(), 1) << c.code;
        EXPECT_EQ(node.GetChildCount(), 0);
        EXPECT_EQ(Get(node, "ENVPRESET").GetInt(), c.code);
    }

    // Loaded into other ranges the line spans them.
    YXMLNode node(nullptr, YString("Shape"));
    // Code 8 is bottom to top, so it must come out as -1 to 1 over x from 0 to 10 in the ranges
    // set below.
    Set(node, "ENVPRESET", YVariant(int32_t{8}));
    YEnvelope wide;
    wide.SetRangeX(0.0, 10.0);
    wide.SetRangeY(-1.0, 1.0);
    // Set beforehand to show that a load puts a setting back to its default when the node does not
    // mention it.
    wide.m_snapToGridX = true;
    wide.Store(Loading(node), true);
    // The fatal form is needed before indexing, since Point(0) and Point(1) below rely on both
    // points being there.
    ASSERT_EQ(wide.PointCount(), 2);
    EXPECT_EQ(wide.Point(0).x, 0.0);
    EXPECT_EQ(wide.Point(0).y, -1.0);
    EXPECT_EQ(wide.Point(1).x, 10.0);
    EXPECT_EQ(wide.Point(1).y, 1.0);
    EXPECT_FALSE(wide.m_snapToGridX);
}

TEST(YEnvelopeStoreTest, ACurvedPointWritesItsTypeWhenItDiffersFromTheLegacyDefault)
{
    YEnvelope envelope;
    envelope.Reset(0.0, 1.0);
    // Any curvature rules out the preset form, so the points are written as children instead.
    envelope.Point(0).c = 0.5;
    YXMLNode node(nullptr, YString("Shape"));
    envelope.Store(Saving(node), true);
    EXPECT_FALSE(Has(node, "ENVPRESET"));
    ASSERT_EQ(node.GetChildCount(), 2);
    YXMLNode& first = *node.GetFirstChild();
    YXMLNode& second = *first.GetNextSibling();
    EXPECT_EQ(Narrow(Get(first, "Type").GetString()), "Mode 2");
    EXPECT_EQ(Get(first, "c").GetDouble(), 0.5);
    // An x of 0 is the default and is left out, while the second point's x of 1 is written.
    EXPECT_FALSE(Has(first, "x"));
    // The flags byte may come back sign-extended, 0x8D being -115 as a signed byte, so only the
    // low eight bits are compared.
    EXPECT_EQ(Get(first, "FlagsB").GetInt() & 0xFF, 0x8D);
    EXPECT_FALSE(Has(second, "Type"));
    EXPECT_EQ(Get(second, "x").GetDouble(), 1.0);

    YEnvelope loaded;
    loaded.Store(Loading(node), true);
    ASSERT_EQ(loaded.PointCount(), 2);
    EXPECT_EQ(loaded.Point(0).type, YEnvelopePoint::kMode2);
    EXPECT_EQ(loaded.Point(0).c, 0.5);
    // No type was written for this point. A missing type is worked out from the curvature: a
    // straight point loads as kMode2, a curved one as kMode3, which is why a curved kMode2 point
    // has to name its type.
    EXPECT_EQ(loaded.Point(1).type, YEnvelopePoint::kMode2);
    EXPECT_EQ(loaded.Point(1).y, 1.0);

    // A curved "Mode 3" point is the legacy default: no type written, type 2 read back.
    envelope.Point(0).type = YEnvelopePoint::kMode3;
    YXMLNode legacy(nullptr, YString("Shape"));
    envelope.Store(Saving(legacy), true);
    EXPECT_FALSE(Has(*legacy.GetFirstChild(), "Type"));
    loaded.Store(Loading(legacy), true);
    EXPECT_EQ(loaded.Point(0).type, YEnvelopePoint::kMode3);
}

TEST(YEnvelopeStoreTest, PointsLoadTheirFlagsFromOlderKeys)
{
    struct Case
    {
        const char* key;
        int32_t value;
        uint8_t flags;
    };
    // "FlagsB" is taken as it stands. "Flags" gains bit 0x80, so 0x0C becomes 0x8C. "fixed" only
    // adds bit 0x01 to the default 0x0C, giving 0x0D, and with no key at all that default remains.
    const Case cases[] = {{"fixed", 1, 0x0D}, {"Flags", 0x0C, 0x8C}, {"FlagsB", 0x01, 0x01}, {nullptr, 0, 0x0C}};
    for (const Case& c : cases)
    {
        YXMLNode node(nullptr, YString("Shape"));
        // Passing the parent to the constructor is enough to attach the child; the load finds it
        // with no further call.
        YXMLNode* point = new YXMLNode(&node, YString("Point"));
        Set(*point, "c", YVariant(3.0));
        Set(*point, "Type", YVariant(YString("sines")));
        if (c.key != nullptr)
            Set(*point, c.key, YVariant(c.value));
        YEnvelope loaded;
        loaded.Store(Loading(node), false);
        ASSERT_EQ(loaded.PointCount(), 1);
        EXPECT_EQ(loaded.Point(0).flags, c.flags) << (c.key ? c.key : "none");
        // The stored curvature of 3 is clamped to the upper limit of 1.
        EXPECT_EQ(loaded.Point(0).c, 1.0);
        EXPECT_EQ(loaded.Point(0).type, YEnvelopePoint::kSines);
    }
}

TEST(YEnvelopeStoreTest, LockedSidesShareOneSmoothingWidth)
{
    YEnvelope envelope;
    envelope.Reset(0.0, 1.0);
    envelope.Point(0).SmoothX1 = 0.3;
    // This value is lost on purpose: while the sides are locked only SmoothX1 is written, and the
    // load copies its 0.3 to both sides.
    envelope.Point(0).SmoothX2 = 0.7;
    envelope.Point(0).smoothingType = 1;
    YXMLNode node(nullptr, YString("Shape"));
    envelope.Store(Saving(node), true);
    YXMLNode& first = *node.GetFirstChild();
    EXPECT_EQ(Get(first, "SmoothX1").GetDouble(), 0.3);
    EXPECT_FALSE(Has(first, "SmoothX2"));
    // The stored name counts from one while the field counts from zero, so smoothingType 1 is
    // written as "Mode 2".
    EXPECT_EQ(Narrow(Get(first, "SmoothingType").GetString()), "Mode 2");
    YEnvelope loaded;
    loaded.Store(Loading(node), true);
    EXPECT_EQ(loaded.Point(0).SmoothX1, 0.3);
    EXPECT_EQ(loaded.Point(0).SmoothX2, 0.3);
    EXPECT_EQ(loaded.Point(0).smoothingType, 1);
}

TEST(YEnvelopeStoreTest, SettingsAndRangesRoundTrip)
{
    YEnvelope envelope;
    envelope.SetRangesStored(true);
    envelope.SetRangeX(-2.0, 4.0);
    envelope.SetRangeY(0.0, 8.0);
    envelope.Reset(1.0, 3.0);
    envelope.AddPoint(YEnvelopePoint(1.0, 5.0, -0.25));
    // The point at x = 1 was added after the end points, so it is sorted into place before saving.
    envelope.SortPoints();
    envelope.m_assignable = false;
    envelope.m_drawingMode = true;
    envelope.m_snapToGridY = true;
    envelope.m_overrideUnitsX = 7;
    YXMLNode node(nullptr, YString("Shape"));
    envelope.Store(Saving(node), true);
    EXPECT_EQ(Get(node, "Assignable").GetInt(), 0);
    EXPECT_EQ(Get(node, "MinX").GetDouble(), -2.0);
    // A minimum of 0 is the default and is not written, unlike the MinX of -2 above.
    EXPECT_FALSE(Has(node, "MinY"));
    EXPECT_FALSE(Has(node, "SnapToGridX"));

    YEnvelope loaded;
    // The loading side has to opt in as well, and before Store, for MinX and its companions to be
    // taken as this envelope's own ranges.
    loaded.SetRangesStored(true);
    loaded.Store(Loading(node), true);
    EXPECT_FALSE(loaded.m_assignable);
    EXPECT_TRUE(loaded.m_drawingMode);
    EXPECT_TRUE(loaded.m_snapToGridY);
    EXPECT_FALSE(loaded.m_snapToGridX);
    EXPECT_EQ(loaded.m_overrideUnitsX, 7);
    EXPECT_EQ(loaded.MinX(), -2.0);
    EXPECT_EQ(loaded.MaxY(), 8.0);
    ASSERT_EQ(loaded.PointCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(loaded.Point(i).x, envelope.Point(i).x) << i;
        EXPECT_EQ(loaded.Point(i).y, envelope.Point(i).y) << i;
        EXPECT_EQ(loaded.Point(i).c, envelope.Point(i).c) << i;
    }
    // Saving the loaded envelope again and comparing whole trees also covers attributes that have
    // no check of their own, such as MaxX.
    YXMLNode again(nullptr, YString("Shape"));
    loaded.Store(Saving(again), true);
    EXPECT_EQ(again.Compare(node), 0);
}

TEST(YEnvelopeStoreTest, EqualNeighboursCollapseUnlessTheirFixedFlagsDiffer)
{
    for (bool differentFixed : {false, true})
    {
        YXMLNode node(nullptr, YString("Shape"));
        for (int32_t i = 0; i < 2; ++i)
        {
            YXMLNode* point = new YXMLNode(&node, YString("Point"));
            Set(*point, "x", YVariant(0.5));
            Set(*point, "y", YVariant(0.25));
            // The two values differ only in bit 0x01, the fixed flag. The second pass gives 0x8C
            // and 0x8D, and that alone keeps both points although x and y are equal.
            Set(*point, "FlagsB", YVariant(static_cast<int8_t>(differentFixed && i == 1 ? 0x8D : 0x8C)));
        }
        YEnvelope loaded;
        loaded.Store(Loading(node), false);
        EXPECT_EQ(loaded.PointCount(), differentFixed ? 2 : 1);
    }
}

TEST(YEnvelopeStoreTest, PresetsFromEnvelopesWithOtherRangesAreMappedOntoThisOne)
{
    YXMLNode root(nullptr, YString("Preset"));
    // The flag sits on the root, yet the load of the child node below reacts to it, so it applies
    // to the whole document.
    root.SetDocumentFlags(YXMLNode::kPresetDocument);
    YXMLNode* node = new YXMLNode(&root, YString("Shape"));
    Set(*node, "MaxX", YVariant(10.0));
    Set(*node, "MaxY", YVariant(2.0));
    YXMLNode* point = new YXMLNode(node, YString("Point"));
    Set(*point, "x", YVariant(5.0));
    Set(*point, "y", YVariant(1.5));
    YEnvelope loaded;
    loaded.Store(Loading(*node), true);
    ASSERT_EQ(loaded.PointCount(), 1);
    // The node's ranges are 0 to 10 and 0 to 2, its missing minimums counting as 0, while this
    // envelope keeps 0 to 1. So x = 5 / 10 = 0.5 and y = 1.5 / 2 = 0.75.
    EXPECT_EQ(loaded.Point(0).x, 0.5);
    EXPECT_EQ(loaded.Point(0).y, 0.75);
}

TEST(YEnvelopeStoreTest, ALockThatRefusesStopsTheStoreBeforeAnythingIsTouched)
{
    YRefusingLock lock;
    YEnvelope envelope;
    envelope.Reset(0.0, 1.0);
    // Attached only after Reset, so that Store is the call that meets the refusal.
    envelope.SetLock(&lock);
    YXMLNode node(nullptr, YString("Shape"));
    try
    {
        envelope.Store(Saving(node), true);
        ADD_FAILURE() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(Narrow(e.Message()), "Could not acquire lock.");
    }
    // The lock has to be taken before the first write; otherwise a failed save would leave a
    // half-filled node.
    EXPECT_EQ(node.GetAttributeCount(), 0);
}

TEST(YEnvelopeStoreTest, EveryPointTypeAndSmoothingRoundTrips)
{
    YEnvelope envelope;
    envelope.SetRangeX(0.0, 13.0);
    for (int32_t type = 0; type < YEnvelopePoint::kTypeCount; ++type)
    {
        // Using the type as x keeps neighbours distinct, so none collapse on loading. The
        // fractions are exact in binary, which allows EXPECT_EQ on doubles. Curvature is never 0,
        // so the kMode3 point also exercises the missing type rule.
        YEnvelopePoint& p = envelope.AddPoint(YEnvelopePoint(type, (type % 4) / 4.0, type % 2 == 0 ? 0.375 : -0.25));
        p.type = type;
        p.cx = type == YEnvelopePoint::kFree1 ? -0.5 : 0.0;
        p.smoothingType = type % 3 == 0 ? 1 : 0;
        p.SmoothX1 = 0.125 * (type % 5);
        if (type % 2 == 1)
        {
            // Odd types unlock their sides so that SmoothX2 is stored on its own rather than taken
            // from SmoothX1.
            p.flags &= static_cast<uint8_t>(~YEnvelopePoint::kLockSides);
            p.SmoothX2 = 0.5;
        }
    }
    YXMLNode node(nullptr, YString("Shape"));
    envelope.Store(Saving(node), true);
    YEnvelope loaded;
    // The ranges are not stored in this test, so the second envelope must be given the same one by
    // hand.
    loaded.SetRangeX(0.0, 13.0);
    loaded.Store(Loading(node), true);
    ASSERT_EQ(loaded.PointCount(), envelope.PointCount());
    for (int32_t i = 0; i < envelope.PointCount(); ++i)
    {
        const YEnvelopePoint& a = envelope.Point(i);
        const YEnvelopePoint& b = loaded.Point(i);
        EXPECT_EQ(b.type, a.type) << i;
        EXPECT_EQ(b.x, a.x) << i;
        EXPECT_EQ(b.y, a.y) << i;
        EXPECT_EQ(b.c, a.c) << i;
        EXPECT_EQ(b.cx, a.cx) << i;
        EXPECT_EQ(b.flags, a.flags) << i;
        EXPECT_EQ(b.smoothingType, a.smoothingType) << i;
        EXPECT_EQ(b.SmoothX1, a.SmoothX1) << i;
        EXPECT_EQ(b.SmoothX2, a.SmoothX2) << i;
    }
    // The loaded envelope draws the same curve.
    for (double x = -0.5; x < 13.5; x += 0.37)
        EXPECT_EQ(loaded.Evaluate(x), envelope.Evaluate(x)) << x;
}

TEST(YEnvelopeStoreTest, NamesAndNumbersLoadForgivingly)
{
    YXMLNode node(nullptr, YString("Shape"));
    const char* const types[] = {"sMOOTH 2", "Mode 9", ""};
    for (int32_t i = 0; i < 3; ++i)
    {
        YXMLNode* point = new YXMLNode(&node, YString("Point"));
        Set(*point, "x", YVariant(YString(i == 0 ? "0,25" : "0.5")));
        Set(*point, "c", YVariant(i == 1 ? 3.0 : -7.0));
        Set(*point, "Type", YVariant(YString(types[i])));
        Set(*point, "SmoothingType", YVariant(YString(i == 0 ? "MODE 2" : "Mode 3")));
        Set(*point, "y", YVariant(static_cast<int32_t>(i)));
    }
    // A child with another name must be skipped, which the count of three points confirms.
    new YXMLNode(&node, YString("Other"));
    YEnvelope loaded;
    loaded.SetRangeY(0.0, 5.0);
    loaded.Store(Loading(node), true);
    ASSERT_EQ(loaded.PointCount(), 3);
    EXPECT_EQ(loaded.Point(0).x, 0.25); // a ',' is a decimal point
    EXPECT_EQ(loaded.Point(0).type, YEnvelopePoint::kSmooth2);
    EXPECT_EQ(loaded.Point(0).smoothingType, 1);
    EXPECT_EQ(loaded.Point(0).c, -1.0);
    EXPECT_EQ(loaded.Point(1).c, 1.0); // "c" = 3 loads as 1
    // An unknown type name is not treated like a missing one: this point is curved, yet it loads
    // as kMode2, not kMode3.
    EXPECT_EQ(loaded.Point(1).type, YEnvelopePoint::kMode2);
    // "Mode 3" is not a known smoothing name here and falls back to 0, whereas "MODE 2" matched
    // regardless of case.
    EXPECT_EQ(loaded.Point(1).smoothingType, 0);
    EXPECT_EQ(loaded.Point(2).type, YEnvelopePoint::kMode2);
    EXPECT_EQ(loaded.Point(2).y, 2.0);
}

TEST(YEnvelopeStoreTest, PublishedPointsKeepTheirNumberingThroughALoad)
{
    // Equal neighbours collapse, except while the points are published as parameters.
    YXMLNode node(nullptr, YString("Shape"));
    for (int32_t i = 0; i < 2; ++i)
    {
        YXMLNode* point = new YXMLNode(&node, YString("Point"));
        Set(*point, "x", YVariant(0.5));
        Set(*point, "y", YVariant(0.25));
    }
    YEnvelope loaded;
    // This must come before the load, since it is what stops the two equal points from being
    // merged and the second from losing its index.
    loaded.SetPointCacheActive(true);
    loaded.Store(Loading(node), true);
    EXPECT_EQ(loaded.PointCount(), 2);
    EXPECT_EQ(loaded.CachedPoint(1).x, 0.5);
}

TEST(YEnvelopeStoreTest, EveryPresetNumberRoundTrips)
{
    // The nine lines between the bottom, middle and top of a range -2..6 at both ends.
    const double levels[3] = {-2.0, 2.0, 6.0};
    const int32_t firstCode[3] = {0, 1, 2};
    const int32_t secondCode[3] = {0, 4, 8};
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
        {
            YEnvelope envelope;
            envelope.SetRangeY(-2.0, 6.0);
            envelope.Reset(levels[i], levels[j]);
            YXMLNode node(nullptr, YString("Shape"));
            envelope.Store(Saving(node), true);
            // For i = 1 and j = 2 the line runs from 2 to 6 and the number is 1 | 8 = 9.
            EXPECT_EQ(Get(node, "ENVPRESET").GetInt(), firstCode[i] | secondCode[j]);
            YEnvelope loaded;
            loaded.SetRangeY(-2.0, 6.0);
            loaded.Store(Loading(node), true);
            ASSERT_EQ(loaded.PointCount(), 2);
            EXPECT_EQ(loaded.Point(0).y, levels[i]);
            EXPECT_EQ(loaded.Point(1).y, levels[j]);
            EXPECT_EQ(loaded.Point(0).flags, 0x8D);
            EXPECT_EQ(loaded.Point(1).x, 1.0);
        }
    // A field of 3 also means the middle.
    YXMLNode node(nullptr, YString("Shape"));
    // 15 is 3 | (3 << 2), so both ends carry the field value 3 and land on 2, the middle of -2 to
    // 6.
    Set(node, "ENVPRESET", YVariant(int32_t{15}));
    YEnvelope loaded;
    loaded.SetRangeY(-2.0, 6.0);
    loaded.Store(Loading(node), true);
    EXPECT_EQ(loaded.Point(0).y, 2.0);
    EXPECT_EQ(loaded.Point(1).y, 2.0);
    // A shaped first point, a cleared IntegralCurvature or stored ranges keep the full form.
    for (int32_t k = 0; k < 3; ++k)
    {
        YEnvelope envelope;
        envelope.Reset(0.0, 1.0);
        if (k == 0)
            envelope.Point(0).type = YEnvelopePoint::kMode1;
        else if (k == 1)
            envelope.Point(0).flags &= static_cast<uint8_t>(~YEnvelopePoint::kIntegralCurvature);
        else
            envelope.SetRangesStored(true);
        YXMLNode full(nullptr, YString("Shape"));
        envelope.Store(Saving(full), true);
        EXPECT_FALSE(Has(full, "ENVPRESET")) << k;
        EXPECT_EQ(full.GetChildCount(), 2) << k;
    }
}

TEST(YEnvelopeStoreTest, NumbersThatAreNotFiniteLoadAsTheirDefaults)
{
    YXMLNode node(nullptr, YString("Shape"));
    Set(node, "MinX", YVariant(-INFINITY));
    Set(node, "MaxY", YVariant(NAN));
    Set(node, "MaxX", YVariant(4.0));
    const double bad[] = {NAN, INFINITY, -INFINITY};
    for (double v : bad)
    {
        YXMLNode* point = new YXMLNode(&node, YString("Point"));
        Set(*point, "x", YVariant(v));
        Set(*point, "y", YVariant(v));
        Set(*point, "cx", YVariant(v));
        Set(*point, "SmoothX1", YVariant(v));
    }
    YXMLNode* good = new YXMLNode(&node, YString("Point"));
    Set(*good, "x", YVariant(3.0));
    Set(*good, "y", YVariant(0.5));
    YEnvelope loaded;
    // Needed for the range attributes above to be read. The bad MinX and MaxY then fall back to 0
    // and 1, while the valid MaxX of 4 is kept.
    loaded.SetRangesStored(true);
    loaded.Store(Loading(node), true);
    EXPECT_EQ(loaded.MinX(), 0.0);
    EXPECT_EQ(loaded.MaxX(), 4.0);
    EXPECT_EQ(loaded.MaxY(), 1.0);
    // The three damaged points load at (0, 0) and collapse into one; the curve stays finite.
    ASSERT_EQ(loaded.PointCount(), 2);
    EXPECT_EQ(loaded.Point(0).x, 0.0);
    EXPECT_EQ(loaded.Point(0).cx, 0.0);
    EXPECT_EQ(loaded.Point(0).SmoothX1, 0.0);
    for (double x = -1.0; x < 5.0; x += 0.25)
        EXPECT_TRUE(std::isfinite(loaded.Evaluate(x))) << x;
}
