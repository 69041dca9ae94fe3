#include "gui/shared/description/YDescriptionValueDisplay.h"

#include "modulation/multiparameters/YMultiParameter.h"
#include "tests/gui/shared/description/detail/YDescriptionBench.h"

#include <gtest/gtest.h>

#include <string>

// The value read-out on a macro control as the editor binds it: its size and highlight from the
// element, its background image, its bar from the origin to the value, the macro control's text,
// and the value button's drag.

namespace
{
using B = YDescriptionBench;

constexpr uint32_t kRed = 0xFF0000u;

// The macro control outlives the editor's window, as in the plug-in.
struct Macro
{
    YMultiParameter macro{nullptr};
};

struct DisplayBench : Macro, B
{
    DisplayBench() { macro.SetValue(0.5); }
    YDescriptionValueDisplay& Make(const std::string& attributes)
    {
        auto* display = new YDescriptionValueDisplay(&w.window, YString("Units"), macro.Value());
        display->ReadDescription(Element("<control " + attributes + "/>"), &images);
        return *display;
    }
};
} // namespace

TEST(YDescriptionValueDisplay, ReadsSizeAndHighlight)
{
    struct Case
    {
        const char* attributes;
        int32_t width, height;
        uint32_t highlight; // 0xAARRGGBB
    };
    const Case cases[] = {
        {"", 0, 0, 0x00000000u},
        {R"(image="back")", 60, 24, 0x00000000u},
        {R"(image="back" size="100;30")", 100, 30, 0x00000000u},
        {R"(size="100,30" hlcolor="FF0000")", 100, 30, 0x00000000u},
        {R"(size="100,30" hl="1" hlcolor="FF000080")", 100, 30, 0x80FF0000u},
        // The text colour at ((255 + 1) x 52) >> 8 = 52.
        {R"(size="100,30" hl="1" color="204060")", 100, 30, 0x34204060u},
        {R"(size="100,30" hl="1" color="20406080" hlalpha="100")", 100, 30, 0x32204060u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        DisplayBench b;
        b.AddSolid("back", 60, 24, 0xFF808080u);
        YDescriptionValueDisplay& d = b.Make(c.attributes);
        EXPECT_EQ(d.GetWidth(), c.width);
        EXPECT_EQ(d.GetHeight(), c.height);
        EXPECT_EQ(d.GetHighlightColor().Alpha(), c.highlight >> 24);
        if (c.highlight >> 24 != 0)
        {
            EXPECT_EQ(d.GetHighlightColor().Value(), c.highlight);
        }
    }
}

// At 0.5 from the origin 0 on a 100 x 40 display with the border 2,3: the track runs from column
// 2 to 97 and rows 3 to 36, the bar to column 2 + round(0.5 x 95) = 50. Rounded, its left end
// follows the track's round corner and its right end is cut straight.
TEST(YDescriptionValueDisplay, PaintsTheBarFromTheOriginToTheValue)
{
    DisplayBench b;
    YDescriptionValueDisplay& plain = b.Make(R"(size="100,40" hl="1" hlcolor="FF0000" hlborder="2,3" fontheight="12")");
    YDescriptionValueDisplay& round = b.Make(R"(size="100,40" hl="1" hlcolor="FF0000" hlround="8" fontheight="12")");
    YStandardWindow::Place(plain, 10, 10, 100, 40);
    YStandardWindow::Place(round, 10, 60, 100, 40);
    b.w.Open(120, 110);
    b.w.Paint();
    b.w.SavePng("value-display-bars");
    const auto at = [&](YControl& c, int32_t x, int32_t y) { return b.w.Pixel(c.GetWindowX() + x, c.GetWindowY() + y); };
    const uint32_t backdrop = b.w.Pixel(0, 0);
    EXPECT_EQ(at(plain, 1, 5), backdrop);
    EXPECT_EQ(at(plain, 2, 3), kRed);
    EXPECT_EQ(at(plain, 50, 36), kRed);
    EXPECT_EQ(at(plain, 51, 5), backdrop);
    EXPECT_EQ(at(plain, 50, 2), backdrop);
    EXPECT_EQ(at(plain, 50, 37), backdrop);
    // The text lies over the bar, in the middle: dark pixels there, none beside it.
    EXPECT_FALSE(b.w.Differing(YRect{10 + 20, 10 + 12, 10 + 48, 10 + 27}, kRed).IsEmpty() &&
                 b.w.Differing(YRect{10 + 51, 10 + 12, 10 + 80, 10 + 27}, backdrop).IsEmpty());

    // Rounded: track 0..99, bar to round(0.5 x 99) = 50 (halves to even).
    EXPECT_NE(at(round, 0, 0), kRed) << "round corner";
    EXPECT_EQ(at(round, 8, 0), kRed);
    EXPECT_EQ(at(round, 0, 20), kRed);
    EXPECT_EQ(at(round, 50, 0), kRed) << "cut straight";
    EXPECT_EQ(at(round, 50, 39), kRed);
    EXPECT_EQ(at(round, 51, 0), backdrop);
}

// A disabled display shows its image at the disabled alpha times the bitmap alpha, or its
// disabled image at full alpha; the bar dims with the text.
TEST(YDescriptionValueDisplay, DisabledDisplaysDim)
{
    DisplayBench b;
    b.AddSolid("back", 60, 24, 0xFFFFFFFFu);
    b.AddSolid("off", 60, 24, 0xFF0000FFu);
    YDescriptionValueDisplay& dimmed = b.Make(R"(image="back" fontheight="8" color="00000000")");
    YDescriptionValueDisplay& other = b.Make(R"(image="back" imagedisabled="off" fontheight="8")");
    YStandardWindow::Place(dimmed, 10, 10, 60, 24);
    YStandardWindow::Place(other, 10, 40, 60, 24);
    b.w.Open(80, 70);
    dimmed.SetEnabled(false);
    other.SetEnabled(false);
    b.w.Paint();
    const uint32_t backdrop = b.w.Pixel(0, 0);
    const uint32_t got = b.w.Pixel(11, 11);
    for (int32_t shift = 0; shift < 24; shift += 8)
    {
        const int32_t d = (backdrop >> shift) & 0xFF;
        EXPECT_NEAR(int32_t((got >> shift) & 0xFF), d + (255 - d) * 30 / 255.0, 2.0);
    }
    EXPECT_EQ(b.w.Pixel(11, 41), 0x0000FFu);
}

// The display is the macro control's value button: a drag moves it and the text follows.
TEST(YDescriptionValueDisplay, ADragMovesTheMacroControl)
{
    DisplayBench b;
    YDescriptionValueDisplay& d = b.Make(R"(size="80,30" color="000000")");
    b.Show(d, 20, 20, 120, 70);
    const auto text = [&] {
        std::string pixels;
        for (int32_t y = 20; y < 50; ++y)
            for (int32_t x = 20; x < 100; ++x)
                pixels += b.w.Pixel(x, y) == b.w.Pixel(0, 0) ? ' ' : '#';
        return pixels;
    };
    const std::string before = text();
    EXPECT_NE(before.find('#'), std::string::npos);
    b.w.Down(60, 35);
    b.w.Move(60, 25);
    b.w.Up(60, 25);
    EXPECT_GT(b.macro.GetValue(), 0.5);
    b.w.Paint();
    b.w.SavePng("value-display-dragged");
    EXPECT_NE(text(), before);
}
