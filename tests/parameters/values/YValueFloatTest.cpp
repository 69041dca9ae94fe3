/*
 * Checks the single-precision value: its defaults, description loading, text, steps, positions and
 * storage. The rules mostly match those of the double value, but texts and change tests work on
 * the float that is finally stored. Long cases carry one value through a sequence of calls, so the
 * order of their lines matters.
 */
#include "parameters/values/YValueFloat.h"

#include "foundation/text/YHashedName.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
YValueReference<float> Holding(float number)
{
    return YValueReference<float>(number);
}

void SetAttribute(YXMLNode& node, const char* key, const YVariant& value)
{
    // Numbers are passed as doubles even though the value stores floats.
    node.SetAttribute(YHashedName(YString(key)), value);
}
} // namespace

TEST(YValueFloatTest, DefaultsOfANewValue)
{
    YValueFloat v;
    EXPECT_EQ(v.GetName(), YString("value"));
    EXPECT_EQ(v.Get(), 0.0f);
    EXPECT_EQ(v.GetMin(), 0.0f);
    EXPECT_EQ(v.GetMax(), 1.0f);
    EXPECT_EQ(v.GetDefault(), 0.0f);
    EXPECT_EQ(v.GetInc(), 0.00025f);
    EXPECT_EQ(v.GetMaxInc(), 0.0025f);
    EXPECT_EQ(v.GetSteps(), 0);
    EXPECT_TRUE(v.GetFormat().IsEmpty());
    EXPECT_TRUE(v.IsDefault());
}

TEST(YValueFloatTest, TheDescriptionEndsWithTheRangeUpdate)
{
    YXMLNode element;
    SetAttribute(element, "id", YVariant(YString("level")));
    SetAttribute(element, "min", YVariant(0.0));
    SetAttribute(element, "max", YVariant(10.0));
    // This increment does not survive loading: the range update replaces it with 10 x 0.00025 =
    // 0.0025.
    SetAttribute(element, "inc", YVariant(0.5));
    SetAttribute(element, "value", YVariant(4.0));
    SetAttribute(element, "format", YVariant(YString("{0.1} dB")));
    YValueFloat v(element);
    EXPECT_EQ(v.GetName(), YString("level"));
    EXPECT_EQ(v.Get(), 4.0f);
    EXPECT_EQ(v.GetDefault(), 4.0f) << "a value without a default is the default";
    EXPECT_FLOAT_EQ(v.GetInc(), 0.0025f) << "the range rule runs last";
    EXPECT_FLOAT_EQ(v.GetMaxInc(), 0.025f);
    EXPECT_EQ(v.GetDisplayText(), YString("4.0 dB"));

    // Covers a description that has both a default and a number, which must stay apart. In the one
    // above, the number served as both.
    YXMLNode both;
    SetAttribute(both, "max", YVariant(2.0));
    SetAttribute(both, "default", YVariant(1.5));
    SetAttribute(both, "value", YVariant(0.5));
    SetAttribute(both, "min", YVariant(std::numeric_limits<double>::quiet_NaN()));
    YValueFloat w(both);
    EXPECT_EQ(w.GetMin(), 0.0f) << "a number that is not finite is ignored";
    EXPECT_EQ(w.GetDefault(), 1.5f);
    EXPECT_EQ(w.Get(), 0.5f);
}

TEST(YValueFloatTest, TextsStepsAndPositions)
{
    YValueFloat v(Holding(0.0f), -1.0f, 1.0f);
    v.SetText(YString("0,25"));
    EXPECT_EQ(v.Get(), 0.25f) << "a comma is the decimal point";
    // The stored form has eight decimals and keeps its trailing zeros, unlike the ten significant
    // digits of the double value.
    EXPECT_EQ(v.GetText(), YString("0.25000000"));
    EXPECT_EQ(v.GetDisplayText(), YString("0.2500"));
    v.SetText(YString("7"));
    EXPECT_EQ(v.Get(), 1.0f) << "clamped";

    v.SetIncrements(0.01f, 0.025f);
    // Writes the number directly through the reference to give the step checks a known start.
    v.Reference().Set(0.0f);
    EXPECT_TRUE(v.Step(3, 2));
    EXPECT_FLOAT_EQ(v.Get(), 0.075f) << "3 x min(0.01 x 4, 0.025)";
    // 0.075 - 5 x 0.01 = 0.025, with no acceleration and no cap involved.
    EXPECT_TRUE(v.StepFine(-5));
    EXPECT_FLOAT_EQ(v.Get(), 0.025f);
    EXPECT_FALSE(v.StepFine(0));

    struct Case
    {
        double normalized;
        float number;
    };
    // A position of 2 maps to -1 + 2 x 2 = 3 and is then clamped to 1, and -1 ends at the minimum
    // in the same way.
    for (const Case c : {Case{0.0, -1.0f}, Case{0.25, -0.5f}, Case{1.0, 1.0f}, Case{2.0, 1.0f}, Case{-1.0, -1.0f}})
    {
        v.SetNormalized(c.normalized);
        EXPECT_EQ(v.Get(), c.number) << c.normalized;
    }
    EXPECT_DOUBLE_EQ(v.ToNormalized(0.0), 0.5);
    EXPECT_EQ(v.FormatNormalized(0.75), YString("0.5000"));
    // (-0.5 + 1) / 2 = 0.25, the inverse of the mapping used by the line above.
    EXPECT_DOUBLE_EQ(v.ParseNormalized(YString("-0.5")), 0.25);

    // Three steps leave two intervals, so 0.65 lands on the middle one.
    v.SetSteps(3);
    v.Reference().Set(0.3f);
    EXPECT_DOUBLE_EQ(v.GetNormalizedQuantized(), 0.5) << "rint(0.65 x 2) / 2";
    v.SetNormalized(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(v.Get(), 0.0f) << "a position that is not a number gives the default";
    v.SetNormalized(std::numeric_limits<double>::infinity());
    EXPECT_EQ(v.Get(), 1.0f);

    YValueFloat empty(Holding(3.0f), 3.0f, 3.0f);
    EXPECT_EQ(empty.GetNormalized(), 0.0);
    EXPECT_EQ(empty.GetInc(), 1.0f) << "an empty range steps by 1";
    EXPECT_EQ(empty.GetMaxInc(), 10.0f);

    YValueFloat huge(Holding(0.0f), -1.0f, 1.0f);
    // The number is far beyond what a float can hold, so it must be limited before or during the
    // narrowing.
    huge.SetText(YString("1e300"));
    EXPECT_EQ(huge.Get(), 1.0f) << "a number beyond float's range is held to the range";
}

TEST(YValueFloatTest, ParsingByItsFormatRefusesWhatDoesNotFit)
{
    YValueFloat v(Holding(0.0f), 0.0f, 100.0f);
    v.SetFormat(YString("Gain {0}"));
    EXPECT_TRUE(v.ParseDisplayText(YString("Gain 3")));
    EXPECT_EQ(v.Get(), 3.0f);
    EXPECT_FALSE(v.ParseDisplayText(YString("Level 7")));
    EXPECT_EQ(v.Get(), 3.0f);
    // False means either refused or unchanged here, so the result alone cannot tell a caller which
    // of the two happened.
    EXPECT_FALSE(v.ParseDisplayText(YString("Gain 3"))) << "unchanged";
    EXPECT_DOUBLE_EQ(v.ParseNormalized(YString("Gain 25")), 0.25);
    EXPECT_EQ(v.ParseNormalized(YString("Level 25")), 0.0);
    // An empty format removes the need for the surrounding words, and a bare number is accepted.
    v.SetFormat(YString());
    EXPECT_TRUE(v.ParseDisplayText(YString("50")));
    EXPECT_EQ(v.Get(), 50.0f);
}

TEST(YValueFloatTest, ResetAndTheStoredForm)
{
    YValueFloat v(Holding(0.5f), 0.0f, 1.0f);
    v.SetNormalized(0.75);
    EXPECT_FALSE(v.IsDefault());
    YXMLNode saved;
    v.Store(YStoreContext{YStoreContext::kSave, &saved});
    YValueFloat loaded(Holding(0.5f), 0.0f, 1.0f);
    // Both values keep the same initial name, so the attribute written above is found again.
    loaded.Store(YStoreContext{0, &saved});
    EXPECT_EQ(loaded.Get(), 0.75f);
    EXPECT_TRUE(loaded.Reset());
    EXPECT_EQ(loaded.Get(), 0.5f);
    EXPECT_FALSE(loaded.Reset());

    float outside = std::numeric_limits<float>::quiet_NaN();
    // Construction corrects the bound variable. NaN cannot serve as the default either, so 0 takes
    // its place.
    YValueFloat bound(YValueReference<float>(&outside), 0.0f, 1.0f);
    EXPECT_EQ(outside, 0.0f) << "not-a-number never stays in the bound variable";
}

TEST(YValueFloatTest, APositionIsComparedAsTheFloatItWrites)
{
    // The double result of -1 + 2 x 0.65 need not equal 0.3 exactly. Comparing before narrowing
    // would report a change that the stored float never shows.
    YValueFloat v(Holding(0.3f), -1.0f, 1.0f);
    EXPECT_FALSE(v.SetNormalized(0.65)) << "-1 + 2 x 0.65 rounds to the float it holds";
    EXPECT_EQ(v.Get(), 0.3f);
    EXPECT_EQ(v.GetChanged(), 1);

    v.Reference().Set(1.0f);
    EXPECT_TRUE(v.SetNormalized(2.0)) << "the number before the clamp differed";
    EXPECT_EQ(v.Get(), 1.0f);
}
