#include "tests/hosts/detail/YProductValueTexts.h"
#include "tests/hosts/detail/YVst2TestHost.h"
#include "tests/hosts/detail/YVst3TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The product's macro controls show their values as their targets do: Output, the Gains and
// "Seer" in decibels and milliseconds, the bypass switches by their words, the "Style" banks by
// their names; and a host that sets such a macro by its text reaches that target value.

namespace
{

using YVst3::ParamID;

constexpr ParamID kPreampGain = 0;
constexpr ParamID kStyle = 2;
constexpr ParamID kBypassPreamp = 3;
constexpr ParamID kCompressorGain = 7;
constexpr ParamID kOutput = 13;

std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

double Parse(YVst3TestHost& host, ParamID id, const char16_t* text)
{
    std::u16string units = text;
    YVst3::ParamValue value = -1.0;
    EXPECT_EQ(host.controller->getParamValueByString(id, units.data(), value), YVst3::kResultOk);
    return value;
}

} // namespace

TEST(YHostMacroTextsTest, VST3MacrosShowTheirTargetsTexts)
{
    YVst3TestHost host(BRV_VST3_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    host.Start();
    for (const ParamID id : {kPreampGain, kOutput})
        for (const double x : {0.0, 0.2, 0.5, 1.0})
        {
            const std::string text = Narrow(host.ValueText(id, x));
            EXPECT_TRUE(EndsWith(text, " dB") || text == "Off" || text == "-inf dB") << id << " at " << x << ": " << text;
        }
    // The compressor's input gain shows its own number of decibels, not the macro's percentage.
    EXPECT_EQ(Narrow(host.ValueText(kCompressorGain, 0.2)).find('%'), std::string::npos)
        << Narrow(host.ValueText(kCompressorGain, 0.2));
    EXPECT_EQ(Narrow(host.ValueText(kStyle, 0.25)), "50% British, 50% American");
    EXPECT_EQ(Narrow(host.ValueText(kStyle, 0.5)), "American");
    EXPECT_EQ(Narrow(host.ValueText(kStyle, 0.0)), "British");
    const std::string off = Narrow(host.ValueText(kBypassPreamp, 0.0));
    const std::string on = Narrow(host.ValueText(kBypassPreamp, 1.0));
    EXPECT_NE(off, on);
    EXPECT_EQ(off.find('%'), std::string::npos) << "a switch shows its words: " << off;
    EXPECT_EQ(on.find('%'), std::string::npos) << on;
}

TEST(YHostMacroTextsTest, VST3MacrosAreSetByTheirTargetsTexts)
{
    YVst3TestHost host(BRV_VST3_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    host.Start();
    const double output = Parse(host, kOutput, u"-6 dB");
    ASSERT_GE(output, 0.0);
    ASSERT_LE(output, 1.0);
    const std::string shown = Narrow(host.ValueText(kOutput, output));
    EXPECT_EQ(shown.rfind("-6.0", 0), 0u) << "-6 dB reads back as " << shown;
    EXPECT_NEAR(Parse(host, kOutput, host.ValueText(kOutput, 0.3).c_str()), 0.3, 1e-3) << "a shown text reads back";

    // The blended bank names read a bank number back.
    EXPECT_NEAR(Parse(host, kStyle, u"2"), 0.5, 1e-12);
    EXPECT_NEAR(Parse(host, kStyle, u"3"), 1.0, 1e-12);
    const double on = Parse(host, kBypassPreamp, host.ValueText(kBypassPreamp, 1.0).c_str());
    EXPECT_GE(on, 0.5) << "the switch's on word sets it on";
    EXPECT_EQ(Parse(host, kBypassPreamp, host.ValueText(kBypassPreamp, 0.0).c_str()), 0.0)
        << "the switch's off word sets it off";
    EXPECT_EQ(Parse(host, kBypassPreamp, u"OFF"), 0.0);
    EXPECT_GE(Parse(host, kBypassPreamp, u"true"), 0.5);
}

TEST(YHostMacroTextsTest, VST3TextsThatNameAValueGiveItsPositionExactly)
{
    YVst3TestHost host(BRV_VST3_LIBRARY);
    ASSERT_NE(host.component, nullptr);
    host.Start();
    const auto idOf = [&](const std::string& title) -> ParamID {
        for (int32_t i = 0; i < host.controller->getParameterCount(); ++i)
        {
            YVst3::ParameterInfo info{};
            host.controller->getParameterInfo(i, info);
            if (Narrow(info.title) == title)
                return info.id;
        }
        ADD_FAILURE() << "no parameter " << title;
        return 0;
    };
    for (const YProductValueText& row : kProductValueTexts)
    {
        SCOPED_TRACE(std::string(row.title) + " = " + row.text);
        const ParamID id = idOf(row.title);
        const std::u16string text(row.text, row.text + std::char_traits<char>::length(row.text));
        const double position = Parse(host, id, text.c_str());
        if (!std::isnan(row.position))
        {
            EXPECT_EQ(position, row.position);
        }
        // What the position shows reads back to the same position.
        const std::u16string shown = host.ValueText(id, position);
        EXPECT_EQ(Parse(host, id, shown.c_str()), position) << Narrow(shown);
    }
    // "nan" names no value: every parameter reads it as it reads a word that names none.
    for (int32_t i = 0; i < host.controller->getParameterCount(); ++i)
    {
        YVst3::ParameterInfo info{};
        host.controller->getParameterInfo(i, info);
        EXPECT_EQ(Parse(host, info.id, u"nan"), Parse(host, info.id, u"abc")) << Narrow(info.title);
        EXPECT_EQ(Parse(host, info.id, u"-NaN"), Parse(host, info.id, u"abc")) << Narrow(info.title);
    }
}
