/*
 * Covers the integer values: plain 32-bit numbers, 8-bit on/off values and exponents shown as
 * powers of two. They share the range, step, position and storage rules, and differ in how text
 * becomes a number and back. Many cases probe the edges where a double or a large product has to
 * fit a small integer type. Expected numbers come from tables, and a fresh value is built for each
 * row.
 */
#include "parameters/values/YValueBool.h"
#include "parameters/values/YValueInt.h"
#include "parameters/values/YValuePowerOfTwo.h"

#include "foundation/text/YHashedName.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <limits>
#include <vector>

namespace
{
YValueReference<int32_t> Holding(int32_t number)
{
    return YValueReference<int32_t>(number);
}

// On/off values are stored in 8 bits, which is why their cases use ranges within -128 to 127.
YValueReference<int8_t> HoldingByte(int8_t number)
{
    return YValueReference<int8_t>(number);
}
} // namespace

TEST(YValueIntTest, GuiDescriptionDefaultsAndFlag)
{
    YXMLNode empty;
    YValueInt v(empty);
    EXPECT_EQ(v.Get(), 0);
    EXPECT_EQ(v.GetMin(), 0);
    EXPECT_EQ(v.GetMax(), 1);
    EXPECT_EQ(v.GetInc(), 1);
    EXPECT_EQ(v.GetMaxInc(), 10);
    EXPECT_EQ(v.GetFlags(), 1);
    EXPECT_EQ(&v.GetTextFilter(), &IntegerFilter);

    YXMLNode element;
    element.SetAttribute(YHashedName::FromLiteral("id"), YVariant(YString("bands")));
    element.SetAttribute(YHashedName::FromLiteral("min"), YVariant(1));
    // Given as text on purpose, so the loader has to convert it.
    element.SetAttribute(YHashedName::FromLiteral("max"), YVariant(YString("8")));
    element.SetAttribute(YHashedName::FromLiteral("value"), YVariant(4));
    YValueInt loaded(element);
    EXPECT_EQ(loaded.GetName(), "bands");
    EXPECT_EQ(loaded.Get(), 4);
    EXPECT_EQ(loaded.GetDefault(), 4);
    // The count includes both ends: 8 - 1 + 1.
    EXPECT_EQ(loaded.GetStepCount(), 8);
}

TEST(YValueIntTest, RangeRule)
{
    struct Case
    {
        int32_t min, max, inc, maxInc;
    };
    // The increment is range x 0.00025 but at least 1: 20000 gives 5 and 80000 gives 20, while 100
    // gives 0.025 and is raised to 1. The cap is ten times the result, and an empty range gets the
    // same 1 and 10.
    const Case cases[] = {{0, 100, 1, 10}, {0, 20000, 5, 50}, {0, 3999, 1, 10}, {0, 4000, 1, 10}, {-40000, 40000, 20, 200}, {5, 5, 1, 10}};
    for (const Case& c : cases)
    {
        YValueInt v(Holding(0), c.min, c.max);
        EXPECT_EQ(v.GetInc(), c.inc) << c.min << ".." << c.max;
        EXPECT_EQ(v.GetMaxInc(), c.maxInc) << c.min << ".." << c.max;
    }
}

TEST(YValueIntTest, NormalisedMapping)
{
    struct Case
    {
        int32_t min, max;
        double position;
        int32_t mapped; // FromNormalized, before the range clamp
        int32_t number;
    };
    // The offset from the minimum gets 0.5 added and is cut toward zero before the minimum is
    // added. So 0.5 of 0..5 gives 3, and 0.25 of -10..10 gives 5 - 10 = -5. A position of -0.5
    // over 0..10 gives -4.5 cut to -4, before the clamp makes it 0.
    const Case cases[] = {{0, 3, 0.5, 2, 2},       {0, 3, 0.0, 0, 0},       {0, 3, 1.0, 3, 3},      {0, 5, 0.5, 3, 3},
                          {-10, 10, 0.25, -5, -5}, {0, 100, 0.004, 0, 0},   {0, 100, 0.005, 1, 1},  {0, 10, 1.5, 15, 10},
                          {0, 10, -0.5, -4, 0},    {0, 1, 0.49, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " at " << c.position);
        YValueInt v(Holding(c.min), c.min, c.max);
        EXPECT_EQ(v.FromNormalized(c.position), c.mapped);
        v.SetNormalized(c.position);
        EXPECT_EQ(v.Get(), c.number);
        EXPECT_DOUBLE_EQ(v.GetNormalized(), static_cast<double>(c.number - c.min) / (c.max - c.min));
        // The text shows the mapped number before the range clamp, so a position of 1.5 reads as
        // 15 although the value stops at 10.
        EXPECT_EQ(v.FormatNormalized(c.position), YString(std::to_string(c.mapped).c_str()));
    }
    YValueInt v(Holding(3), 0, 10);
    // The default is 3 and the value already holds it, so nothing changes.
    EXPECT_TRUE(v.SetNormalized(std::numeric_limits<double>::quiet_NaN()) == false);
    EXPECT_EQ(v.Get(), 3) << "a position that is not a number gives the default";
    v.SetNormalized(std::numeric_limits<double>::infinity());
    EXPECT_EQ(v.Get(), 10);
    // Converting a double this large straight to int32_t is undefined in C++, so the number has to
    // be limited first.
    v.SetNormalized(1e300);
    EXPECT_EQ(v.Get(), 10);
    v.SetNormalized(-std::numeric_limits<double>::infinity());
    EXPECT_EQ(v.Get(), 0);
}

TEST(YValueIntTest, Stepping)
{
    YValueInt v(Holding(0), 0, 100);
    // The increment 1 doubled three times is 8. Four doublings would add 16, but the cap of 10
    // holds, hence 18.
    EXPECT_TRUE(v.Step(1, 3));
    EXPECT_EQ(v.Get(), 8);
    EXPECT_TRUE(v.Step(1, 4));
    EXPECT_EQ(v.Get(), 18);
    // The count is not simply multiplied by the increment for integers: 9 moves the number by 2
    // here, while -1 moves it by 1.
    EXPECT_TRUE(v.StepFine(9));
    EXPECT_EQ(v.Get(), 20);
    EXPECT_TRUE(v.StepFine(-1));
    EXPECT_EQ(v.Get(), 19);
    v.SetChanged(0);
    EXPECT_FALSE(v.StepFine(0));
    EXPECT_EQ(v.GetChanged(), 1);
    // A count this large times the increment does not fit 32 bits. The result must still stop at
    // the end in the direction of the step.
    EXPECT_TRUE(v.Step(std::numeric_limits<int32_t>::max(), 30));
    EXPECT_EQ(v.Get(), 100);
    EXPECT_TRUE(v.Step(std::numeric_limits<int32_t>::min(), 30));
    EXPECT_EQ(v.Get(), 0);
}

TEST(YValueIntTest, TextsAndParsing)
{
    struct Case
    {
        const char* format;
        const char* text;
        bool accepted;
        int32_t number;
    };
    // Without a format no text is refused: leading digits count, and a word reads as 0. With a
    // format the surrounding words must match, so "Mode 2" is refused for "Band {0}". A number too
    // long for 32 bits ends at the maximum.
    const Case cases[] = {
        {"", "42", true, 42},      {"", "-7", true, -7},          {"", "12abc", true, 12},       {"", "abc", true, 0},
        {"", "99999999999", true, 1000}, {"{0} bands", "3 bands", true, 3}, {"Band {0}", "Mode 2", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.format << " / " << c.text);
        YValueInt v(Holding(5), -1000, 1000);
        v.SetFormat(YString(c.format));
        // The result reports a change from the starting 5, so an accepted text that parsed to 5
        // would still give false.
        EXPECT_EQ(v.ParseDisplayText(YString(c.text)), c.accepted && c.number != 5);
        EXPECT_EQ(v.Get(), c.accepted ? c.number : 5);
        // Refused text is treated as the number 0, which is position 0.5 in this range. The double
        // value gives position 0 instead.
        EXPECT_DOUBLE_EQ(v.ParseNormalized(YString(c.text)), v.ToNormalized(c.accepted ? c.number : 0));
    }
    YValueInt v(Holding(-12), -100, 100);
    EXPECT_EQ(v.GetText(), "-12");
    EXPECT_EQ(v.GetDisplayText(), "-12");
    v.SetFormat(YString("{0} x"));
    EXPECT_EQ(v.GetDisplayText(), "-12 x");
    v.SetText(YString("-500"));
    EXPECT_EQ(v.Get(), -100);
}

TEST(YValueIntTest, StoredForm)
{
    YValueInt v(Holding(2), 0, 10);
    v.SetName(YString("mode"));
    YXMLNode node;
    v.Store(YStoreContext{YStoreContext::kSave, &node});
    EXPECT_EQ(node.GetAttributeCount(), 0);
    v.SetText(YString("7"));
    v.Store(YStoreContext{YStoreContext::kSave, &node});
    EXPECT_EQ(node.GetAttributeString(YHashedName::FromLiteral("mode"), YString()), "7");

    // The maximum is lower than in the saved value, so the stored 7 has to be cut to 5.
    YValueInt loaded(Holding(2), 0, 5);
    loaded.SetName(YString("mode"));
    loaded.Store(YStoreContext{0, &node});
    EXPECT_EQ(loaded.Get(), 5) << "clamped on load";
    YXMLNode empty;
    loaded.Store(YStoreContext{0, &empty});
    EXPECT_EQ(loaded.Get(), 2);
}

TEST(YValueIntTest, ArrayFormsAreNotRounded)
{
    // In the array forms 0.3 x 4 stays 1.2, where the scalar mapping would round to 1. Callers
    // needing whole numbers must round themselves.
    YValueInt v(Holding(0), 0, 4);
    std::vector<double> doubles = {0.0, 0.3, 1.0};
    std::vector<float> floats = {0.0f, 0.3f, 1.0f};
    v.FromNormalizedDoubles(doubles.data(), 3);
    v.FromNormalizedFloats(floats.data(), 3);
    EXPECT_DOUBLE_EQ(doubles[1], 1.2);
    EXPECT_FLOAT_EQ(floats[1], 1.2f);
    EXPECT_EQ(doubles[2], 4.0);
}

TEST(YValueBoolTest, OnOffTexts)
{
    struct Case
    {
        const char* text;
        int8_t number;
    };
    // "0.5" has the whole part 0 and counts as off, whereas "on" has no digits and still counts as
    // on. Any accepted number other than 0 is stored as 1, so "2" and "-1" both give 1.
    const Case cases[] = {{"0", 0}, {"0.5", 0}, {"", 0}, {"1", 1}, {"2", 1}, {"-1", 1}, {"on", 1}};
    for (const Case& c : cases)
    {
        YValueBool v(HoldingByte(0), -128, 127);
        v.SetText(YString(c.text));
        EXPECT_EQ(v.Get(), c.number) << c.text;
        // Starts at 5, which is neither on nor off as stored, so even a result of 0 proves that
        // the text was written.
        YValueBool typed(HoldingByte(5), -128, 127);
        typed.ParseDisplayText(YString(c.text));
        EXPECT_EQ(typed.Get(), c.number) << c.text;
    }
}

TEST(YValueBoolTest, DefaultTestComparesOnAndOff)
{
    YValueBool v(HoldingByte(1), 0, 2);
    v.SetText(YString("1"));
    // Setting the reference skips the on/off conversion, so the raw number 2 stays in place.
    v.Reference().Set(2);
    EXPECT_TRUE(v.IsDefault()) << "2 against a default of 1";
    v.Reference().Set(0);
    EXPECT_FALSE(v.IsDefault());
    EXPECT_EQ(v.GetText(), "0");
    // The count follows the numeric range, 2 - 0 + 1, and not the two states.
    EXPECT_EQ(v.GetStepCount(), 3);
}

TEST(YValueBoolTest, EightBitArithmetic)
{
    YValueBool v(HoldingByte(0), -100, 100);
    EXPECT_EQ(v.GetInc(), 1);
    EXPECT_TRUE(v.Step(1, 3));
    EXPECT_EQ(v.Get(), 8);
    EXPECT_TRUE(v.Step(100, 0));
    EXPECT_EQ(v.Get(), 100);
    // Raises the cap to 127, so that the limit of the 8-bit type is what stops the doubled
    // increment.
    v.SetIncrements(1, 127);
    v.Reference().Set(0);
    EXPECT_TRUE(v.Step(1, 7)) << "1 << 7 is held at 127 in 8 bits, so stepping up never turns down";
    EXPECT_EQ(v.Get(), 100);
    v.Reference().Set(0);
    EXPECT_TRUE(v.Step(-1, 7));
    EXPECT_EQ(v.Get(), -100);
    EXPECT_EQ(v.FromNormalized(0.5), 0);
    EXPECT_EQ(v.FromNormalized(1e9), 127) << "held to 8 bits before the range clamp";
    v.SetFormat(YString("{0} on"));
    EXPECT_TRUE(v.ParseDisplayText(YString("7 on")));
    // With a format the number is kept as typed. The reduction to 0 or 1 seen above applied to
    // text without one.
    EXPECT_EQ(v.Get(), 7);
    v.SetFormat(YString("#{0}"));
    EXPECT_FALSE(v.ParseDisplayText(YString("off")));
}

TEST(YValuePowerOfTwoTest, ExponentsAndTexts)
{
    struct Case
    {
        const char* text;
        int32_t exponent;
    };
    // The exponent is that of the largest power of two not above the typed number: 1000 lies
    // between 512 and 1024 and gives 9. Zero and negative numbers have no such exponent and give
    // 0.
    const Case cases[] = {{"1024", 10}, {"1000", 9}, {"1", 0}, {"0", 0}, {"-8", 0}, {"2", 1}, {"3", 1}, {"512", 9}};
    for (const Case& c : cases)
    {
        YValuePowerOfTwo v(Holding(5), 0, 20);
        v.ParseDisplayText(YString(c.text));
        EXPECT_EQ(v.Get(), c.exponent) << c.text;
        // The typed number is turned into an exponent first, and the position is taken over the
        // exponents: 10 / 20 = 0.5 for 1024.
        EXPECT_DOUBLE_EQ(v.ParseNormalized(YString(c.text)), c.exponent / 20.0) << c.text;
    }
    YValuePowerOfTwo v(Holding(9), 0, 14);
    // The value holds 9 and shows 2 to the 9th. Range, steps and positions count exponents
    // throughout.
    EXPECT_EQ(v.GetDisplayText(), "512");
    EXPECT_EQ(v.GetText(), "9") << "the stored form keeps the exponent";
    EXPECT_EQ(v.FormatNormalized(0.5), "128") << "7 = 14 x 0.5";
    YValuePowerOfTwo odd(Holding(0), 0, 3);
    EXPECT_EQ(odd.FormatNormalized(0.5), "4") << "1.5 rounds to the even 2";
    odd.SetFormat(YString("{0} samples"));
    // The format wraps the power, 2 to the 3rd, and not the exponent.
    EXPECT_EQ(odd.FormatNormalized(1.0), "8 samples");
    YValuePowerOfTwo parsed(Holding(0), 0, 14);
    EXPECT_TRUE(parsed.ParseDisplayText(YString("1000")));
    EXPECT_EQ(parsed.Get(), 9);
}
