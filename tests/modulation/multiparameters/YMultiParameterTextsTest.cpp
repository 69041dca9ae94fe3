/*
 * Checks both directions of a control's text: GetValueText turns a position in 0..1 into what the
 * user reads, and ParseValueText turns typed text back into a position. Most tests walk a table of
 * cases and give each one its own host, so no setting leaks from one row to the next. The value
 * mode decides how the text is made, from plain percentages through bank names and numbers to the
 * linked target's own text or a template. The last test covers the help text instead.
 */
#include "modulation/multiparameters/YMultiParameter.h"

#include "foundation/format/YValueTexts.h"
#include "modulation/links/YParameterLink.h"
#include "parameters/classes/YParameterTimeMs.h"
#include "runtime/module/YEmbeddedResources.h"
#include "runtime/module/YModule.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/modulation/detail/YTestSectionHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The texts of a macro control's value in every value mode, and the typed texts read back.

namespace
{

// Cuts each UTF-16 unit down to one char, which keeps ASCII intact but not other characters.
// Expected texts that come from the library's formatters pass through here too, so both sides are
// cut alike.
std::string Narrow(const YString& text)
{
    const std::u16string units = text.ToStdU16();
    return std::string(units.begin(), units.end());
}

/// A macro control in the Banks kind with the named banks, not cyclic.
YMultiParameter& Banks(YTestSectionHost& host, int32_t valueMode, const std::vector<const char*>& names)
{
    // The host keeps the control, so the reference must not be used after the host is gone.
    YMultiParameter& multi = host.AddMultiParameter();
    multi.SetMode(YMultiParameter::kBanks);
    multi.m_valueMode = valueMode;
    // Bank count and name list have to match, since positions are worked out from the count and
    // names are looked up by the result. An empty list gives a count of 0, which a caller has to
    // replace.
    multi.m_bankCount = static_cast<int32_t>(names.size());
    multi.m_bankNames.Clear();
    for (const char* name : names)
        multi.m_bankNames.Add(YString(name));
    return multi;
}

// Makes an expected number with a fixed count of decimals, for values such as square roots that
// are awkward to write out.
std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

// Position is x times the number of banks less one. Mode 3 names the nearest bank, mode 4 blends
// two neighbours, modes 5 and 6 interpolate the numbers within the names, and modes 7 and 8 show
// the position counted from one.
TEST(YMultiParameterTextsTest, BankModesShowTheirNamesAndNumbers)
{
    struct Case
    {
        int32_t valueMode;
        std::vector<const char*> names;
        double x;
        std::string text;
    };
    // Halfway between 100 and 1000 on a logarithmic scale, about 316.2, where the linear mode
    // gives 550.
    const double geometric = 100.0 * std::pow(10.0, 0.5);
    // Three banks at 0.6 give 1.2, so 80% of the second and 20% of the third; at 0.9999 the
    // remainder rounds away and one name is left. Five banks at 0.3 also give 1.2, shown as 2.20
    // with the nearest name, B. Decimals shrink as numbers grow: 10.90, 550.0, 1500. A plus sign
    // in a bank name carries over to the result, and a name without a number falls back to the
    // nearest name.
    const Case cases[] = {
        {3, {"Soft", "Mid", "Hard"}, 0.3, "Mid"},
        {3, {"Soft", "Mid", "Hard"}, 0.24, "Soft"},
        {4, {"Soft", "Mid", "Hard"}, 0.25, "50% Soft, 50% Mid"},
        {4, {"Soft", "Mid", "Hard"}, 0.5, "Mid"},
        {4, {"Soft", "Mid", "Hard"}, 0.6, "80% Mid, 20% Hard"},
        {4, {"Soft", "Mid", "Hard"}, 0.9999, "Hard"},
        {5, {"100 Hz", "1000 Hz"}, 0.5, "550.0 Hz"},
        // 109 lies above 100: one decimal, as for every number from 100 up.
        {5, {"100 Hz", "1000 Hz"}, 0.01, "109.0 Hz"},
        {5, {"10 Hz", "100 Hz"}, 0.01, "10.90 Hz"},
        {5, {"-12 dB", "+12 dB"}, 0.75, "+6.00 dB"},
        {5, {"0 ms", "2000 ms"}, 0.75, "1500 ms"},
        {5, {"Soft", "1000 Hz"}, 0.4, "Soft"},
        {6, {"100 Hz", "1000 Hz"}, 0.5, Fixed(geometric, 1) + " Hz"},
        {7, {"A", "B", "C", "D", "E"}, 0.5, "3.00"},
        {8, {"A", "B", "C", "D", "E"}, 0.5, "3.00 C"},
        {8, {"A", "B", "C", "D", "E"}, 0.3, "2.20 B"},
        {0, {"A", "B"}, 0.25, Narrow(FormatPercent(0.25))},
        {1, {"A", "B"}, 0.75, Narrow(FormatPercentSigned(0.5))},
    };
    for (const Case& c : cases)
    {
        YTestSectionHost host;
        YMultiParameter& multi = Banks(host, c.valueMode, c.names);
        EXPECT_EQ(Narrow(multi.GetValueText(c.x)), c.text) << "mode " << c.valueMode << " at " << c.x;
        // The same text has to come out when a host asks the Value parameter, not just from the
        // control itself.
        EXPECT_EQ(Narrow(multi.Value().FormatNormalized(c.x)), c.text) << "the Value parameter's text";
    }
}

TEST(YMultiParameterTextsTest, BankModesReadTypedTexts)
{
    struct Case
    {
        int32_t valueMode;
        std::vector<const char*> names;
        const char* text;
        double value;
        // EXPECT_NEAR with a tolerance of 0 demands equality; rows that involve a division or
        // logarithm allow a little more.
        double tolerance;
    };
    // Names match regardless of case and by their beginning, so "mi" finds Mid. Bank numbers count
    // from one: "4" of five is 3 / 4 = 0.75, and "1.5 A" is 0.5 / 4 = 0.125. For interpolated
    // names the pair around the number is found first: 1500 lies halfway between the second and
    // third bank, position 1.5 of 2, hence 0.75. A blend of two banks that are not neighbours is
    // not read as a blend.
    const Case cases[] = {
        {3, {"Soft", "Mid", "Hard"}, "hard", 1.0, 0.0},
        {3, {"Soft", "Mid", "Hard"}, "mi", 0.5, 0.0},
        {3, {"Soft", "Mid", "Hard"}, "xyz", 0.0, 0.0},
        {4, {"Soft", "Mid", "Hard"}, "2", 0.5, 0.0},
        // Mode 4 reads its own texts back: a name, or a blend of two neighbours.
        {4, {"Soft", "Mid", "Hard"}, "mid", 0.5, 0.0},
        {4, {"Soft", "Mid", "Hard"}, "50% Soft, 50% Mid", 0.25, 1e-12},
        {4, {"Soft", "Mid", "Hard"}, "80% Mid, 20% Hard", 0.6, 1e-12},
        {4, {"Soft", "Mid", "Hard"}, "hardest", 1.0, 0.0},
        {4, {"Soft", "Mid", "Hard"}, "50% Soft, 50% Hard", 1.0, 0.0},
        {4, {"1 Band", "2 Bands", "3 Bands"}, "2 Bands", 0.5, 0.0},
        {7, {"A", "B", "C", "D", "E"}, "4", 0.75, 0.0},
        {8, {"A", "B", "C", "D", "E"}, "1.5 A", 0.125, 0.0},
        {5, {"100 Hz", "1000 Hz"}, "550 Hz", 0.5, 1e-12},
        {6, {"100 Hz", "1000 Hz"}, "316.2", 0.5, 1e-4},
        {5, {"100 Hz", "1000 Hz", "2000 Hz"}, "1500", 0.75, 1e-12},
        // Outside every pair: the generic reading of the number as a percentage, held to 0..1.
        {5, {"100 Hz", "1000 Hz"}, "50", 0.5, 1e-12},
    };
    for (const Case& c : cases)
    {
        YTestSectionHost host;
        YMultiParameter& multi = Banks(host, c.valueMode, c.names);
        EXPECT_NEAR(multi.ParseValueText(YString(c.text)), c.value, c.tolerance) << c.text;
    }
}

TEST(YMultiParameterTextsTest, ModesReadNumbersAsTheirPercentages)
{
    YTestSectionHost host;
    YMultiParameter& multi = host.AddMultiParameter();
    EXPECT_DOUBLE_EQ(multi.ParseValueText(YString("50")), 0.5);
    multi.m_valueMode = 1;
    // The signed mode spans -100 to 100 percent, so 50 lies three quarters of the way up: (0.5 +
    // 1) / 2.
    EXPECT_DOUBLE_EQ(multi.ParseValueText(YString("50")), 0.75);
}

// In mode 2 the control speaks in its first link's target: the value goes through the link's range
// and the target formats the result, here as a time.
TEST(YMultiParameterTextsTest, ByFirstParameterShowsAndReadsTheTargetsOwnText)
{
    YTestSectionHost host;
    YParameterTimeMs time(YValueReference<double>(0.01), 0.001, 1.0);
    const int32_t target = host.AddExternal(time, "Time");
    YMultiParameter& multi = host.AddMultiParameter();
    multi.m_valueMode = 2;
    EXPECT_EQ(Narrow(multi.GetValueText(0.5)), Narrow(FormatPercent(0.5))) << "no link: the percentage";

    auto link = std::make_unique<YParameterLink>(&host);
    link->SetTarget(target);
    // The range covers only part of the target, so a text made from the control's own value
    // instead of the mapped one would differ.
    link->SetValue(0.2);
    link->SetMaxValue(0.6);
    multi.AddLink(std::move(link));
    multi.BindLinks();
    for (const double x : {0.0, 0.3, 0.5, 1.0})
    {
        // The link takes x to 0.2 + x * 0.4: the target's own text of that value.
        const double h = 0.2 + x * 0.4;
        const std::string expected = Narrow(time.FormatNormalized(h));
        EXPECT_EQ(Narrow(multi.GetValueText(x)), expected) << x;
        // The text holds rounded digits, so reading it back cannot return x exactly; the tolerance
        // allows for that.
        EXPECT_NEAR(multi.ParseValueText(YString(expected.c_str())), x, 5e-3) << expected;
    }
    // A value outside what the link reaches is read as the nearest end.
    EXPECT_NEAR(multi.ParseValueText(time.FormatNormalized(0.05)), 0.0, 1e-9);
    EXPECT_NEAR(multi.ParseValueText(time.FormatNormalized(0.9)), 1.0, 1e-9);

    multi.GetLink(0)->SetTarget(999);
    EXPECT_EQ(Narrow(multi.GetValueText(0.5)), "") << "a link without a valid target shows nothing";
}

// In a template, braces hold an expression in x, followed after a semicolon by a number of
// decimals or a named format. Text outside the braces is kept as it is.
TEST(YMultiParameterTextsTest, ExpressionTemplatesAndTheirInverse)
{
    struct Case
    {
        const char* expression;
        double x;
        std::string text;
    };
    // 0.75 x 24 - 12 = 6, shown with the one decimal asked for. Without a format, or with an
    // unknown one, two decimals are used, and a request for 12 is cut to 10. For a note, a
    // frequency of 0 is shown as that of 1 Hz. A brace that is not closed replaces the whole text
    // with the error message.
    const Case cases[] = {
        {"Gain {x*24-12;1} dB", 0.75, "Gain 6.0 dB"},
        {"{x*100;0}% and {x;3}", 0.5, "50% and 0.500"},
        {"{x;percents}", 0.5, Narrow(FormatPercent(0.5))},
        {"{x*20000;frequency}", 0.5, Narrow(FrequencyToText(10000.0))},
        {"{x*2-1;panorama}", 1.0, Narrow(PanToText(1.0))},
        {"{x;volume}", 0.5, Narrow(AmplitudeToDecibelText(0.5))},
        {"{x*440;note}", 1.0, Narrow(FrequencyToNoteText(440.0))},
        {"{x*440;note}", 0.0, Narrow(FrequencyToNoteText(1.0))},
        {"rate {SR}", 0.0, "rate 44100.00"},
        {"{x;unknown}", 0.25, "0.25"},
        {"{x;12}", 0.25, "0.2500000000"},
        {"Gain {x*24", 0.5, "Missing '}'"},
        {"", 0.5, ""},
        {"no placeholder", 0.5, "no placeholder"},
    };
    for (const Case& c : cases)
    {
        YTestSectionHost host;
        YMultiParameter& multi = host.AddMultiParameter();
        multi.m_valueMode = 9;
        multi.m_vmExpression = YString(c.expression);
        EXPECT_EQ(Narrow(multi.GetValueText(c.x)), c.text) << c.expression;
    }

    // The way back uses a formula of its own; it is not derived from the template.
    YTestSectionHost host;
    YMultiParameter& multi = host.AddMultiParameter();
    multi.m_valueMode = 9;
    // Unlike the percentage modes, this one takes the number as a position, so 0.3 stays 0.3.
    EXPECT_DOUBLE_EQ(multi.ParseValueText(YString("0.3")), 0.3) << "no formula: the number itself";
    multi.m_vmExpressionToValue = YString("(x+12)/24");
    // The number is taken from the text and the unit ignored: (6 + 12) / 24 = 0.75. For 60 the
    // formula gives 3, which is held to 1.
    EXPECT_DOUBLE_EQ(multi.ParseValueText(YString("6 dB")), 0.75);
    EXPECT_DOUBLE_EQ(multi.ParseValueText(YString("60")), 1.0) << "held to 0..1";
    multi.m_vmExpressionToValue = YString("(x+");
    EXPECT_DOUBLE_EQ(multi.ParseValueText(YString("0.4")), 0.4) << "a formula that does not parse is ignored";
    // The template is compiled again when its text changes.
    multi.m_vmExpression = YString("{x;1}");
    EXPECT_EQ(Narrow(multi.GetValueText(0.5)), "0.5");
    multi.m_vmExpression = YString("{x;2}");
    EXPECT_EQ(Narrow(multi.GetValueText(0.5)), "0.50");
}

// Covers what happens to x before the value mode sees it: rounding to steps, wrapping round in
// cyclic banks and the positions that are marked as off.
TEST(YMultiParameterTextsTest, OffMarksStepsAndCyclicBanks)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        int32_t valueMode;
        std::vector<const char*> names;
        bool cyclic;
        int32_t stepCount;
        bool allowSteppedContinuous;
        bool continuousOn;
        double x;
        std::string text;
    };
    // Five steps lie 0.25 apart, so 0.3 becomes 0.25. Four cyclic banks use x times 4: 0.875 gives
    // 3.5, half of the last bank and half of the first, and 0.95 gives 3.8, whose nearest position
    // 4 wraps to A. With three steps 0.4 becomes 0.5, hence 550, while the continuous row keeps
    // 0.4 and gives 100 + 0.4 x 900 = 460.
    const Case cases[] = {
        // Stepped to StepCount levels before the mode shows the value, unless the continuous
        // switch of the plug-in overrides the steps.
        {"stepped", 0, 0, {}, false, 5, false, false, 0.3, Narrow(FormatPercent(0.25))},
        {"stepped, continuous", 0, 0, {}, false, 5, true, true, 0.3, Narrow(FormatPercent(0.3))},
        {"stepped, allowed but off", 0, 0, {}, false, 5, true, false, 0.3, Narrow(FormatPercent(0.25))},
        {"stepped signed", 0, 1, {}, false, 3, false, false, 0.8, Narrow(FormatPercentSigned(1.0))},
        // Cyclic banks span BankCount positions: the last blends back into the first.
        {"cyclic blend", 3, 4, {"A", "B", "C", "D"}, true, 1, false, false, 0.875, "50% D, 50% A"},
        {"cyclic nearest", 3, 3, {"A", "B", "C", "D"}, true, 1, false, false, 0.95, "A"},
        {"cyclic number", 3, 7, {"A", "B", "C", "D"}, true, 1, false, false, 0.5, "3.00"},
        // Interpolated names: the nearest name while continuous steps are allowed but the value
        // is not stepped; the number once it is.
        {"interpolated, unstepped", 3, 5, {"100 Hz", "1000 Hz"}, false, 1, true, false, 0.4, "100 Hz"},
        {"interpolated, stepped", 3, 5, {"100 Hz", "1000 Hz"}, false, 3, true, false, 0.4, "550.0 Hz"},
        {"interpolated, continuous", 3, 5, {"100 Hz", "1000 Hz"}, false, 1, true, true, 0.4, "460.0 Hz"},
        {"log with plus", 3, 6, {"+1 dB", "+10 dB"}, false, 1, false, false, 0.5, std::string("+").append(Fixed(std::sqrt(10.0), 2)) + " dB"},
        {"negative", 3, 5, {"-24 dB", "-12 dB"}, false, 1, false, false, 0.5, "-18.00 dB"},
        {"thousands", 3, 5, {"1000 Hz", "3000 Hz"}, false, 1, false, false, 0.25, "1500 Hz"},
        {"beyond the last bank", 3, 5, {"1 x", "2 x", "4 x"}, false, 1, false, false, 1.0, "4.00 x"},
    };
    for (const Case& c : cases)
    {
        YTestSectionHost host;
        host.m_continuous = c.continuousOn;
        YMultiParameter& multi = Banks(host, c.valueMode, c.names);
        // Banks() has put the control in the Banks kind, so the row's own kind is applied
        // afterwards.
        multi.SetMode(c.mode);
        // Rows without names would otherwise run with the bank count of 0 that Banks() took from
        // the empty list; 4 is the count a fresh control has.
        if (c.names.empty())
            multi.m_bankCount = 4;
        multi.m_cyclicMode = c.cyclic;
        multi.m_guiAllowSteppedContinous = c.allowSteppedContinuous;
        multi.StepCount().Value().Reference().Set(c.stepCount);
        EXPECT_EQ(Narrow(multi.GetValueText(c.x)), c.text) << c.what;
    }

    // "Off" at the ends and the origin marked off, within 1e-10, in every value mode.
    YTestSectionHost host;
    YMultiParameter& multi = Banks(host, 3, {"Soft", "Mid", "Hard"});
    // The marks add up from here on, as none is cleared again. The distance of exactly 1e-10 still
    // counts as off, whereas 1e-9 already shows the bank.
    multi.m_minIsOff = true;
    EXPECT_EQ(Narrow(multi.GetValueText(0.0)), "Off");
    EXPECT_EQ(Narrow(multi.GetValueText(1e-10)), "Off");
    EXPECT_EQ(Narrow(multi.GetValueText(1e-9)), "Soft");
    multi.m_maxIsOff = true;
    EXPECT_EQ(Narrow(multi.GetValueText(0.99999999995)), "Off");
    EXPECT_EQ(Narrow(multi.GetValueText(0.9999999)), "Hard");
    multi.m_originIsOff = true;
    // The origin is a position like the ends: 5e-11 away from 0.5 reads as off, 1e-9 away shows
    // the middle bank.
    multi.m_origin = 0.5;
    EXPECT_EQ(Narrow(multi.GetValueText(0.5 + 5e-11)), "Off");
    EXPECT_EQ(Narrow(multi.GetValueText(0.5 + 1e-9)), "Mid");
}

// In the Banks kind the link's bank values take the place of its range, so the text follows the
// value interpolated between them.
TEST(YMultiParameterTextsTest, ByFirstParameterInTheBanksKindFollowsTheBankValues)
{
    YTestSectionHost host;
    YParameterTimeMs time(YValueReference<double>(0.01), 0.001, 1.0);
    const int32_t target = host.AddExternal(time, "Time");
    YMultiParameter& multi = Banks(host, 2, {"A", "B", "C"});
    // Link 0's banks hold 0.2, 0.6 and 1.0 of the target's range.
    YXMLNode node(nullptr, YString("MultiParameter0"));
    YXMLNode* link = new YXMLNode(&node, YString("Parameter"));
    // The target is found by this name, the one given to AddExternal; the check on GetTarget below
    // confirms it.
    link->SetAttribute(YXMLAttributeKey::FromLiteral("ParameterName"), YVariant(YString("Time")));
    link->SetAttribute(YXMLAttributeKey::FromLiteral("FullRange"), YVariant(int32_t{4}));
    link->SetAttribute(YXMLAttributeKey::FromLiteral("ExtRes"), YVariant(static_cast<int8_t>(1)));
    const double banks[3] = {0.2, 0.6, 1.0};
    // The size is in bytes, three doubles in all, one for each bank.
    link->SetValueData(banks, sizeof(banks), false);
    multi.StoreParameters(YStoreContext{0, &node});
    // ASSERT, because the next line goes straight to link 0.
    ASSERT_EQ(multi.GetLinkCount(), 1);
    ASSERT_EQ(multi.GetLink(0)->GetTarget(), target);

    struct Case
    {
        double x;
        double targetValue;
    };
    // Bank position p = 2x; the bank values interpolated between the neighbours of p.
    const Case cases[] = {{0.0, 0.2}, {0.25, 0.4}, {0.5, 0.6}, {0.75, 0.8}, {1.0, 1.0}};
    for (const Case& c : cases)
    {
        const YString expected = time.FormatNormalized(c.targetValue);
        EXPECT_EQ(Narrow(multi.GetValueText(c.x)), Narrow(expected)) << c.x;
        EXPECT_NEAR(multi.ParseValueText(expected), c.x, 1e-3) << Narrow(expected);
    }
    // A target value below every bank: no pair holds it, the target's value is taken as the
    // position itself.
    EXPECT_NEAR(multi.ParseValueText(time.FormatNormalized(0.1)), 0.1, 1e-3);
}

// Whatever is typed, the result must be a number in 0..1: large numbers and infinities go to the
// nearer end, and anything that is not a number gives 0.
TEST(YMultiParameterTextsTest, TheValuesReadingStaysInsideItsRange)
{
    struct Case
    {
        int32_t valueMode;
        const char* formula;
        const char* text;
        double value;
    };
    // In mode 1, 300 percent would be (3 + 1) / 2 = 2 and is held to 1. Formula x/0 with 0 divides
    // zero by zero, which is not a number and so gives 0. In mode 9 the text 1e400, too large for
    // a double, also reads as 0, unlike inf in the percentage modes.
    const Case cases[] = {
        {0, "", "150", 1.0},
        {0, "", "-20", 0.0},
        {1, "", "300", 1.0},
        {0, "", "nan", 0.0},
        {0, "", "inf", 1.0},
        {0, "", "-inf", 0.0},
        {1, "", "inf", 1.0},
        {1, "", "-inf", 0.0},
        {9, "", "nan", 0.0},
        {9, "", "1e400", 0.0},
        {9, "", "7", 1.0},
        {9, "x/0", "0", 0.0},
        {9, "x*0.01", "nan", 0.0},
    };
    for (const Case& c : cases)
    {
        YTestSectionHost host;
        YMultiParameter& multi = host.AddMultiParameter();
        multi.m_valueMode = c.valueMode;
        multi.m_vmExpressionToValue = YString(c.formula);
        // The reading a host asks for is a normalised value: a number in 0..1, whatever is typed.
        const double read = multi.Value().ParseNormalized(YString(c.text));
        // Exact comparison on purpose: NaN equals nothing, so it could not slip through here.
        EXPECT_EQ(read, c.value) << c.valueMode << " " << c.formula << " " << c.text;
        // The second way in stores the value instead of returning it, so the control itself is
        // checked for a finite number.
        multi.Value().Value().ParseDisplayText(YString(c.text));
        EXPECT_TRUE(std::isfinite(multi.GetValue())) << c.text;
    }
}

TEST(YMultiParameterTextsTest, TheHelpIsInfoAsMarkup)
{
    // The null pair ends the table. It is static, so it stays in place for as long as it is
    // registered.
    static const YGUITextEntry kTexts[] = {{"DriveHelp", "Drive <b>hard</b>"}, {nullptr, nullptr}};
    YEmbeddedResources::RegisterTextSource(kTexts);
    YModule* const module = YModuleGet(YString("macro help"));
    struct Case
    {
        const char* info;
        int32_t editorMode;
        const char* help;
    };
    // Line breaks become paragraph tags only if the text has no markup of its own. Editor modes 31
    // and 32 drop everything before the first tag, which leaves nothing when there is none, while
    // mode 30 keeps the whole text. A leading # makes the rest a key into the registered texts,
    // and an unknown key gives an empty help.
    const Case cases[] = {
        {"Line1\nLine2", 0, "Line1<p>Line2"},
        {"Keep <b>this</b>\nline", 0, "Keep <b>this</b>\nline"},
        {"only < one", 0, "only < one"},
        {"Caption <i>help</i>", 31, "<i>help</i>"},
        {"Caption\nwithout markup", 32, ""},
        {"Caption <i>help</i>", 30, "Caption <i>help</i>"},
        {"#DriveHelp", 0, "Drive <b>hard</b>"},
        {"#Unknown", 0, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases)
    {
        YTestSectionHost host;
        YMultiParameter& multi = host.AddMultiParameter();
        multi.m_info = YString(c.info);
        multi.m_guiEditorMode = c.editorMode;
        EXPECT_EQ(Narrow(multi.Value().GetHelpText()), c.help) << c.info;
    }
    // Gives back the reference taken by YModuleGet and clears the registered texts, which are
    // shared by the whole process and would otherwise be seen by later tests.
    YModuleDecRef(module);
    YEmbeddedResources::Reset();
}
