/*
 * Saves switch, integer and real parameters to XML nodes and loads them back through StoreValue.
 * The context's flag picks the direction: kSave writes the attribute, 0 reads it. Saving omits a
 * value that equals the default passed in, and loading an absent key brings that default back, so
 * a round trip needs the same default on both sides.
 */
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterInt.h"
#include "parameters/classes/YParameterSwitch.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

namespace
{

const YXMLAttributeKey kKey = YXMLAttributeKey::FromLiteral("Key");

// The context carries the node's address, so the caller's node has to outlive it.
YStoreContext Saving(YXMLNode& node)
{
    return YStoreContext{YStoreContext::kSave, &node};
}

YStoreContext Loading(YXMLNode& node)
{
    return YStoreContext{0, &node};
}

} // namespace

TEST(YParameterStoreValueTest, ASwitchIsWrittenOnlyWhenItDiffersFromTheDefaultAsATruthValue)
{
    struct Case
    {
        bool value;
        bool defaultValue;
        bool written;
    };
    // The attribute appears just where value and default differ; an off switch with a default of
    // on is written as 0, since leaving it out would load as on.
    for (const Case c : {Case{true, true, false}, Case{false, true, true}, Case{false, false, false},
                         Case{true, false, true}})
    {
        YParameterSwitch parameter;
        parameter.Reference().Set(c.value ? 1 : 0);
        YXMLNode node(nullptr, YString("Section"));
        parameter.StoreValue(Saving(node), kKey, c.defaultValue);
        ASSERT_EQ(node.HasAttribute(kKey), c.written) << c.value << c.defaultValue;
        if (c.written)
        {
            EXPECT_EQ(node.GetAttribute().GetInt(), c.value ? 1 : 0);
        }
    }

    // Loading reads the attribute as a truth value: texts as integers, reals from 1e-10 on.
    struct Stored
    {
        YVariant attribute;
        bool on;
    };
    // 0.5 counts as on although cutting it to an integer would give 0, while 5e-11 lies below the
    // threshold. A text without a number reads as 0.
    const Stored stored[] = {{YVariant(YString("1")), true}, {YVariant(0.5), true}, {YVariant(YString("abc")), false},
                             {YVariant(5e-11), false},       {YVariant(int32_t(0)), false}};
    for (const Stored& s : stored)
    {
        YXMLNode node(nullptr, YString("Section"));
        node.SetAttribute(kKey, s.attribute);
        YParameterSwitch parameter;
        // Both the held state and the default are the opposite of the expected one, so only the
        // attribute can produce it.
        parameter.Reference().Set(s.on ? 0 : 1);
        parameter.StoreValue(Loading(node), kKey, !s.on);
        EXPECT_EQ(parameter.IsOn(), s.on);
    }
    // Absent: the default, whatever the switch held.
    YXMLNode empty(nullptr, YString("Section"));
    YParameterSwitch parameter;
    parameter.Reference().Set(0);
    parameter.StoreValue(Loading(empty), kKey, true);
    EXPECT_TRUE(parameter.IsOn());
}

TEST(YParameterStoreValueTest, IntegersAndRealsFollowTheirDefaultsAndRanges)
{
    YParameterInt count(YValueReference<int32_t>(4), 1, 1000);
    YXMLNode node(nullptr, YString("Section"));
    count.StoreValue(Saving(node), kKey, 4);
    EXPECT_FALSE(node.HasAttribute(kKey));
    count.Value().Reference().Set(17);
    count.StoreValue(Saving(node), kKey, 4);
    ASSERT_TRUE(node.HasAttribute(kKey));
    EXPECT_EQ(node.GetAttribute().GetInt(), 17);
    YXMLNode empty(nullptr, YString("Section"));
    count.StoreValue(Loading(empty), kKey, 4);
    EXPECT_EQ(count.Value().Get(), 4) << "an absent key restores the default";
    YXMLNode real(nullptr, YString("Section"));
    real.SetAttribute(kKey, YVariant(2.5));
    count.StoreValue(Loading(real), kKey, 4);
    EXPECT_EQ(count.Value().Get(), 2) << "reals round to the nearest integer, ties to even";

    YParameterDouble speed(YValueReference<double>(0.0), 0.0, 10.0);
    speed.Value().Reference().Set(0.2 + 5e-11);
    YXMLNode reals(nullptr, YString("Section"));
    speed.StoreValue(Saving(reals), kKey, 0.2);
    EXPECT_FALSE(reals.HasAttribute(kKey)) << "within 1e-10 of the default";
    struct Case
    {
        bool present;
        double attribute;
        double defaultValue;
        double loaded;
    };
    // The range 0 to 10 binds stored values and the default alike: 25 loads as 10, and an absent
    // key with a default of 12 also gives 10.
    for (const Case c : {Case{true, 25.0, 0.2, 10.0}, Case{true, -3.0, 0.2, 0.0}, Case{true, 4.5, 0.2, 4.5},
                         Case{false, 0.0, 12.0, 10.0}, Case{false, 0.0, 0.2, 0.2}})
    {
        YXMLNode loading(nullptr, YString("Section"));
        if (c.present)
            loading.SetAttribute(kKey, YVariant(c.attribute));
        // 7 is none of the expected results, so a load that leaves the value alone fails.
        speed.Value().Reference().Set(7.0);
        speed.StoreValue(Loading(loading), kKey, c.defaultValue);
        EXPECT_DOUBLE_EQ(speed.Value().Get(), c.loaded) << c.attribute << " " << c.defaultValue;
        EXPECT_DOUBLE_EQ(speed.GetApplied(), c.loaded);
    }
}
