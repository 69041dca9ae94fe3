/*
 * Works out what a macro control's value shows as text and how typed text becomes a position
 * again, and compares both with results computed here. The tests set flags, steps or the value
 * mode on the control and then read through its value object, so they also tie the two objects
 * together: a setting made on one must show in the texts of the other. Text entry is followed down
 * to the stored value and its change counter.
 */
#include "modulation/multiparameters/YMultiValueParameter.h"

#include "foundation/format/YValueTexts.h"
#include "modulation/multiparameters/YMultiParameter.h"
#include "tests/modulation/detail/YTestSectionHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// Cuts each UTF-16 unit down to one char, so the result is faithful for ASCII text alone; the
// percentages and "Off" compared here are ASCII.
std::string Narrow(const YString& text)
{
    const std::u16string units = text.ToStdU16();
    return std::string(units.begin(), units.end());
}

/// The percentage text of a fraction, as the formatter writes it: one decimal from 1% on.
std::string Percent(double fraction, bool sign = false)
{
    char text[32];
    const double percent = fraction * 100.0;
    // The plus is written for positive values only, as a negative number brings its own minus and
    // zero stays bare: 0.5 with sign gives "+50.0%", -0.6 gives "-60.0%". Below 1% there are two
    // decimals, so 0.005 gives "0.50%".
    std::snprintf(text, sizeof text, sign && percent > 0.0 ? "+%.*f%%" : "%.*f%%", std::fabs(fraction) >= 0.01 ? 1 : 2,
                  percent);
    return text;
}

} // namespace

TEST(YMultiValueParameterTest, TheValueBelongsToItsMacroControl)
{
    YTestSectionHost host;
    YMultiParameter& multi = host.AddMultiParameter();
    YMultiValueParameter& value = multi.Value();
    EXPECT_EQ(&value.GetOwner(), &multi);
    EXPECT_EQ(&value.MultiValue().GetOwner(), &multi);
    EXPECT_EQ(value.GetValueObject(), &value.MultiValue());
    EXPECT_DOUBLE_EQ(value.Value().GetMin(), 0.0);
    EXPECT_DOUBLE_EQ(value.Value().GetMax(), 1.0);
}

TEST(YMultiValueParameterTest, TextsArePercentagesWithTheOffEndsAndSteps)
{
    struct Case
    {
        const char* what;
        void (*configure)(YMultiParameter&);
        double x;
        std::string text;
    };
    // The off texts are tried on both sides of a small tolerance: 1e-10 still counts as the
    // minimum and 0.99999999995 as the maximum, while 0.01 and 0.999 show as percentages.
    const Case cases[] = {
        {"plain", [](YMultiParameter&) {}, 0.25, Percent(0.25)},
        {"small", [](YMultiParameter&) {}, 0.005, Percent(0.005)},
        {"min off at 0", [](YMultiParameter& m) { m.m_minIsOff = true; }, 0.0, "Off"},
        {"min off at 1e-10", [](YMultiParameter& m) { m.m_minIsOff = true; }, 1e-10, "Off"},
        {"min off at 0.01", [](YMultiParameter& m) { m.m_minIsOff = true; }, 0.01, Percent(0.01)},
        {"max off", [](YMultiParameter& m) { m.m_maxIsOff = true; }, 0.99999999995, "Off"},
        {"max off below", [](YMultiParameter& m) { m.m_maxIsOff = true; }, 0.999, Percent(0.999)},
        {"origin off", [](YMultiParameter& m) { m.m_originIsOff = true; m.m_origin = 0.5; }, 0.5, "Off"},
        // Five steps: 0.3 shows the step at 0.25.
        {"stepped", [](YMultiParameter& m) { m.StepCount().Value().Reference().Set(5); }, 0.3, Percent(0.25)},
        // Value mode 1 shows 2x - 1 with its sign.
        {"signed", [](YMultiParameter& m) { m.m_valueMode = 1; }, 0.75, Percent(0.5, true)},
        {"signed low", [](YMultiParameter& m) { m.m_valueMode = 1; }, 0.2, Percent(-0.6, true)},
    };
    for (const Case& c : cases)
    {
        // A new control for each case keeps the flags of one case from reaching the next.
        YTestSectionHost host;
        YMultiParameter& multi = host.AddMultiParameter();
        c.configure(multi);
        EXPECT_EQ(Narrow(multi.Value().FormatNormalized(c.x)), c.text) << c.what;
        EXPECT_EQ(Narrow(multi.GetValueText(c.x)), c.text) << c.what;
    }

    YTestSectionHost host;
    YMultiParameter& multi = host.AddMultiParameter();
    multi.SetValue(0.625);
    EXPECT_EQ(Narrow(multi.Value().GetDisplayText()), Percent(0.625)) << "the value shows its own position";
}

TEST(YMultiValueParameterTest, TypedTextsAreReadByTheValueMode)
{
    YTestSectionHost host;
    YMultiParameter& multi = host.AddMultiParameter();
    EXPECT_DOUBLE_EQ(multi.Value().ParseNormalized(YString("50")), 0.5);
    EXPECT_DOUBLE_EQ(multi.Value().ParseNormalized(YString("12.5%")), 0.125);
    // In mode 1 a typed percentage p lies on -100..100 and becomes (p / 100 + 1) / 2, so 50 gives
    // 0.75 and -100 gives 0.
    multi.m_valueMode = 1;
    EXPECT_DOUBLE_EQ(multi.Value().ParseNormalized(YString("50")), 0.75);
    EXPECT_DOUBLE_EQ(multi.Value().ParseNormalized(YString("-100")), 0.0);
}

TEST(YMultiValueParameterTest, TextEntryChangesTheValueOnlyByMoreThanTheTolerance)
{
    YTestSectionHost host;
    YMultiParameter& multi = host.AddMultiParameter();
    YMultiValue& value = multi.Value().MultiValue();
    value.Reference().Set(0.5);
    // Cleared after the set, so that later counts come from text entry alone.
    value.Reference().m_changed = 0;

    // 50.000000001% is 0.5 + 1e-11: no change, nothing marked.
    EXPECT_FALSE(value.ParseDisplayText(YString("50.000000001")));
    EXPECT_DOUBLE_EQ(value.Get(), 0.5);
    EXPECT_EQ(value.Reference().m_changed, 0);

    EXPECT_TRUE(value.ParseDisplayText(YString("30")));
    EXPECT_DOUBLE_EQ(value.Get(), 0.3);
    // Exactly 1 shows that the refused entry left no mark and the accepted one marked the value
    // once.
    EXPECT_EQ(value.Reference().m_changed, 1);

    EXPECT_TRUE(value.ParseDisplayText(YString("150"))) << "above the range: the maximum";
    EXPECT_DOUBLE_EQ(value.Get(), 1.0);
    EXPECT_TRUE(value.ParseDisplayText(YString("-20"))) << "below the range: the minimum";
    EXPECT_DOUBLE_EQ(value.Get(), 0.0);
    // A text read outside the range is taken, held to the end the value already has.
    EXPECT_TRUE(value.ParseDisplayText(YString("-40")));
    EXPECT_DOUBLE_EQ(value.Get(), 0.0);
}
