/*
 * Pins down how a double-valued parameter behaves as a number in a range, as stored and displayed
 * text, as a normalized position and as an XML attribute. Cases build a YValueDouble either around
 * a number held by its own reference or around a local variable bound by address, act on it, and
 * read the result back through the getters or that variable. Storage cases run the same Store call
 * in both directions, with the context flag choosing between writing and reading. Several cases
 * clear the changed flag first, because a new value starts with it set and a later check would
 * otherwise prove nothing.
 */
#include "parameters/values/YValueDouble.h"

#include "foundation/text/YHashedName.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// NaN compares unequal to everything, itself included, so the cases below assert the number that
// replaces it.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Gives a reference that carries its own number, for cases with no outside variable to watch.
// IsLocal() is true for it, which the constructor case checks.
YValueReference<double> Holding(double number)
{
    return YValueReference<double>(number);
}

// The variant may hold a number or text. Descriptions below mix both forms on purpose, since the
// loader has to read either.
void SetAttribute(YXMLNode& node, const char* key, const YVariant& value)
{
    node.SetAttribute(YHashedName::FromLiteral(key), value);
}

YStoreContext Saving(YXMLNode& node)
{
    // The context keeps the address of the node, so the node must outlive it. Callers use it
    // within one Store call.
    return YStoreContext{YStoreContext::kSave, &node};
}

YStoreContext Loading(YXMLNode& node)
{
    // With no kSave flag, Store reads from the node instead of writing to it.
    return YStoreContext{0, &node};
}
} // namespace

TEST(YValueDoubleTest, DefaultsOfAPlainValue)
{
    YValueDouble v;
    EXPECT_EQ(v.GetName(), "value");
    EXPECT_EQ(v.Get(), 0.0);
    // The flag is set from the start, so a new value counts as changed before anyone touches it.
    EXPECT_EQ(v.GetChanged(), 1);
    EXPECT_EQ(v.GetMin(), 0.0);
    EXPECT_EQ(v.GetMax(), 1.0);
    EXPECT_EQ(v.GetDefault(), 0.0);
    // The range rule gives range x 0.00025 as the increment and ten times that as its cap: here 1
    // x 0.00025 and 0.0025.
    EXPECT_DOUBLE_EQ(v.GetInc(), 0.00025);
    EXPECT_DOUBLE_EQ(v.GetMaxInc(), 0.0025);
    EXPECT_EQ(v.GetSteps(), 0);
    EXPECT_EQ(v.GetOrigin(), 0.0);
    EXPECT_TRUE(v.GetFormat().IsEmpty());
    EXPECT_TRUE(v.Reference().IsLocal());
}

TEST(YValueDoubleTest, BoundConstructorTakesTheSourceNumberAsDefaultAndClampsIt)
{
    double variable = 7.0;
    YValueDouble v(YValueReference<double>(&variable), 0.0, 4.0);
    // The default is taken before the clamp, so it keeps 7 although the range ends at 4. A default
    // may therefore lie outside the range.
    EXPECT_EQ(v.GetDefault(), 7.0);
    EXPECT_EQ(v.Get(), 4.0);
    // The clamp writes through the reference, so constructing a value can alter the variable it is
    // bound to.
    EXPECT_EQ(variable, 4.0);
    EXPECT_DOUBLE_EQ(v.GetInc(), 0.001);
    EXPECT_DOUBLE_EQ(v.GetMaxInc(), 0.01);

    YValueDouble local(Holding(2.0), 0.0, 4.0);
    EXPECT_TRUE(local.Reference().IsLocal());
    EXPECT_EQ(local.Get(), 2.0);
}

TEST(YValueDoubleTest, DecibelConstructorSetsTheSignedFormat)
{
    YValueDouble v(Holding(-6.0), -24.0, 24.0, YString::FromLiteral(YValueDouble::kDecibelFormat));
    EXPECT_EQ(v.GetDisplayText(), "-6.00 dB");
    // -24 + 0.75 x 48 = 12. The format's plus sign appears for positive numbers, while -6 above
    // shows its own minus.
    v.SetNormalized(0.75);
    EXPECT_EQ(v.GetDisplayText(), "+12.00 dB");
}

TEST(YValueDoubleTest, RangeRuleGivesOneWhenTheRangeIsNotPositive)
{
    // A range of width 0 would give an increment of 0 and a position of 0 / 0. Fixed results of 1,
    // 10 and 0 stand in for them.
    YValueDouble v(Holding(1.0), 1.0, 1.0);
    EXPECT_EQ(v.GetInc(), 1.0);
    EXPECT_EQ(v.GetMaxInc(), 10.0);
    EXPECT_EQ(v.GetNormalized(), 0.0);
}

TEST(YValueDoubleTest, ClampTestsTheUpperEndFirst)
{
    // With the ends reversed the order of the tests shows: 0.5 is not above 1, then it is below 2
    // and becomes 2. Raising to the minimum first and then testing the maximum would end at 1.
    YValueDouble v(Holding(0.5), 2.0, 1.0);
    EXPECT_EQ(v.Get(), 2.0);
}

TEST(YValueDoubleTest, StoredTextKeepsTenSignificantDigits)
{
    struct Case
    {
        double number;
        const char* text;
    };
    // Trailing zeros are dropped: 12345.678901234 rounds to 12345.67890 at ten digits and is
    // stored as 12345.6789.
    const Case cases[] = {{0.1, "0.1"}, {1.0 / 3.0, "0.3333333333"}, {12345.678901234, "12345.6789"}, {0.0, "0"}, {-2.5, "-2.5"}};
    for (const Case& c : cases)
    {
        // The range is wide enough that no case is clamped, so the text depends on the digits
        // alone.
        YValueDouble v(Holding(c.number), -1e6, 1e6);
        EXPECT_EQ(v.GetText(), c.text) << c.number;
    }
}

TEST(YValueDoubleTest, SetTextReadsCommaAsPointClampsAndLeavesChangedAlone)
{
    YValueDouble v(Holding(0.0), 0.0, 10.0);
    v.SetChanged(0);
    v.SetText(YString("2,5"));
    EXPECT_EQ(v.Get(), 2.5);
    EXPECT_EQ(v.GetChanged(), 0);
    // SetText does not refuse a word. It reads as 0, in contrast to ParseDisplayText, which keeps
    // the old number.
    v.SetText(YString("abc"));
    EXPECT_EQ(v.Get(), 0.0);
    v.SetText(YString("99"));
    EXPECT_EQ(v.Get(), 10.0);
}

TEST(YValueDoubleTest, NonFiniteNumbersNeverReachTheValue)
{
    // The starting 3.0 also becomes the default, which is the number expected wherever NaN comes
    // in below.
    double variable = 3.0;
    YValueDouble v(YValueReference<double>(&variable), 0.0, 10.0);
    v.SetText(YString("nan"));
    EXPECT_EQ(variable, 3.0) << "not-a-number gives the default";
    v.SetText(YString("inf"));
    EXPECT_EQ(variable, 10.0);
    v.SetText(YString("-inf"));
    EXPECT_EQ(variable, 0.0);
    // True because the number moves from 0, left by the previous line, to the default 3.
    EXPECT_TRUE(v.SetNormalized(kNaN));
    EXPECT_EQ(variable, 3.0);
    v.SetNormalized(kInf);
    EXPECT_EQ(variable, 10.0);
    v.SetNormalized(-kInf);
    EXPECT_EQ(variable, 0.0);
    // Typed, "nan" names no value: refused as a word is, the value kept; an infinity is the end
    // of the range it points to.
    variable = 5.0;
    EXPECT_FALSE(v.ParseDisplayText(YString("nan")));
    EXPECT_FALSE(v.AcceptsDisplayText(YString("nan")));
    EXPECT_EQ(variable, 5.0);
    EXPECT_TRUE(v.ParseDisplayText(YString("inf")));
    EXPECT_EQ(variable, 10.0);
    EXPECT_TRUE(v.ParseDisplayText(YString("-inf")));
    EXPECT_EQ(variable, 0.0);
    EXPECT_EQ(v.FormatNormalized(kNaN), "3.0000");
    // Text that names no number gives one common position, whether it spells NaN or is just a
    // word.
    EXPECT_EQ(v.ParseNormalized(YString("nan")), v.ParseNormalized(YString("abc")));
    EXPECT_EQ(v.ParseNormalized(YString("inf")), 1.0);
    EXPECT_EQ(v.ToNormalized(kNaN), 0.0);

    // Written behind the value's back, so nothing has checked it yet. NaN is neither above the
    // maximum nor below the minimum, and plain range comparisons would let it through.
    variable = kNaN;
    v.Clamp();
    EXPECT_EQ(variable, 3.0) << "an outside variable holding not-a-number is mended";
}

TEST(YValueDoubleTest, ResetAndIsDefault)
{
    YValueDouble v(Holding(0.25), 0.0, 1.0);
    EXPECT_TRUE(v.IsDefault());
    // The text is 1e-11 away from the default 0.25, inside the tolerance, so such a value would
    // not be written by Store either.
    v.SetText(YString("0.25000000001"));
    EXPECT_TRUE(v.IsDefault()) << "within 1e-10";
    v.SetText(YString("0.5"));
    EXPECT_FALSE(v.IsDefault());
    v.SetChanged(0);
    EXPECT_TRUE(v.Reset());
    EXPECT_EQ(v.Get(), 0.25);
    EXPECT_EQ(v.GetChanged(), 1);
    v.SetChanged(0);
    // The result tells whether the number moved, and here it was already 0.25. The flag is set
    // regardless, so the two must not be used in place of each other.
    EXPECT_FALSE(v.Reset());
    EXPECT_EQ(v.GetChanged(), 1) << "changed is set even when the number stays";
}

TEST(YValueDoubleTest, StoreWritesOnlyOffDefaultAndLoadsTheDefaultWhenAbsent)
{
    YValueDouble v(Holding(0.25), 0.0, 1.0);
    // The name is the attribute key, so saving and loading must agree on it.
    v.SetName(YString("gain"));
    YXMLNode saved;
    // A value at its default leaves no trace in the node. Loading turns a missing attribute back
    // into the default, so the round trip works only while both sides have the same default.
    v.Store(Saving(saved));
    EXPECT_EQ(saved.GetAttributeCount(), 0);

    v.SetText(YString("0.125"));
    v.Store(Saving(saved));
    ASSERT_EQ(saved.GetAttributeCount(), 1);
    EXPECT_EQ(saved.GetAttributeString(YHashedName::FromLiteral("gain"), YString()), "0.125");

    YValueDouble loaded(Holding(0.25), 0.0, 1.0);
    loaded.SetName(YString("gain"));
    loaded.Store(Loading(saved));
    EXPECT_EQ(loaded.Get(), 0.125);

    // The value holds 0.125 at this point, which proves that loading without the attribute
    // actively restores 0.25 and does not just leave the number alone.
    YXMLNode empty;
    loaded.Store(Loading(empty));
    EXPECT_EQ(loaded.Get(), 0.25);

    YXMLNode outside;
    SetAttribute(outside, "gain", YVariant(YString("7")));
    loaded.Store(Loading(outside));
    EXPECT_EQ(loaded.Get(), 1.0) << "stored numbers are clamped";
    SetAttribute(outside, "gain", YVariant(YString("nan")));
    loaded.Store(Loading(outside));
    EXPECT_EQ(loaded.Get(), 0.25) << "a stored not-a-number gives the default";
}

TEST(YValueDoubleTest, LoadDescriptionReadsEveryKeyAndEndsWithTheRangeUpdate)
{
    YXMLNode element;
    SetAttribute(element, "id", YVariant(YString("threshold")));
    SetAttribute(element, "min", YVariant(-60.0));
    // The maximum is given as text while its neighbours are numbers, and both must load.
    SetAttribute(element, "max", YVariant(YString("0")));
    SetAttribute(element, "default", YVariant(-20.0));
    SetAttribute(element, "value", YVariant(-10.0));
    SetAttribute(element, "inc", YVariant(0.5));
    SetAttribute(element, "format", YVariant(YString("{0.1} dB")));
    YValueDouble v;
    v.SetChanged(0);
    v.LoadDescription(element);
    EXPECT_EQ(v.GetName(), "threshold");
    EXPECT_EQ(v.GetMin(), -60.0);
    EXPECT_EQ(v.GetMax(), 0.0);
    EXPECT_EQ(v.GetDefault(), -20.0);
    EXPECT_EQ(v.Get(), -10.0);
    EXPECT_EQ(v.GetChanged(), 1);
    // 60 x 0.00025 = 0.015. The range update runs after the attributes are read, so an increment
    // that should last has to be set after loading.
    EXPECT_DOUBLE_EQ(v.GetInc(), 0.015) << "the range update replaces the given inc";
    EXPECT_DOUBLE_EQ(v.GetMaxInc(), 0.15);
    EXPECT_EQ(v.GetDisplayText(), "-10.0 dB");
}

TEST(YValueDoubleTest, DescriptionValueWithoutDefaultBecomesTheDefault)
{
    YXMLNode element;
    SetAttribute(element, "max", YVariant(10.0));
    // The maximum has to be in force before the number is clamped, or 4 would be cut to the
    // initial maximum of 1.
    SetAttribute(element, "value", YVariant(4.0));
    YValueDouble v(element);
    EXPECT_EQ(v.Get(), 4.0);
    EXPECT_EQ(v.GetDefault(), 4.0);
}

TEST(YValueDoubleTest, DescriptionNumbersThatAreNotFiniteAreIgnored)
{
    YXMLNode element;
    // Ignoring a bad number leaves the value's initial 0 to 1 range in place, so one damaged
    // attribute does not spoil the others.
    SetAttribute(element, "min", YVariant(kNaN));
    SetAttribute(element, "max", YVariant(kInf));
    SetAttribute(element, "value", YVariant(YString("nan")));
    YValueDouble v(element);
    EXPECT_EQ(v.GetMin(), 0.0);
    EXPECT_EQ(v.GetMax(), 1.0);
    EXPECT_EQ(v.Get(), 0.0);
}

TEST(YValueDoubleTest, DisplayRuleWithAndWithoutFormat)
{
    struct Case
    {
        const char* format;
        double number;
        const char* text;
    };
    // Without digits in the format four decimals are used. Ties go to the even digit, so 0.125
    // shows as 0.12 and 2.5 with no decimals as 2. The plus flag leaves zero unsigned.
    const Case cases[] = {
        {"", 0.5, "0.5000"},       {"", 1e-7, "0.0000"},          {"", -3.14159, "-3.1416"},
        {"{0.2}", 0.125, "0.12"},  {"{+0.2} dB", 3.0, "+3.00 dB"}, {"{+0.2} dB", 0.0, "0.00 dB"},
        {"{0} x", 2.0, "2.0000 x"}, {"{0.0} Hz", 2.5, "2 Hz"},
    };
    for (const Case& c : cases)
    {
        YValueDouble v(Holding(c.number), -100.0, 100.0, YString(c.format));
        EXPECT_EQ(v.FormatDisplayText(), c.text) << c.format << " " << c.number;
        // The position form must give the same text after the number has gone through the range
        // and back.
        EXPECT_EQ(v.FormatNormalized(v.GetNormalized()), c.text) << c.format << " " << c.number;
    }
}

TEST(YValueDoubleTest, ParseRuleNeedsExactlyOneFieldOfTheFormat)
{
    struct Case
    {
        const char* format;
        const char* text;
        bool accepted;
        double number;
    };
    // The text around the field has to match: a unit the format lacks is refused, as is "Level 3"
    // for "Gain {0}". The unit may be left out, so "4 dB" and a bare 12.5 under an empty format
    // both pass.
    const Case cases[] = {
        {"", "12.5", true, 12.5},        {"", "x", false, 0.0},           {"{0.2} dB", "-3,5 dB", true, -3.5},
        {"{0.2} dB", "4 dB", true, 4.0}, {"", "3 dB", false, 0.0}, {"Gain {0}", "Level 3", false, 0.0}, {"Gain {0}", "Gain 3", true, 3.0},
    };
    for (const Case& c : cases)
    {
        // Starts at 50, which no case parses to, so a kept number and a written one cannot be
        // confused.
        YValueDouble v(Holding(50.0), -100.0, 100.0, YString(c.format));
        v.SetChanged(0);
        EXPECT_EQ(v.ParseDisplayText(YString(c.text)), c.accepted) << c.format << " / " << c.text;
        EXPECT_EQ(v.Get(), c.accepted ? c.number : 50.0) << c.format << " / " << c.text;
        EXPECT_EQ(v.GetChanged(), c.accepted ? 1 : 0);
        // An accepted 12.5 gives (12.5 + 100) / 200 = 0.5625. Refused text gives 0, the same
        // position as the minimum, so the position alone does not reveal a refusal.
        EXPECT_DOUBLE_EQ(v.ParseNormalized(YString(c.text)), c.accepted ? (c.number + 100.0) / 200.0 : 0.0);
    }
}

TEST(YValueDoubleTest, StepCapsTheAcceleratedIncrement)
{
    YValueDouble v(Holding(0.0), 0.0, 10.0);
    v.SetIncrements(0.01, 0.05);
    // The second argument doubles the increment that many times: 0.01 x 8 = 0.08, held to the cap
    // of 0.05.
    EXPECT_TRUE(v.Step(1, 3));
    EXPECT_DOUBLE_EQ(v.Get(), 0.05);
    EXPECT_TRUE(v.Step(-1, 0));
    EXPECT_DOUBLE_EQ(v.Get(), 0.04);
    // Fine steps use the plain increment without acceleration: 0.04 + 2 x 0.01.
    EXPECT_TRUE(v.StepFine(2));
    EXPECT_DOUBLE_EQ(v.Get(), 0.06);
    EXPECT_TRUE(v.Step(-100, 30));
    EXPECT_EQ(v.Get(), 0.0);
    v.SetChanged(0);
    // Already at the minimum, so nothing moves and the result is false, yet the flag is set.
    EXPECT_FALSE(v.Step(-1, 0));
    EXPECT_EQ(v.GetChanged(), 1);
}

TEST(YValueDoubleTest, NormalisedViewOfTheIdentityCurve)
{
    YValueDouble v(Holding(2.0), 2.0, 6.0);
    const double positions[] = {0.0, 0.25, 0.5, 1.0};
    for (double p : positions)
    {
        EXPECT_DOUBLE_EQ(v.FromNormalized(p), 2.0 + 4.0 * p);
        EXPECT_DOUBLE_EQ(v.ToNormalized(2.0 + 4.0 * p), p);
    }
    // The plain curve holds positions to 0..1 for numbers outside the range.
    EXPECT_EQ(v.ToNormalized(-5.0), 0.0);
    EXPECT_EQ(v.ToNormalized(50.0), 1.0);
}

TEST(YValueDoubleTest, SetNormalizedReportsTheUnclampedDifference)
{
    YValueDouble v(Holding(1.0), 0.0, 1.0);
    // The return value can therefore be true while the number ends where it began. Compare Get()
    // before and after to know whether it moved.
    EXPECT_TRUE(v.SetNormalized(1.5)) << "1.5 differs from 1 before the clamp restores 1";
    EXPECT_EQ(v.Get(), 1.0);
    EXPECT_FALSE(v.SetNormalized(1.0));
}

TEST(YValueDoubleTest, QuantisedNormalisedRoundsHalvesToEven)
{
    YValueDouble v(Holding(0.0), 0.0, 1.0);
    // Five steps leave four intervals: 0.6 x 4 = 2.4 goes to 2 / 4, 0.65 x 4 = 2.6 to 3 / 4, and
    // the tie 0.625 x 4 = 2.5 to the even 2 / 4.
    v.SetSteps(5);
    v.SetNormalized(0.6);
    EXPECT_EQ(v.GetNormalizedQuantized(), 0.5);
    v.SetNormalized(0.65);
    EXPECT_EQ(v.GetNormalizedQuantized(), 0.75);
    v.SetNormalized(0.625);
    EXPECT_EQ(v.GetNormalizedQuantized(), 0.5);
    // One step leaves no interval to divide by, so the position passes through unrounded.
    v.SetSteps(1);
    EXPECT_EQ(v.GetNormalizedQuantized(), 0.625);
}

TEST(YValueDoubleTest, ArrayFormsScaleIntoTheRange)
{
    YValueDouble v(Holding(0.0), -2.0, 2.0);
    std::vector<double> doubles = {0.0, 0.25, 0.5, 1.0, 0.1};
    std::vector<float> floats = {0.0f, 0.25f, 0.5f, 1.0f, 0.1f};
    // Both forms overwrite their input with -2 + 4 x position, so 0.1 becomes -1.6.
    v.FromNormalizedDoubles(doubles.data(), static_cast<int32_t>(doubles.size()));
    v.FromNormalizedFloats(floats.data(), static_cast<int32_t>(floats.size()));
    const double expected[] = {-2.0, -1.0, 0.0, 2.0, -1.6};
    for (size_t i = 0; i < doubles.size(); ++i)
    {
        EXPECT_DOUBLE_EQ(doubles[i], expected[i]);
        EXPECT_FLOAT_EQ(floats[i], static_cast<float>(expected[i]));
    }
}

TEST(YValueDoubleTest, OriginStepsCaptionsAndPopup)
{
    YValueDouble v(Holding(0.0), -1.0, 1.0);
    v.SetOrigin(0.5);
    // The origin comes back as it was set. Mapped through the range it would have been 0.75.
    EXPECT_EQ(v.GetNormalizedOrigin(), 0.5);
    EXPECT_EQ(v.GetStepCount(), 0);
    EXPECT_EQ(v.GetMenuColumnSize(), 0);
    // With no steps defined, the caption for any index tried here is that of the minimum.
    EXPECT_EQ(v.GetStepText(3), "-1.0000");
    EXPECT_EQ(v.GetDisplayText(), "0.0000");
    EXPECT_FALSE(v.SetFromInterval(0.5));
    EXPECT_EQ(v.GetEditorPopup(), YValue::kNoPopup);
    // Compares addresses: the value must hand out the shared filter itself.
    EXPECT_EQ(&v.GetTextFilter(), &DecimalNumberFilter);
}

TEST(YValueDoubleTest, ReferenceCopyFollowsTheBindingRule)
{
    YValueReference<double> local(5.0);
    // The flag is moved off its initial 1, so the check below can tell a copied flag from a fresh
    // one.
    local.m_changed = 0;
    YValueReference<double> copy(local);
    EXPECT_TRUE(copy.IsLocal());
    EXPECT_EQ(copy.Get(), 5.0);
    EXPECT_EQ(copy.m_changed, 0);

    double variable = 1.0;
    YValueReference<double> outside(&variable);
    // A copy of a bound reference stays bound to the same variable, so writes through either one
    // land there. The variable has to outlive both.
    YValueReference<double> outsideCopy(outside);
    outsideCopy.Set(9.0);
    EXPECT_EQ(variable, 9.0);
}
