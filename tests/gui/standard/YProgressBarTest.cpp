#include "gui/standard/YProgressBar.h"

#include "graphics/text/YTextLayout.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

// The progress bar in a painted window: the percentage it writes for its value and range (also
// for values beyond the range and numbers no int holds), the fraction the style fills, the text's
// place and opacity, its minimal size and its description.

namespace
{

constexpr int32_t kMetricUnitAlphaProgressBar = 46;

} // namespace

TEST(YProgressBar, WritesTheRoundedPercentageOfItsValueAndFillsToItsFraction)
{
    struct Case
    {
        double minimum, maximum, value;
        const char* text;
        double fraction;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0, 100, 0, "0%", 0.0},           {0, 100, 42.5, "42%", 0.425},    {0, 100, 43.5, "44%", 0.435},
        {0, 100, 150, "150%", 1.5},       {0, 100, -10, "-10%", -0.1},     {5, 5, 3, "100%", 1.0},
        {-1, 1, 0, "50%", 0.5},           {0, 1e-11, 7, "100%", 1.0},
        // Numbers outside the int range are held to its ends; a value that is no number shows 0%.
        {0, 100, 1e300, "2147483647%", 1e298}, {0, 100, -inf, "-2147483648%", -inf}, {0, 100, nan, "0%", nan},
    };
    YProgressBar bar(nullptr, YString("p"));
    for (const Case& c : cases)
    {
        bar.minimum = c.minimum;
        bar.maximum = c.maximum;
        bar.value = c.value;
        EXPECT_EQ(YStandardWindow::Narrow(bar.GetPercentText()), c.text) << c.value;
        if (std::isnan(c.fraction))
            EXPECT_TRUE(std::isnan(bar.GetProgress()));
        else
            EXPECT_DOUBLE_EQ(bar.GetProgress(), c.fraction) << c.value;
    }
}

TEST(YProgressBar, PaintsItsTextCentredAtTheStylesOpacityAndMeasuresAsOneHundredPercent)
{
    YStandardWindow w;
    auto* bar = new YProgressBar(&w.window, YString("p"));
    YStandardWindow::Place(*bar, 10, 10, 160, 24);
    w.Open(180, 44);
    const uint32_t fill = YStandardTestStyle::Fill(YProgressBar::kTypeProgressBar, bar->GetState());
    YFont& font = w.style.GetFont(0, bar);
    struct Case
    {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{0, "0%"}, Case{42.5, "42%"}, Case{150, "150%"}, Case{-10, "-10%"}})
    {
        bar->value = c.value;
        w.Paint();
        w.SavePng(std::string("progress-bar-") + c.text);
        const YRect ink = w.Differing({10, 10, 169, 33}, fill);
        ASSERT_FALSE(ink.IsEmpty()) << c.text;
        EXPECT_NEAR(ink.right - ink.left + 1, font.GetTextWidth(YString(c.text)), 2) << c.text;
        // Centred in the client rectangle (the bar's frame is 2 pixels).
        EXPECT_NEAR((ink.left + ink.right) / 2.0, 89.5, 1.5) << c.text;
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 21.5, 3.0) << c.text;
    }
    // The text is the style's colour 1 at the progress-bar alpha: with alpha 0 nothing shows.
    w.style.SetMetric(kMetricUnitAlphaProgressBar, 0);
    w.Paint();
    EXPECT_TRUE(w.Differing({10, 10, 169, 33}, fill).IsEmpty());

    int32_t width = 0, height = 0;
    bar->GetMinimalSize(width, height);
    const YSize extent = YTextLayout::Measure(font, YString("100%"));
    EXPECT_EQ(width, extent.width);
    EXPECT_EQ(height, extent.height);
    EXPECT_EQ(bar->GetResizeMode(), 1);
    EXPECT_FALSE(bar->HasFlag(YControlFlag::TabStop));
    YString help;
    help = bar->GetHelpInfoText();
    EXPECT_NE(help.FindNoCase(YString("Progress-bar"), 0), -1);
}

TEST(YProgressBar, ReadsItsRangeAndValueFromADescription)
{
    YXMLNode node;
    YStandardWindow::Parse(node, "<progressbar min=\"-20\" max=\"20.5\" value=\"10.25\"/>");
    YProgressBar bar(nullptr, YString("p"));
    bar.ReadAttributes(node);
    EXPECT_EQ(bar.minimum, -20.0);
    EXPECT_EQ(bar.maximum, 20.5);
    EXPECT_EQ(bar.value, 10.25);
    EXPECT_EQ(YStandardWindow::Narrow(bar.GetPercentText()), "75%");
    // Missing attributes keep the defaults.
    YXMLNode bare;
    YStandardWindow::Parse(bare, "<progressbar/>");
    YProgressBar plain(nullptr, YString("q"));
    plain.ReadAttributes(bare);
    EXPECT_EQ(plain.minimum, 0.0);
    EXPECT_EQ(plain.maximum, 100.0);
    EXPECT_EQ(plain.value, 0.0);
}
