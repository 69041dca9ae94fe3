#include "modulation/multiparameters/YMultiParameter.h"

#include "foundation/format/YValueTexts.h"
#include "modulation/links/YParameterLink.h"
#include "parameters/classes/YParameterTimeMs.h"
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

std::string Narrow(const YString& text)
{
    const std::u16string units = text.ToStdU16();
    return std::string(units.begin(), units.end());
}

/// A macro control in the Banks kind with the named banks, not cyclic.
YMultiParameter& Banks(YTestSectionHost& host, int32_t valueMode, const std::vector<const char*>& names)
{
    YMultiParameter& multi = host.AddMultiParameter();
    multi.SetMode(YMultiParameter::kBanks);
    multi.m_valueMode = valueMode;
    multi.m_bankCount = static_cast<int32_t>(names.size());
    multi.m_bankNames.Clear();
    for (const char* name : names)
        multi.m_bankNames.Add(YString(name));
    return multi;
}

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

TEST(YMultiParameterTextsTest, BankModesShowTheirNamesAndNumbers)
{
    struct Case
    {
        int32_t valueMode;
        std::vector<const char*> names;
        double x;
        std::string text;
    };
    const double geometric = 100.0 * std::pow(10.0, 0.5);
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
        double tolerance;
    };
    const Case cases[] = {
        {3, {"Soft", "Mid", "Hard"}, "hard", 1.0, 0.0},
        {3, {"Soft", "Mid", "Hard"}, "mi", 0.5, 0.0},
        {3, {"Soft", "Mid", "Hard"}, "xyz", 0.0, 0.0},
        {4, {"Soft", "Mid", "Hard"}, "2", 0.5, 0.0},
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
    EXPECT_DOUBLE_EQ(multi.ParseValueText(YString("50")), 0.75);
}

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
        EXPECT_NEAR(multi.ParseValueText(YString(expected.c_str())), x, 5e-3) << expected;
    }
    // A value outside what the link reaches is read as the nearest end.
    EXPECT_NEAR(multi.ParseValueText(time.FormatNormalized(0.05)), 0.0, 1e-9);
    EXPECT_NEAR(multi.ParseValueText(time.FormatNormalized(0.9)), 1.0, 1e-9);

    multi.GetLink(0)->SetTarget(999);
    EXPECT_EQ(Narrow(multi.GetValueText(0.5)), "") << "a link without a valid target shows nothing";
}

TEST(YMultiParameterTextsTest, ExpressionTemplatesAndTheirInverse)
{
    struct Case
    {
        const char* expression;
        double x;
        std::string text;
    };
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

    YTestSectionHost host;
    YMultiParameter& multi = host.AddMultiParameter();
    multi.m_valueMode = 9;
    EXPECT_DOUBLE_EQ(multi.ParseValueText(YString("0.3")), 0.3) << "no formula: the number itself";
    multi.m_vmExpressionToValue = YString("(x+12)/24");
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
