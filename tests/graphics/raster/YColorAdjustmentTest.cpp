/*
 * Checks how a colour adjustment record is saved, loaded, turned into a key and applied to
 * bitmaps. Store works in both directions: the flags in its context select saving to or loading
 * from the XML node. The raster operations are then run on tiny bitmaps and compared with values
 * worked out by hand or through ToHSV and FromHSV. The last test runs whole records through
 * ApplyColorAdjustment, which builds on the same operations. Those operations change the bitmap in
 * place, so a test starts from a fresh pixel wherever an earlier call has altered it.
 */
#include "graphics/raster/YColorAdjustment.h"

#include "graphics/raster/YBitmap.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Narrows character by character, which is enough for the ASCII digits and names compared here;
// other characters would be cut to one byte.
std::string Text(const YString& text)
{
    std::string result;
    for (int32_t i = 0; i < text.Length(); ++i)
        result += static_cast<char>(text[i]);
    return result;
}

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

// A one-pixel bitmap of the colour.
YBitmap Pixel(YColor c)
{
    YBitmap bitmap(YSize{1, 1});
    bitmap.GetPixels()[0] = c;
    return bitmap;
}

TEST(ColorAdjustmentTest, StoreWritesOnlyWhatDiffersAndLoadsDefaults)
{
    // Loading a node without any key gives all defaults.
    YXMLNode empty;
    YColorAdjustment loaded;
    // Values other than the defaults go in first, so the checks fail if loading skips absent
    // attributes instead of resetting their fields.
    loaded.m_enable = true;
    loaded.m_contrast = 3;
    loaded.m_colour = YColor(0x12345678u);
    loaded.Store(YStoreContext{0, &empty});
    EXPECT_FALSE(loaded.m_enable);
    EXPECT_EQ(loaded.m_contrast, 1.0);
    EXPECT_EQ(loaded.m_colour, YColor::FromRGBA(128, 0, 0, 255));

    // The default record writes nothing.
    YXMLNode node;
    YColorAdjustment defaults;
    defaults.Store(YStoreContext{YStoreContext::kSave, &node});
    EXPECT_EQ(node.GetAttributeCount(), 0);

    YColorAdjustment record;
    record.m_enable = true;
    record.m_colour = YColor::FromRGBA(0x11, 0x22, 0x33, 0x44);
    record.m_contrast = 1.5;
    record.m_hue = 0.25;
    record.m_colorizeBrightness = true;
    record.m_algorithm = YColorAdjustment::kBrightnessOnlySaturate;
    // The node is still empty after the default record, so the count of 6 below is exactly the six
    // fields changed above.
    record.Store(YStoreContext{YStoreContext::kSave, &node});
    EXPECT_EQ(node.GetAttributeCount(), 6);
    // HasAttribute also selects the attribute that the argument-less GetAttribute then reads, so
    // the two calls must stay paired in this order.
    ASSERT_TRUE(node.HasAttribute(Key("Colorize")));
    EXPECT_EQ(Text(node.GetAttribute().GetString()), "11223344");
    ASSERT_TRUE(node.HasAttribute(Key("ColorizeAlgorithm")));
    EXPECT_EQ(Text(node.GetAttribute().GetString()), "Brightness only saturate");
    EXPECT_FALSE(node.HasAttribute(Key("AdjustBrightness")));
    EXPECT_FALSE(node.HasAttribute(Key("ColorizeSaturation")));

    YColorAdjustment back;
    back.Store(YStoreContext{0, &node});
    EXPECT_TRUE(back.m_enable);
    EXPECT_EQ(back.m_colour, record.m_colour);
    EXPECT_EQ(back.m_contrast, 1.5);
    EXPECT_EQ(back.m_hue, 0.25);
    EXPECT_TRUE(back.m_colorizeBrightness);
    EXPECT_FALSE(back.m_colorizeSaturation);
    EXPECT_EQ(back.m_algorithm, 2);
}

TEST(ColorAdjustmentTest, ColourTextsAndAlgorithmNames)
{
    // Eight digits are read as red, green, blue, alpha. With fewer digits alpha becomes 255 and
    // the text fills from the right: "FF" counts as 0000FF, which is pure blue.
    const struct
    {
        const char* colour;
        YColor expected;
    } colours[] = {
        {"11223344", YColor::FromRGBA(0x11, 0x22, 0x33, 0x44)},
        {"aabbcc", YColor::FromRGBA(0xAA, 0xBB, 0xCC, 255)},
        {"FF", YColor::FromRGBA(0, 0, 0xFF, 255)},
    };
    for (const auto& c : colours)
    {
        YXMLNode node;
        node.SetAttribute(Key("Colorize"), YVariant(YString(c.colour)));
        YColorAdjustment record;
        record.Store(YStoreContext{0, &node});
        EXPECT_EQ(record.m_colour, c.expected) << c.colour;
    }
    // Names match without regard to case, and an unknown name such as "Sepia" falls back to
    // algorithm 0.
    const struct
    {
        const char* name;
        int32_t algorithm;
    } names[] = {{"bRIGHTNESS ONLY SATURATE", 2}, {"linear brightness", 1}, {"Full brightness", 0}, {"Sepia", 0}};
    for (const auto& n : names)
    {
        YXMLNode node;
        node.SetAttribute(Key("ColorizeAlgorithm"), YVariant(YString(n.name)));
        YColorAdjustment record;
        // Starting from 1 shows that the two rows expecting 0 really assign it rather than leave
        // the field alone.
        record.m_algorithm = 1;
        record.Store(YStoreContext{0, &node});
        EXPECT_EQ(record.m_algorithm, n.algorithm) << n.name;
    }
}

TEST(ColorAdjustmentTest, Keys)
{
    YColorAdjustment record;
    EXPECT_EQ(Text(record.GetKey()), "800000FF");
    record.m_contrast = 1.5;
    EXPECT_EQ(Text(record.GetKey()), "800000FF"); // not enabled
    record.m_enable = true;
    // After the colour come four numbers with four decimals and no separators: 0.0000, 1.5000,
    // 0.0000, 0.0000. The contrast is the second.
    EXPECT_EQ(Text(record.GetKey()), "800000FF0.00001.50000.00000.0000");
    record.m_colorizeBrightness = true;
    record.m_algorithm = 1;
    // A set colourise flag adds three more digits, here 011, where the 0 matches the unset
    // saturation flag.
    EXPECT_EQ(Text(record.GetKey()), "800000FF0.00001.50000.00000.0000011");
    record.m_contrast = 1.0;
    // With contrast back at 1 all four numbers are neutral and drop out, while the colourise
    // digits stay.
    EXPECT_EQ(Text(record.GetKey()), "800000FF011");
}

TEST(ColorAdjustmentTest, ContrastAndBrightness)
{
    YBitmap bitmap = Pixel(YColor::FromRGBA(200, 100, 127, 9));
    // Clearing the mark first proves that the call sets it, even when neutral arguments leave the
    // pixel as it was.
    bitmap.SetFlag(YRaster::kChanged, false);
    bitmap.AdjustContrastBrightness(1, 0);
    EXPECT_TRUE(bitmap.GetFlags() & YRaster::kChanged);
    EXPECT_EQ(bitmap.GetPixels()[0], YColor::FromRGBA(200, 100, 127, 9));
    // 2 x 73 + 127 = 273 -> 255; 2 x -27 = -54 -> 73.
    bitmap.AdjustContrastBrightness(2, 0);
    // Contrast scales the distance from 127, so blue at 127 stays put, and alpha is not touched.
    EXPECT_EQ(bitmap.GetPixels()[0], YColor::FromRGBA(255, 73, 127, 9));
    // round(0.5 x 255) = round(127.5) = 128 (ties to even).
    bitmap = Pixel(YColor::FromRGBA(0, 100, 127, 9));
    bitmap.AdjustContrastBrightness(1, 0.5);
    EXPECT_EQ(bitmap.GetPixels()[0], YColor::FromRGBA(128, 228, 255, 9));
    // The division truncates toward zero: 254 x (0 - 127) / 255 = -126.5 -> -126.
    bitmap = Pixel(YColor::FromRGBA(0, 0, 0, 255));
    bitmap.AdjustContrastBrightness(254.0 / 255.0, 0);
    // 127 - 126 = 1; rounding the quotient down to -127 would give 0 instead.
    EXPECT_EQ(bitmap.GetPixels()[0].Red(), 1);
}

TEST(ColorAdjustmentTest, HueSaturationValue)
{
    // Saturation -1 leaves s / 256 truncated: grey.
    YBitmap bitmap = Pixel(YColor::FromRGBA(200, 40, 90, 77));
    bitmap.AdjustHSV(0, -1, 0);
    const YColor grey = bitmap.GetPixels()[0];
    EXPECT_EQ(grey.Red(), grey.Green());
    EXPECT_EQ(grey.Red(), grey.Blue());
    // The value of a colour is its largest channel, so the grey settles at red's 200.
    EXPECT_EQ(grey.Red(), 200);
    EXPECT_EQ(grey.Alpha(), 77);

    // A hue shift through the colour's own HSV: computed here from ToHSV and FromHSV.
    const YColor source = YColor::FromRGBA(200, 40, 90, 77);
    uint8_t h = 0, s = 0, v = 0;
    source.ToHSV(h, s, v);
    YColor expected = source;
    // A shift of 0.25 is 0.25 x 256 = 64 hue steps. The cast lets the hue wrap around modulo 256,
    // whereas the value is capped at 255.
    expected.FromHSV(uint8_t(h + 64), s, uint8_t(std::min(255, v + 26)));
    bitmap = Pixel(source);
    bitmap.AdjustHSV(0.25, 0, 0.1);
    EXPECT_EQ(bitmap.GetPixels()[0], expected);

    expected = source;
    // The factor applies before the offset and its product is truncated: s = 101 gives 10 + 50 =
    // 60.
    expected.FromHSV(h, uint8_t(std::min(255, 10 + int(s * 0.5f))), v);
    bitmap = Pixel(source);
    bitmap.AdjustSaturation(10, 0.5f);
    EXPECT_EQ(bitmap.GetPixels()[0], expected);
}

TEST(ColorAdjustmentTest, Inversions)
{
    YBitmap bitmap(YSize{3, 1});
    bitmap.GetPixels()[0] = YColor::FromRGBA(0, 0, 0, 10);
    bitmap.GetPixels()[1] = YColor::FromRGBA(255, 255, 255, 20);
    bitmap.GetPixels()[2] = YColor::FromRGBA(200, 100, 50, 30);
    YBitmap copy(bitmap);
    copy.Invert();
    EXPECT_EQ(copy.GetPixels()[2], YColor::FromRGBA(55, 155, 205, 30));
    copy.Invert();
    // Three pixels of four bytes make 12. Inverting twice restores them because 255 - (255 - x) =
    // x.
    EXPECT_EQ(std::memcmp(copy.GetPixels(), bitmap.GetPixels(), 12), 0);

    // Channels are scaled by (255 - m) / m, with m the largest one. Black has m = 0 and no such
    // ratio, so it is a case of its own and turns white.
    bitmap.InvertBrightness();
    EXPECT_EQ(bitmap.GetPixels()[0], YColor::FromRGBA(255, 255, 255, 10));
    EXPECT_EQ(bitmap.GetPixels()[1], YColor::FromRGBA(0, 0, 0, 20));
    // m = 200: 200 x 55 / 200 = 55, 100 x 55 / 200 = 27, 50 x 55 / 200 = 13.
    EXPECT_EQ(bitmap.GetPixels()[2], YColor::FromRGBA(55, 27, 13, 30));

    // The palette form changes its entries, not its indices.
    YBitmap palette;
    palette.SetSizePalette(YSize{2, 1});
    for (int i = 0; i < 256; ++i)
        palette.GetPalette()[i] = YColor::FromRGBA(uint8_t(i), 0, 0, 255);
    palette.GetIndices()[0] = 3;
    palette.GetIndices()[1] = 250;
    palette.Invert();
    EXPECT_EQ(palette.GetPalette()[3], YColor::FromRGBA(252, 255, 255, 255));
    EXPECT_EQ(palette.GetIndices()[1], 250);
}

TEST(ColorAdjustmentTest, ApplyingARecord)
{
    const YColor source = YColor::FromRGBA(200, 100, 50, 99);
    // Not enabled: nothing changes, not even the mark.
    YColorAdjustment record;
    record.m_contrast = 2;
    YBitmap bitmap = Pixel(source);
    bitmap.SetFlag(YRaster::kChanged, false);
    bitmap.ApplyColorAdjustment(record);
    EXPECT_EQ(bitmap.GetPixels()[0], source);
    EXPECT_FALSE(bitmap.GetFlags() & YRaster::kChanged);

    // Enabled with a transparent colour and neutral numbers: nothing either.
    record = YColorAdjustment();
    record.m_enable = true;
    // Alpha 0 is what turns colourising off; the default colour has alpha 255 and would tint the
    // pixel.
    record.m_colour = YColor::FromRGBA(0, 255, 0, 0);
    bitmap.ApplyColorAdjustment(record);
    EXPECT_EQ(bitmap.GetPixels()[0], source);
    EXPECT_FALSE(bitmap.GetFlags() & YRaster::kChanged);

    // With contrast 1.5 only the contrast step changes the pixels.
    record.m_contrast = 1.5;
    YBitmap contrastOnly = Pixel(source);
    contrastOnly.AdjustContrastBrightness(1.5, 0);
    // The bitmap can be reused because both calls before this one left it at the source colour.
    bitmap.ApplyColorAdjustment(record);
    EXPECT_EQ(bitmap.GetPixels()[0], contrastOnly.GetPixels()[0]);
    EXPECT_TRUE(bitmap.GetFlags() & YRaster::kChanged);

    // Colourising with neither flag: the colour's hue with the pixel's own saturation and value,
    // mixed by the colour's alpha 128.
    record = YColorAdjustment();
    record.m_enable = true;
    record.m_colour = YColor::FromRGBA(0, 0, 255, 128);
    uint8_t hue = 0, s = 0, v = 0, ph = 0, ps = 0, pv = 0;
    record.m_colour.ToHSV(hue, s, v);
    source.ToHSV(ph, ps, pv);
    // Copying the source first keeps its alpha, since FromHSV is given only hue, saturation and
    // value.
    YColor target = source;
    target.FromHSV(hue, ps, pv);
    // The weights 127 and 128 add up to 255 but the shift divides by 256, so equal inputs lose a
    // little: 200 and 200 give 51000 >> 8 = 199.
    const auto mix = [](uint32_t p, uint32_t n) { return uint8_t((p * 127 + n * 128) >> 8); };
    const YColor expected = YColor::FromRGBA(mix(source.Red(), target.Red()), mix(source.Green(), target.Green()),
                                             mix(source.Blue(), target.Blue()), source.Alpha());
    bitmap = Pixel(source);
    bitmap.ApplyColorAdjustment(record);
    EXPECT_EQ(bitmap.GetPixels()[0], expected);

    // With the colour's saturation: its hue and saturation at the pixel's largest channel, fully.
    record.m_colour = YColor::FromRGBA(0, 0, 255, 255);
    record.m_colorizeSaturation = true;
    record.m_colour.ToHSV(hue, s, v);
    target = source;
    target.FromHSV(hue, s, 200);
    bitmap = Pixel(source);
    bitmap.ApplyColorAdjustment(record);
    // Full alpha must give the target exactly; the mix above with weights 0 and 255 would turn 200
    // into 199.
    EXPECT_EQ(bitmap.GetPixels()[0], target);

    // With the brightness flag the colour's own colourise rule runs.
    record.m_colorizeBrightness = true;
    record.m_algorithm = 1;
    YColor colourised = source;
    // The saturation flag is still set from the step before, hence true for both flags.
    colourised.Colorize(record.m_colour, true, true, 1);
    bitmap = Pixel(source);
    bitmap.ApplyColorAdjustment(record);
    EXPECT_EQ(bitmap.GetPixels()[0], colourised);
}
} // namespace
