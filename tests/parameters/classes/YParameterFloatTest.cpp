/*
 * Checks the float parameter, which keeps a host copy and a remembered value beside the float it
 * refers to. A position set on the parameter moves the float at once, while the host copy follows
 * through OnChanged or SyncApplied. The stored form is checked with the same modes and keys as for
 * doubles, including clamping, not-a-number and presets.
 */
#include "parameters/classes/YParameterFloat.h"

#include "foundation/text/YHashedName.h"
#include "parameters/base/YParameterOwner.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
YValueReference<float> Holding(float number)
{
    return YValueReference<float>(number);
}
} // namespace

TEST(YParameterFloatTest, HostCopyValueAndRememberedValue)
{
    // The parameter refers to this variable by address, so the test can change it from outside and
    // see writes arrive in it.
    float level = 0.25f;
    YParameterOwner owner;
    YParameterFloat p(YValueReference<float>(&level), -1.0f, 1.0f);
    p.Init(&owner, YString("Level 1"), YString("level1"), YString());
    EXPECT_EQ(p.GetType(), 1);
    EXPECT_EQ(p.GetValueObject(), &p.Value());
    EXPECT_FALSE(p.HasFlag(YParameter::kImmediate));
    EXPECT_EQ(p.GetApplied(), 0.25f);
    EXPECT_EQ(p.GetRemembered(), 0.25f);
    // (0.25 + 1) / 2 = 0.625, as the range runs from -1 to 1.
    EXPECT_DOUBLE_EQ(p.GetNormalized(), 0.625);
    EXPECT_DOUBLE_EQ(p.GetDefaultNormalized(), 0.625);

    EXPECT_TRUE(p.SetNormalized(1.0));
    EXPECT_EQ(level, 1.0f) << "the bound float moves";
    EXPECT_EQ(p.GetApplied(), 0.25f) << "the host copy waits for the change protocol";
    EXPECT_FALSE(p.SetNormalized(1.0));

    // Moves only the host copy, to -1 + 0.25 x 2 = -0.5. The float stays at 1.0, which SyncApplied
    // then brings back into the copy.
    p.OnChanged(0.25);
    EXPECT_EQ(p.GetApplied(), -0.5f);
    EXPECT_DOUBLE_EQ(p.GetAppliedNormalized(), 0.25);
    p.SyncApplied();
    EXPECT_EQ(p.GetApplied(), 1.0f);
    EXPECT_EQ(p.GetRemembered(), 1.0f);
    level = 0.0f;
    // The float was changed behind the parameter's back; ResetRamp reads it again for the
    // remembered value.
    p.ResetRamp();
    EXPECT_EQ(p.GetRemembered(), 0.0f);
    level = 5.0f;
    // A direct write is not checked against the range, so 5.0 stands until Clamp writes the limit
    // back into the bound float.
    p.Clamp();
    EXPECT_EQ(level, 1.0f);
}

TEST(YParameterFloatTest, TheHostTextOfAPositionIsAPercentage)
{
    YParameterFloat p(Holding(0.0f), -1.0f, 1.0f);
    p.Init(nullptr, YString("Value 5"), YString("~"), YString());
    struct Case
    {
        double normalized;
        const char* text;
    };
    // The text is the value times 100, not the position: 0.5025 maps to 0.005 and reads 0.50%.
    // Small percentages get a second decimal.
    for (const Case c : {Case{1.0, "100.0%"}, Case{0.25, "-50.0%"}, Case{0.5025, "0.50%"}, Case{0.5, "0.00%"}})
        EXPECT_EQ(p.FormatNormalized(c.normalized), YString(c.text)) << c.normalized;
    EXPECT_EQ(p.GetDisplayText(), YString("0.0000"));
    // The display text and typed input use the plain number, without percent: 0.5 is the value, at
    // position (0.5 + 1) / 2.
    EXPECT_DOUBLE_EQ(p.ParseNormalized(YString("0.5")), 0.75);
}

TEST(YParameterFloatTest, StoredFormFollowsTheDoubleRule)
{
    YParameterFloat p(Holding(0.5f), 0.0f, 10.0f);
    p.Init(nullptr, YString("Scale"), YString("scale"), YString());
    YXMLNode node;
    p.Store(YStoreContext{YStoreContext::kSave, &node}, false);
    EXPECT_EQ(node.GetAttributeCount(), 0) << "the default is not written";
    p.Store(YStoreContext{YStoreContext::kSave, &node}, true);
    EXPECT_EQ(node.GetAttributeCount(), 1) << "generic stores write defaults too";
    // 0.75 of 0..10 is 7.5, which a float holds exactly, so the checks below can compare without
    // tolerance.
    p.SetNormalized(0.75);
    p.Store(YStoreContext{YStoreContext::kSave, &node}, false);
    ASSERT_TRUE(node.HasAttribute(YHashedName::FromLiteral("#scale")));
    // The attribute is a double although the parameter holds a float.
    EXPECT_EQ(node.GetAttribute().GetType(), YVariantType::Double);
    EXPECT_EQ(node.GetAttribute().GetDouble(), 7.5);

    YParameterFloat loaded(Holding(0.5f), 0.0f, 10.0f);
    loaded.Init(nullptr, YString("Scale"), YString("scale"), YString());
    loaded.Store(YStoreContext{2, &node}, false);
    EXPECT_EQ(loaded.Value().Get(), 7.5f);
    EXPECT_EQ(loaded.GetApplied(), 7.5f);
    loaded.Store(YStoreContext{0, &node}, false);
    EXPECT_EQ(loaded.Value().Get(), 0.5f) << "the long key form is absent: the default";

    YXMLNode damaged;
    // Out of range for 0..10, so the load has to hold it to 10.
    damaged.SetAttribute(YHashedName::FromLiteral("#scale"), YVariant(70.0));
    loaded.Store(YStoreContext{2, &damaged}, false);
    EXPECT_EQ(loaded.Value().Get(), 10.0f) << "clamped";
    damaged.SetAttribute(YHashedName::FromLiteral("#scale"), YVariant(std::numeric_limits<double>::quiet_NaN()));
    loaded.Store(YStoreContext{2, &damaged}, false);
    EXPECT_EQ(loaded.Value().Get(), 0.5f) << "a stored not-a-number gives the default";

    YXMLNode preset;
    preset.SetDocumentFlags(YXMLNode::kPresetDocument);
    // The value is still 7.5, away from the default, so only the cleared flag in a preset document
    // can keep it out.
    p.SetFlag(YParameter::kInPresets, false);
    p.Store(YStoreContext{YStoreContext::kSave, &preset}, false);
    EXPECT_EQ(preset.GetAttributeCount(), 0) << "left out of presets";
}
