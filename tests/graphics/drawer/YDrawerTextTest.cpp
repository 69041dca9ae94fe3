#include "graphics/drawer/YDrawerToYBitmap.h"

#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YFontFace.h"
#include "graphics/text/YTextLayout.h"
#include "tests/graphics/drawer/detail/YDrawerTestPixels.h"
#include "tests/graphics/drawer/detail/YPixelReference.h"
#include "tests/graphics/text/FontTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
using namespace YDrawerTestPixels;
class YDrawerTextTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        m_font.Set(Description("Roboto", 15));
        ASSERT_NE(m_font.GetFace(), nullptr);
    }

    // The pixels of text painted with mode into pixels (width x height) under clip: every glyph
    // mask the layout places is blended pixel by pixel with the rule, glyph after glyph.
    void PaintExpected(std::vector<YColor>& pixels, int32_t width, int32_t height, const YRect& clip, int mode,
                       const YRect& rect, const char* text, uint8_t flags, YColor colour)
    {
        YPlainTextSource source(YString(text), &m_font);
        YTextLayout layout(rect, source, flags);
        YLayoutGlyph glyph;
        while (layout.NextGlyph(glyph))
        {
            if (glyph.mask == nullptr)
                continue;
            for (int32_t my = 0; my < glyph.mask->GetHeight(); ++my)
                for (int32_t mx = 0; mx < glyph.mask->GetWidth(); ++mx)
                {
                    const int32_t x = glyph.maskX + mx, y = glyph.maskY + my;
                    if (x < std::max(clip.left, 0) || x > std::min(clip.right, width - 1) || y < std::max(clip.top, 0) ||
                        y > std::min(clip.bottom, height - 1))
                        continue;
                    const int m = glyph.mask->GetMask()[mx + my * glyph.mask->GetWidth()];
                    YColor& p = pixels[size_t(x + y * width)];
                    p = YPixelReference::ToColor(YPixelReference::Blend(mode, YPixelReference::FromColor(p),
                                                                        YPixelReference::FromColor(colour),
                                                                        YPixelReference::Effective(colour.Alpha(), m)));
                }
        }
    }

    YFont m_font;
};

// Text in every mode: each glyph's coverage painted at its place through the mode's rule, glyph
// boxes one after another, clipped only by the bitmap's clip (the text runs past its rectangle).
TEST_F(YDrawerTextTest, TextPaintsItsGlyphMasksInEveryMode)
{
    const YRect rect{3, 2, 40, 30};
    const YRect clip{5, 4, 70, 22};
    const char* text = "AVAWy fi";
    for (int mode = 1; mode <= 26; ++mode)
        for (const YColor colour : {Bgra(30, 200, 250, 255), Bgra(220, 10, 90, 120), Bgra(1, 2, 3, 0)})
        {
            YBitmap target(YSize{80, 40});
            FillNoise(target, 61);
            target.SetClip(clip);
            std::vector<YColor> expected = PixelsOf(target);
            PaintExpected(expected, 80, 40, clip, mode, rect, text, TextAlignRight | TextSingleLine, colour);
            YDrawerToYBitmap drawer(&target);
            drawer.AlignedTextOut(m_font, rect, YString(text), TextAlignRight | TextSingleLine, colour, mode);
            ExpectPixels(target, expected,
                         "mode " + std::to_string(mode) + " colour alpha " + std::to_string(colour.Alpha()));
        }
}

// Copy mode writes the glyphs' coverage as the colour's alpha; a text of blanks has no glyph masks
// and changes nothing, whatever the colour.
TEST_F(YDrawerTextTest, CopyModeTextOfBlanksChangesNothing)
{
    YBitmap target(YSize{60, 30});
    FillNoise(target, 17);
    const std::vector<YColor> before = PixelsOf(target);
    YDrawerToYBitmap drawer(&target);
    drawer.AlignedTextOut(m_font, YRect{0, 0, 59, 29}, YString("   "), TextSingleLine, Bgra(255, 255, 255, 255), 12);
    ExpectPixels(target, before, "blanks in Copy mode");
}

TEST_F(YDrawerTextTest, WrappedTextStopsBelowItsRectangle)
{
    const int32_t height = m_font.GetFace()->lineHeight;
    const YRect rect{0, 0, m_font.GetTextWidth(YString("one two")) - 1, height - 1};
    YBitmap target(YSize{120, 4 * height});
    target.Fill(Bgra(0, 0, 0, 255));
    std::vector<YColor> expected = PixelsOf(target);
    PaintExpected(expected, 120, 4 * height, target.GetClipRect(), 1, rect, "one two three", 0, Bgra(255, 255, 255, 255));
    YDrawerToYBitmap drawer(&target);
    drawer.AlignedTextOut(m_font, rect, YString("one two three"), 0, Bgra(255, 255, 255, 255), 1);
    ExpectPixels(target, expected, "wrapped");
    // Only the first line was painted (it may reach below the rectangle): nothing below it.
    for (int32_t y = height; y < 4 * height; ++y)
        for (int32_t x = 0; x < 120; ++x)
            ASSERT_EQ(target.GetPixels()[x + y * 120], Bgra(0, 0, 0, 255));
}

TEST_F(YDrawerTextTest, NothingIsPaintedWithoutAModeOrAFace)
{
    YBitmap target(YSize{60, 30});
    FillNoise(target, 67);
    const std::vector<YColor> before = PixelsOf(target);
    YDrawerToYBitmap drawer(&target);
    for (const int32_t mode : {0, 27})
        drawer.AlignedTextOut(m_font, YRect{0, 0, 59, 29}, YString("Text"), 0, Bgra(9, 9, 9, 255), mode);
    YFont faceless;
    drawer.AlignedTextOut(faceless, YRect{0, 0, 59, 29}, YString("Text"), 0, Bgra(9, 9, 9, 255), 1);
    // Alpha 0 in AlphaBlend leaves every pixel.
    drawer.AlignedTextOut(m_font, YRect{0, 0, 59, 29}, YString("Text"), 0, Bgra(9, 9, 9, 0), 1);
    ExpectPixels(target, before, "no painting");
}

// Text laid out near either end of the int range reaches the bitmap only through its glyph
// masks' clip, which leaves nothing to paint in any mode.
TEST_F(YDrawerTextTest, TextAtTheEndsOfTheIntRangePaintsNothing)
{
    const YRect rects[] = {{INT32_MIN, 0, INT32_MIN + 60, 29},
                           {0, INT32_MIN, 59, INT32_MIN + 30},
                           {INT32_MIN, INT32_MIN, INT32_MIN + 60, INT32_MIN + 30},
                           {INT32_MAX - 60, 0, INT32_MAX, 29},
                           {0, INT32_MAX - 30, 59, INT32_MAX}};
    for (const YRect& rect : rects)
        for (int mode = 1; mode <= 26; ++mode)
        {
            YBitmap target(YSize{60, 30});
            FillNoise(target, 71);
            const std::vector<YColor> before = PixelsOf(target);
            YDrawerToYBitmap drawer(&target);
            drawer.AlignedTextOut(m_font, rect, YString("Wide text"), 0, Bgra(9, 9, 9, 255), mode);
            ExpectPixels(target, before,
                         "mode " + std::to_string(mode) + " at " + std::to_string(rect.left) + "," + std::to_string(rect.top));
        }
}

// The text operation as controls call it: the origin moves the rectangle, and with a shadow the
// text is first painted one pixel right and down in the inverted colour.
TEST_F(YDrawerTextTest, TextShadowAndOrigin)
{
    const YColor colour = Bgra(40, 80, 200, 200);
    YBitmap shadowed(YSize{70, 30}), reference(YSize{70, 30});
    FillNoise(shadowed, 71);
    FillNoise(reference, 71);
    YDrawerToYBitmap drawer(&shadowed);
    drawer.origin = YPoint{4, 3};
    drawer.textShadow = 128;
    YRect rect{0, 0, 50, 20};
    YDrawer::AlignedTextOut(drawer, m_font, rect, YString("Sh"), 0, colour, 1);
    EXPECT_EQ(rect, (YRect{4, 3, 54, 23}));
    YDrawerToYBitmap plain(&reference);
    const uint8_t shadowAlpha = static_cast<uint8_t>((201 * 128) >> 8);
    plain.AlignedTextOut(m_font, YRect{5, 4, 55, 24}, YString("Sh"), 0, Bgra(215, 175, 55, shadowAlpha), 1);
    plain.AlignedTextOut(m_font, YRect{4, 3, 54, 23}, YString("Sh"), 0, colour, 1);
    ExpectPixels(shadowed, PixelsOf(reference), "shadowed text");

    // A colour without alpha paints nothing and leaves the rectangle where it was.
    const std::vector<YColor> before = PixelsOf(shadowed);
    YRect untouched{0, 0, 50, 20};
    YDrawer::AlignedTextOut(drawer, m_font, untouched, YString("Sh"), 0, Bgra(1, 1, 1, 0), 1);
    EXPECT_EQ(untouched, (YRect{0, 0, 50, 20}));
    ExpectPixels(shadowed, before, "transparent colour");
}

// Text into masks: coverage adds up and saturates, quarter turns map rows to columns, and the
// rendered text is the first line, centred, turned.
TEST_F(YDrawerTextTest, MaskAdditionClipsAndSaturates)
{
    YAlphaMask source;
    source.Create(YSize{3, 2});
    const uint8_t bytes[] = {10, 200, 255, 0, 128, 100};
    std::copy(bytes, bytes + 6, source.GetMask());
    YAlphaMask target;
    target.Create(YSize{4, 3});
    target.Fill(100);
    // Origin (-1, 1): the first column stays, source row 1 lands on the top row.
    target.AddMask(YRect{0, 0, 3, 2}, source, YPoint{-1, 1}, 255);
    const uint8_t expected[] = {100, 100, 228, 200, 100, 100, 100, 100, 100, 100, 100, 100};
    EXPECT_TRUE(std::equal(expected, expected + 12, target.GetMask()));
    // Strength 127 halves: (128 x 200) >> 8 = 100; 255 + anything saturates.
    target.Fill(200);
    target.AddMask(YRect{1, 1, 3, 2}, source, YPoint{0, 0}, 127);
    EXPECT_EQ(target.GetMask()[5], 205);
    EXPECT_EQ(target.GetMask()[6], 255);
    EXPECT_EQ(target.GetMask()[7], 255);
}

TEST_F(YDrawerTextTest, QuarterTurnsOfMasks)
{
    YAlphaMask mask;
    mask.Create(YSize{3, 2});
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6}; // rows (1 2 3) and (4 5 6)
    std::copy(bytes, bytes + 6, mask.GetMask());
    YAlphaMask left, right, back;
    mask.RotateLeftInto(left);
    ASSERT_EQ(left.GetWidth(), 2);
    ASSERT_EQ(left.GetHeight(), 3);
    const uint8_t leftBytes[] = {3, 6, 2, 5, 1, 4};
    EXPECT_TRUE(std::equal(leftBytes, leftBytes + 6, left.GetMask()));
    EXPECT_EQ(left.GetClipRect(), (YRect{0, 0, 1, 2}));
    mask.RotateRightInto(right);
    const uint8_t rightBytes[] = {4, 1, 5, 2, 6, 3};
    EXPECT_TRUE(std::equal(rightBytes, rightBytes + 6, right.GetMask()));
    left.RotateRightInto(back);
    EXPECT_TRUE(std::equal(bytes, bytes + 6, back.GetMask()));
}

TEST_F(YDrawerTextTest, TextRenderedIntoATurnedMask)
{
    for (const char* text : {"Label", "Two\nlines"})
        for (const bool counterClockwise : {true, false})
        {
            const YSize size = YTextLayout::Measure(m_font, YString(text));
            // The upright text: the first line's glyphs added, centred in the measured size.
            std::vector<int> upright(size_t(size.width * size.height), 0);
            YPlainTextSource source{YString(text), &m_font};
            YTextLayout layout(YRect{0, 0, size.width - 1, size.height - 1}, source, 0x19);
            YLayoutGlyph glyph;
            while (layout.NextGlyph(glyph))
                if (glyph.mask != nullptr)
                    for (int32_t my = 0; my < glyph.mask->GetHeight(); ++my)
                        for (int32_t mx = 0; mx < glyph.mask->GetWidth(); ++mx)
                        {
                            const int32_t x = glyph.maskX + mx, y = glyph.maskY + my;
                            if (x >= 0 && y >= 0 && x < size.width && y < size.height)
                            {
                                int& d = upright[size_t(x + y * size.width)];
                                d = std::min(d + (256 * glyph.mask->GetMask()[mx + my * glyph.mask->GetWidth()]) / 256, 255);
                            }
                        }
            YAlphaMask result;
            m_font.RenderTextToAlphaMask(YString(text), result, counterClockwise);
            ASSERT_EQ(result.GetWidth(), size.height) << text;
            ASSERT_EQ(result.GetHeight(), size.width) << text;
            int failures = 0;
            for (int32_t i = 0; i < size.height; ++i)
                for (int32_t j = 0; j < size.width; ++j)
                {
                    const int32_t column = counterClockwise ? i : size.height - 1 - i;
                    const int32_t row = counterClockwise ? size.width - 1 - j : j;
                    if (result.GetMask()[column + row * size.height] != upright[size_t(j + i * size.width)])
                        ++failures;
                }
            EXPECT_EQ(failures, 0) << text << (counterClockwise ? " counter-clockwise" : " clockwise");
        }
    YAlphaMask empty;
    m_font.RenderTextToAlphaMask(YString(""), empty, true);
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetHeight(), 0);
}
} // namespace
