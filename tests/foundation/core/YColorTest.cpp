/*
 * Checks colour conversion to and from hue, saturation and value, tinting, category colours and
 * hexadecimal text. The cases give channels as red, green, blue and alpha, whereas the packed
 * number keeps alpha in its top byte. Several tests start from a colour with an unusual alpha to
 * show that an operation changes only the other channels.
 */
#include "foundation/core/YColor.h"

#include <gtest/gtest.h>

namespace
{

YColor Rgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return YColor::FromRGBA(r, g, b, a); }

TEST(YColorTest, ToHSV)
{
    struct Case
    {
        YColor color;
        uint8_t hue, saturation, value;
    };
    // Hue fills a byte, with green at 85 and blue at 170, and wraps at red: a trace of blue gives
    // 255 or 0 depending on its amount. Greys get hue and saturation 0.
    const Case cases[] = {
        {Rgb(255, 0, 0), 0, 255, 255},   {Rgb(0, 255, 0), 85, 255, 255}, {Rgb(0, 0, 255), 170, 255, 255},
        {Rgb(128, 128, 128), 0, 0, 128}, {Rgb(255, 0, 6), 255, 255, 255}, {Rgb(255, 0, 1), 0, 255, 255},
        {Rgb(0, 0, 0), 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Starting from 1 makes an output that is never written show up where 0 is expected.
        uint8_t h = 1, s = 1, v = 1;
        c.color.ToHSV(h, s, v);
        EXPECT_EQ(h, c.hue) << std::hex << c.color.Value();
        EXPECT_EQ(s, c.saturation) << std::hex << c.color.Value();
        EXPECT_EQ(v, c.value) << std::hex << c.color.Value();
    }
}

TEST(YColorTest, FromHSVKeepsAlpha)
{
    YColor c = Rgb(1, 2, 3, 0x40);
    c.FromHSV(0, 255, 255);
    EXPECT_EQ(c, Rgb(255, 0, 0, 0x40));
    c.FromHSV(0, 0, 77);
    EXPECT_EQ(c, Rgb(77, 77, 77, 0x40));
    c.FromHSV(255, 255, 255); // sextant 5: red with a touch of blue
    EXPECT_EQ(c.Red(), 255);
    EXPECT_EQ(c.Green(), 0);
    EXPECT_GT(c.Blue(), 0);
}

TEST(YColorTest, FromHSVFloat)
{
    YColor c = Rgb(0, 0, 0);
    c.FromHSVFloat(0.0f, 0.5f, 0.5f);
    // A half becomes 128 here but 127 in the grey case below, where saturation is 0; the two paths
    // round differently.
    EXPECT_EQ(c, Rgb(128, 64, 64));
    c.FromHSVFloat(0.5f, 0.0f, 0.5f);
    EXPECT_EQ(c, Rgb(127, 127, 127));
    const YColor before = c;
    // A hue of 1.0 is out of range and leaves the colour as it was.
    c.FromHSVFloat(1.0f, 0.5f, 0.5f);
    EXPECT_EQ(c, before);
}

TEST(YColorTest, Colorize)
{
    const YColor grey = Rgb(200, 200, 200, 0x33);
    const YColor tint = Rgb(0, 0, 255, 255);

    YColor unchanged = grey;
    // A tint with alpha 0 has no effect, whatever the flags say.
    unchanged.Colorize(Rgb(0, 0, 255, 0), true, true, 0);
    EXPECT_EQ(unchanged, grey);

    YColor tinted = grey;
    tinted.Colorize(tint, true, false, 0);
    // The tint supplies hue 170 and saturation 255, while the grey keeps its own brightness of
    // 200.
    YColor expected = grey;
    expected.FromHSV(170, 255, 200);
    EXPECT_EQ(tinted, expected);

    YColor stillGrey = grey;
    // With the first flag off, a colour without saturation is left alone.
    stillGrey.Colorize(tint, false, false, 0);
    EXPECT_EQ(stillGrey, grey);

    // Half-transparent tint mixes: (200 * (255 - 128) + 0 * 128) >> 8 for red.
    YColor mixed = grey;
    mixed.Colorize(Rgb(0, 0, 255, 128), true, false, 0);
    EXPECT_EQ(mixed.Red(), (200 * 127) >> 8);
    EXPECT_EQ(mixed.Alpha(), 0x33);

    // Linear brightness: min(max(200 + 255, 128), 383) - 128 = 255.
    YColor bright = grey;
    bright.Colorize(tint, true, true, 1);
    EXPECT_EQ(bright.Blue(), 255);
}

TEST(YColorTest, CategoryColors)
{
    struct Case
    {
        const char* name;
        uint32_t color;
    };
    // An empty name gets the same colour as "Harmonizer".
    const Case cases[] = {{"stomps fx", 0xFF7F5D00},   {"Long Delay Line", 0xFF727F00}, {"Harmonizer", 0xFF4F6C7F},
                          {"DYNAMICS", 0xFF7F5D00},     {"Parametric eq", 0xFF007F1B},  {"Mega FX", 0xFF7F0000},
                          {"Stereo", 0xFF007F7D},       {"", 0xFF4F6C7F}};
    for (const Case& c : cases)
        EXPECT_EQ(GetCategoryColor(YString(c.name)).Value(), c.color) << c.name;
}

TEST(YColorTest, HexTextsRoundTrip)
{
    // Alpha moves from the top byte of the number to the end of the text.
    EXPECT_EQ(ColorToHexString(YColor(0xFF7F5D00)).ToStdU16(), u"7F5D00FF");
    EXPECT_EQ(ColorToHexString(YColor(0x00000000)).ToStdU16(), u"00000000");

    struct Case
    {
        const char* text;
        YColor color;
    };
    // The length decides how alpha is read: eight characters take it from the last two, other
    // lengths give 255. Thus "#FF0000", with seven characters, gives opaque black, but "#FF00000",
    // with eight, gives alpha 0.
    const Case cases[] = {{"00ff00", Rgb(0, 255, 0)},          {"12345678", Rgb(0x12, 0x34, 0x56, 0x78)},
                          {"FF0000", Rgb(255, 0, 0)},          {"FF000080", Rgb(255, 0, 0, 0x80)},
                          {"#FF0000", Rgb(0, 0, 0)},           {"#FF00000", Rgb(0, 0, 0, 0)},
                          {"", Rgb(0, 0, 0)},                   {"zz", Rgb(0, 0, 0)}};
    for (const Case& c : cases)
        EXPECT_EQ(YString(c.text).ToHexValue(), c.color) << c.text;

    // The text has eight digits even for zero, so alpha survives the way back.
    for (uint32_t value : {0x00000000u, 0xFFFFFFFFu, 0x807F5D00u, 0x12345678u})
        EXPECT_EQ(ColorToHexString(YColor(value)).ToHexValue(), YColor(value));
}

} // namespace
