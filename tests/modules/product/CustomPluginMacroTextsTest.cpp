#include "tests/modules/product/detail/YProductHost.h"

#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <utility>
#include <vector>

// The product's macro controls that show "By first parameter" read, for the host, as their
// targets do: the text of each at any position is its first target's own text of the value the
// link gives it, and a text the host hands back (a target text such as "-6 dB") moves the
// target to exactly that value. Asked of the parameter records the adapters answer the host's
// text calls from.

namespace
{

struct FirstTarget
{
    int32_t macro;
    const char* target;
    /// The link's range: the target runs from from (macro at 0) to to (macro at 1).
    double from;
    double to;
    /// A continuous macro (the others switch or meter).
    bool continuous;
};

// Thirteen macro controls with their first link as the product's module-chain document gives it.
const FirstTarget kFirstTargets[] = {
    {0, "Utility 1 - Basic - Gain", 0.0, 1.0, true},
    {3, "Utility 1 - Bypass", 0.0, 1.0, false},
    {5, "Glissomare 1 - General - Look-ahead", 0.0, 1.0, true},
    {6, "Glissomare 1 - Bypass", 0.0, 1.0, false},
    {7, "Ferrolune 1 - General parameters - Input gain", 0.0, 1.0, true},
    {12, "Ferrolune 1 - Bypass", 0.0, 1.0, false},
    {13, "Utility 2 - Basic - Gain", 0.0, 1.0, true},
    {14, "Glissomare 1 - Advanced - Noise gate", 0.0, 0.508, true},
    {15, "Volume & Panorama 1 - Meters - Out dB", 0.0, 1.0, false},
    {16, "Volume & Panorama 2 - Meters - Out dB", 0.0, 1.0, false},
    {17, "Glissomare 1 - Meters - Gain reduction", 0.0, 1.0, false},
    {18, "Ferrolune 1 - Meters - Gain reduction", 0.0, 1.0, false},
    {19, "Utility 2 - Meters - Out dB", 0.0, 1.0, false},
};

/// The parameter the host's text calls reach for macro control k: its host record, or the Value
/// itself for a macro the host does not list.
YParameter& HostText(YProductHost& host, int32_t macro)
{
    const int32_t index = host.HostIndex(macro);
    if (index >= 0 && index < host.product->GetRecordCount() && host.product->GetParameterRecord(index).parameter)
        return *host.product->GetParameterRecord(index).parameter;
    return host.Macro(macro).Value();
}

/// Silence long enough for every macro control's glide (0.2 s) to arrive.
void Settle(YProductHost& host)
{
    host.Run(std::vector<float>(24000, 0.0f));
}

} // namespace

TEST(CustomPluginMacroTextsTest, ByFirstParameterMacrosShowTheirTargetsTexts)
{
    YProductHost host;
    int32_t shown = 0;
    for (const FirstTarget& f : kFirstTargets)
    {
        YParameter* const target = host.HostParameter(f.target);
        ASSERT_NE(target, nullptr) << f.target;
        EXPECT_EQ(host.Macro(f.macro).m_valueMode, 2) << "macro " << f.macro;
        for (const double x : {0.0, 0.1, 0.25, 0.5, 0.8, 1.0})
        {
            const std::string expected = Narrow(target->FormatNormalized(f.from + x * (f.to - f.from)));
            EXPECT_FALSE(expected.empty()) << f.target;
            EXPECT_EQ(Narrow(HostText(host, f.macro).FormatNormalized(x)), expected)
                << "macro " << f.macro << " at " << x;
            ++shown;
        }
    }
    EXPECT_EQ(shown, 13 * 6);

    // Output in decibels, the switches by their words, the bank names of "Style" blended.
    const std::string output = Narrow(HostText(host, 13).FormatNormalized(0.5));
    EXPECT_EQ(output.substr(output.size() - 3), " dB") << output;
    EXPECT_NE(Narrow(HostText(host, 3).FormatNormalized(0.0)), Narrow(HostText(host, 3).FormatNormalized(1.0)));
    EXPECT_EQ(Narrow(HostText(host, 2).FormatNormalized(0.25)), "50% British, 50% American");
    EXPECT_EQ(Narrow(HostText(host, 2).FormatNormalized(0.75)), "50% American, 50% German");
    EXPECT_EQ(Narrow(HostText(host, 2).FormatNormalized(1.0)), "German");
}

TEST(CustomPluginMacroTextsTest, ATargetsTextSetsTheMacroToReachIt)
{
    YProductHost host;
    struct Typed
    {
        int32_t macro;
        const char* target;
        const char* text;
    };
    const Typed typed[] = {
        {13, "Utility 2 - Basic - Gain", "-6 dB"},
        {13, "Utility 2 - Basic - Gain", "+3.5 dB"},
        {0, "Utility 1 - Basic - Gain", "4 dB"},
        {7, "Ferrolune 1 - General parameters - Input gain", "-2 dB"},
    };
    for (const Typed& t : typed)
    {
        YParameter* const target = host.HostParameter(t.target);
        ASSERT_NE(target, nullptr);
        const double wanted = target->ParseNormalized(YString(t.text));
        const double macro = HostText(host, t.macro).ParseNormalized(YString(t.text));
        ASSERT_GE(macro, 0.0);
        ASSERT_LE(macro, 1.0);
        host.SetMacro(t.macro, macro);
        Settle(host);
        EXPECT_NEAR(target->GetNormalized(), wanted, 1e-7) << t.text << " reads " << Narrow(target->GetDisplayText());
    }

    // Every text a continuous macro shows reads back to its position, and its target to that text.
    for (const FirstTarget& f : kFirstTargets)
    {
        if (!f.continuous)
            continue;
        YParameter* const target = host.HostParameter(f.target);
        for (const double x : {0.15, 0.6, 0.9})
        {
            const YString text = HostText(host, f.macro).FormatNormalized(x);
            const double macro = HostText(host, f.macro).ParseNormalized(text);
            host.SetMacro(f.macro, macro);
            Settle(host);
            EXPECT_EQ(Narrow(target->GetDisplayText()), Narrow(text)) << "macro " << f.macro << " at " << x;
        }
    }

    // A switch's on word sets it and its off word clears it, in any case, as "1" and "0" do;
    // the target follows.
    const std::pair<int32_t, const char*> bypasses[] = {
        {3, "Utility 1 - Bypass"}, {6, "Glissomare 1 - Bypass"}, {12, "Ferrolune 1 - Bypass"}};
    for (const auto& [bypass, name] : bypasses)
    {
        YParameter* const target = host.HostParameter(name);
        const YString on = HostText(host, bypass).FormatNormalized(1.0);
        const YString off = HostText(host, bypass).FormatNormalized(0.0);
        EXPECT_NE(Narrow(on), Narrow(off));
        EXPECT_GE(HostText(host, bypass).ParseNormalized(on), 0.5) << Narrow(on);
        EXPECT_EQ(HostText(host, bypass).ParseNormalized(YString("0")), 0.0);
        std::string upper = Narrow(off);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const YString& offText : {off, YString(upper.c_str()), YString("0")})
        {
            host.SetMacro(bypass, HostText(host, bypass).ParseNormalized(on));
            Settle(host);
            EXPECT_EQ(target->GetNormalized(), 1.0) << name;
            EXPECT_EQ(Narrow(target->GetDisplayText()), Narrow(on));
            host.SetMacro(bypass, HostText(host, bypass).ParseNormalized(offText));
            Settle(host);
            EXPECT_EQ(target->GetNormalized(), 0.0) << name << " by " << Narrow(offText);
            EXPECT_EQ(Narrow(target->GetDisplayText()), Narrow(off));
        }
    }
    // "Style" reads back every text it shows, within the percent steps of its blend.
    for (const double x : {0.0, 0.1, 0.25, 0.5, 0.63, 0.8, 1.0})
    {
        const YString text = HostText(host, 2).FormatNormalized(x);
        EXPECT_NEAR(HostText(host, 2).ParseNormalized(text), x, 0.005) << Narrow(text);
    }
    EXPECT_EQ(HostText(host, 2).ParseNormalized(YString("American")), 0.5);
    // And a bank number typed.
    EXPECT_NEAR(HostText(host, 2).ParseNormalized(YString("2")), 0.5, 1e-12);
    EXPECT_NEAR(HostText(host, 2).ParseNormalized(YString("1.5")), 0.25, 1e-12);
}
