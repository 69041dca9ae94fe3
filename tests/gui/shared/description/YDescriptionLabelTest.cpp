#include "gui/shared/description/YDescriptionLabel.h"

#include "gui/shared/description/YDescriptionMultiSwitch.h"
#include "tests/gui/shared/description/detail/YDescriptionBench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// The description label as the editor shows it: its text rewritten once, in the rectangle of its
// required size, dimmed when disabled, and transparent for clicks.

namespace
{
using B = YDescriptionBench;

YDescriptionLabel& MakeLabel(B& b, const std::string& attributes)
{
    auto* label = new YDescriptionLabel(&b.w.window, YString("Label"));
    label->ReadDescription(b.Element("<control " + attributes + "/>"), &b.images);
    return *label;
}

// The smallest channel value in the rectangle of the last paint.
uint32_t Darkest(YStandardWindow& w, const YRect& r)
{
    uint32_t darkest = 255;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            for (int32_t shift = 0; shift < 24; shift += 8)
                darkest = std::min(darkest, (w.Pixel(x, y) >> shift) & 0xFFu);
    return darkest;
}
} // namespace

TEST(YDescriptionLabel, ReadsItsTextAndSize)
{
    struct Case
    {
        const char* attributes;
        int32_t width, height;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"(size="120;20" text="Ratio")", 120, 20, "Ratio", ""},
        {R"(size="120,20" text="Ratio" uppercase="1")", 120, 20, "RATIO", ""},
        {R"(size="120" text="Ratio")", 120, 0, "Ratio", ""},
        {R"(size="80,30")", 80, 30, "", ""},
        {R"(text="Ratio")", 0, 0, "", "Could not find required attribute (size)."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        B b;
        auto* label = new YDescriptionLabel(&b.w.window, YString("Label"));
        EXPECT_EQ(MessageOf([&] { label->ReadDescription(b.Element(std::string("<control ") + c.attributes + "/>"), nullptr); }),
                  c.message);
        if (*c.message != 0)
            continue;
        EXPECT_EQ(label->GetWidth(), c.width);
        EXPECT_EQ(label->GetHeight(), c.height);
        EXPECT_EQ(YStandardWindow::Narrow(label->GetText()), c.text);
    }
}

// Black text centred in its rectangle, a caret breaking it into two lines; an empty text paints
// nothing even with a colour; a disabled parent dims the text to the disabled alpha.
TEST(YDescriptionLabel, PaintsItsTextInTheStyle)
{
    B b;
    auto* panel = new YControl(&b.w.window, YString("Panel"));
    panel->SetControlType(1);
    YStandardWindow::Place(*panel, 0, 100, 200, 50);
    YDescriptionLabel& one = MakeLabel(b, R"(size="120,30" text="Ratio" fontheight="16")");
    YDescriptionLabel& two = MakeLabel(b, R"(size="120,50" text="Attack^Time" fontheight="16")");
    YDescriptionLabel& empty = MakeLabel(b, R"(size="120,30" color="FF0000")");
    auto* dimmed = new YDescriptionLabel(panel, YString("Dimmed"));
    dimmed->ReadDescription(b.Element(R"(<control size="120,30" text="Ratio" fontheight="16"/>)"), nullptr);
    YStandardWindow::Place(one, 10, 10, 120, 30);
    YStandardWindow::Place(two, 10, 45, 120, 50);
    YStandardWindow::Place(empty, 140, 10, 50, 30);
    YStandardWindow::Place(*dimmed, 10, 10, 120, 30);
    b.w.Open(200, 150);
    panel->SetEnabled(false);
    b.w.Paint();
    b.w.SavePng("description-labels");

    // The test style fills "nobackground" controls too: each label's backdrop is its corner.
    const uint32_t backdrop = b.w.Pixel(10, 10);
    const YRect text = b.w.Differing(YRect{10, 10, 129, 39}, backdrop);
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_NEAR((text.left + text.right) / 2.0, 69.5, 2.0) << "centred across";
    EXPECT_NEAR((text.top + text.bottom) / 2.0, 24.5, 3.0) << "centred down";
    EXPECT_LT(Darkest(b.w, text), 0x30u);
    EXPECT_TRUE(b.w.Differing(YRect{0, 0, 199, 9}, b.w.Pixel(0, 0)).IsEmpty());

    const YRect lines = b.w.Differing(YRect{10, 45, 129, 94}, backdrop);
    ASSERT_FALSE(lines.IsEmpty());
    EXPECT_GT(lines.bottom - lines.top, 2 * (text.bottom - text.top)) << "two lines";
    EXPECT_TRUE(b.w.Differing(YRect{140, 10, 189, 39}, b.w.Pixel(140, 10)).IsEmpty()) << "empty text";

    // Black at alpha 30 over the panel's backdrop leaves every channel above 7/8 of it.
    const YRect dim = b.w.Differing(YRect{10, 110, 129, 139}, b.w.Pixel(10, 110));
    ASSERT_FALSE(dim.IsEmpty());
    EXPECT_GE(Darkest(b.w, dim), Darkest(b.w, YRect{10, 110, 10, 110}) * 7 / 8);
}

// A click on the label reaches the switch below it.
TEST(YDescriptionLabel, ClicksReachTheControlBelow)
{
    B b;
    b.AddStrip("two", 120, 30, 2);
    auto* below = new YDescriptionMultiSwitch(&b.w.window, YString("Switch"), &b.value, false);
    below->ReadDescription(b.Element(R"(<control image="two"/>)"), &b.images);
    YStandardWindow::Place(*below, 10, 10, 120, 30);
    YDescriptionLabel& label = MakeLabel(b, R"(size="120,30" text="Ratio")");
    YStandardWindow::Place(label, 10, 10, 120, 30);
    b.w.Open(140, 50);
    b.w.Click(60, 25);
    EXPECT_DOUBLE_EQ(b.x, 1.0);
}
