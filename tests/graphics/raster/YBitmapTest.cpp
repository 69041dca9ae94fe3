/*
 * Checks bitmaps that keep their pixels or palette indices in their own memory: sizing, copying,
 * clipping, drawing, turning and failed allocation. Rectangles include their right and bottom
 * edges, so a 3 by 2 bitmap clips to (0, 0, 2, 1). Pixels are read back row by row through the raw
 * pointer, at index y * width + x. Several tests clear the changed flag before a call, so that the
 * flag afterwards shows what that call did.
 */
#include "graphics/raster/YBitmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

namespace
{
TEST(BitmapTest, EmptyBitmap)
{
    const YBitmap bitmap;
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(bitmap.GetHeight(), 0);
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
    // With inclusive edges an empty clip has to end before it starts: right and bottom are -1,
    // since (0, 0, 0, 0) would still hold one pixel.
    EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, -1, -1}));
    EXPECT_EQ(bitmap.GetFlags(), YRaster::kScaleWithGui);
    EXPECT_EQ(bitmap.GetDensity(), 1);
    EXPECT_FALSE(bitmap.IsPaletteMode());
}

TEST(BitmapTest, SetSizeFillsWhiteAndSetsChanged)
{
    YBitmap bitmap(YSize{3, 2});
    EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, 2, 1}));
    EXPECT_EQ(bitmap.GetFlags(), YRaster::kScaleWithGui | YRaster::kChanged);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bitmap.GetPixels()[i].Value(), 0xFFFFFFFFu);

    bitmap.GetPixels()[0] = YColor(0x11223344u);
    bitmap.SetFlag(YRaster::kChanged, false);
    // Asking for the size the bitmap already has keeps the pixels, yet it raises the changed flag
    // again.
    bitmap.SetSize(YSize{3, 2});
    EXPECT_EQ(bitmap.GetPixels()[0].Value(), 0x11223344u);
    EXPECT_NE(bitmap.GetFlags() & YRaster::kChanged, 0);

    bitmap.SetDensity(2);
    // One zero side is enough to empty the bitmap: the height reads 0 as well, not 5, and the
    // memory is released. The density set before survives.
    bitmap.SetSize(YSize{0, 5});
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(bitmap.GetHeight(), 0);
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
    EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, -1, -1}));
    EXPECT_EQ(bitmap.GetDensity(), 2);
}

TEST(BitmapTest, PaletteForm)
{
    YBitmap bitmap;
    bitmap.SetSizePalette(YSize{4, 3});
    ASSERT_TRUE(bitmap.IsPaletteMode());
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
    ASSERT_NE(bitmap.GetPalette(), nullptr);
    ASSERT_NE(bitmap.GetIndices(), nullptr);
    // The indices follow the palette at a fixed distance: 256 colours of 4 bytes make 1024, then a
    // gap of one pointer's size.
    EXPECT_EQ(bitmap.GetIndices(), reinterpret_cast<uint8_t*>(bitmap.GetPalette()) + 1024 + sizeof(void*));
    // The size is unchanged here, but the form is not, so equal dimensions alone must not keep the
    // old memory.
    bitmap.SetSize(YSize{4, 3});
    EXPECT_FALSE(bitmap.IsPaletteMode());
    EXPECT_EQ(bitmap.GetIndices(), nullptr);
}
} // namespace

namespace
{
// Gives each pixel its own row-major index in the low bits under an opaque alpha, so a test can
// tell from a value where the pixel came from. In a 4 wide bitmap 0xFF000009 is column 1 of row 2.
YBitmap Numbered(YSize size)
{
    YBitmap bitmap(size);
    for (int32_t i = 0; i < size.width * size.height; ++i)
        bitmap.GetPixels()[i] = YColor(0xFF000000u | static_cast<uint32_t>(i));
    return bitmap;
}

TEST(BitmapTest, CopiesTakeSizeAndPixelsButNotFlagsOrDensity)
{
    YBitmap source = Numbered(YSize{3, 2});
    source.SetDensity(2);
    source.SetFlag(YRaster::kScaleWithGui, false);
    source.SetFlag(YRaster::kTextureOption, true);
    // The source is clipped to a single pixel to show that a copy still takes all the pixels and
    // starts with a clip over its whole area.
    source.SetClip(YRect{1, 0, 1, 0});
    const YBitmap copy(source);
    EXPECT_EQ(copy.GetDensity(), 1);
    EXPECT_EQ(copy.GetFlags(), YRaster::kChanged | YRaster::kScaleWithGui);
    EXPECT_EQ(copy.GetClipRect(), (YRect{0, 0, 2, 1}));
    EXPECT_EQ(copy.GetPixels()[5].Value(), 0xFF000005u);

    YBitmap target;
    target.SetDensity(2);
    // Assigning replaces size and pixels but leaves the target's own density at 2, whereas the
    // copy constructed above starts at 1.
    target.Assign(source);
    EXPECT_EQ(target.GetDensity(), 2);
    EXPECT_EQ(target.GetPixels()[4].Value(), 0xFF000004u);
    // Assigning a bitmap to itself must not drop the memory it is about to read.
    target.Assign(target);
    EXPECT_EQ(target.GetPixels()[4].Value(), 0xFF000004u);

    // A palette copy owns its own index data, which outlives the source.
    auto palette = std::make_unique<YBitmap>();
    palette->SetSizePalette(YSize{2, 2});
    // Entry i carries i in its low byte and i & 15 in its top four bits. Index 3 of the bitmap is
    // 3 * 17 = 51, whose entry is 0x30000000 + 0x33, the value expected after expanding.
    for (int i = 0; i < 256; ++i)
        palette->GetPalette()[i] = YColor(0x10000000u * (i & 15) + static_cast<uint32_t>(i));
    for (int i = 0; i < 4; ++i)
        palette->GetIndices()[i] = static_cast<uint8_t>(i * 17);
    YBitmap paletteCopy(*palette);
    palette.reset();
    ASSERT_TRUE(paletteCopy.IsPaletteMode());
    EXPECT_EQ(paletteCopy.GetIndices(), reinterpret_cast<uint8_t*>(paletteCopy.GetPalette()) + 1024 + sizeof(void*));
    EXPECT_EQ(paletteCopy.GetIndices()[3], 51);
    paletteCopy.ExpandPalette();
    EXPECT_FALSE(paletteCopy.IsPaletteMode());
    EXPECT_EQ(paletteCopy.GetPixels()[3].Value(), 0x30000033u);
}

TEST(BitmapTest, ClipRectWritesBackEverySide)
{
    YBitmap bitmap(YSize{100, 100});
    // The rectangle lies wholly left of the bitmap. Its left edge is moved to 0 while the right
    // stays at -10, so it comes back empty, and true reports that nothing is left.
    YRect r{-20, 5, -10, 8};
    EXPECT_TRUE(bitmap.ClipRect(r));
    EXPECT_EQ(r, (YRect{0, 5, -10, 8}));
    YRect inside{10, 20, 30, 40};
    EXPECT_FALSE(bitmap.ClipRect(inside));
    EXPECT_EQ(inside, (YRect{10, 20, 30, 40}));
}

TEST(BitmapTest, ClipBltRectsClipsAgainstTargetAndSource)
{
    const YBitmap target(YSize{100, 100});
    const YBitmap source(YSize{8, 8});
    struct Case
    {
        YRect dest;
        YPoint origin;
        bool empty;
        YRect clippedDest;
        YPoint clippedOrigin;
    };
    // Clipping moves the destination edge and the source origin together. In the first row the
    // origin -3 is raised to 0, so the left edge goes from 10 to 13; the 8 source rows then end
    // the rectangle at 10 + 7 = 17. In the third row the left edge -4 is raised to 0 and the
    // origin goes to 4, which leaves 4 source columns, 0 to 3.
    const Case cases[] = {
        {{10, 10, 19, 19}, {-3, 0}, false, {13, 10, 19, 17}, {0, 0}},
        {{5, 5, 4, 9}, {2, 3}, true, {5, 5, 4, 9}, {2, 3}},
        {{-4, -2, 10, 10}, {0, 0}, false, {0, 0, 3, 5}, {4, 2}},
        {{95, 0, 120, 3}, {1, 1}, false, {95, 0, 99, 3}, {1, 1}},
        {{0, 0, 10, 10}, {8, 0}, true, {0, 0, -1, 7}, {8, 0}},
        {{0, 0, 10, 10}, {INT32_MAX - 2, 0}, true, {0, 0, 0, 7}, {INT32_MAX - 2, 0}},
        // Edges and origins at the ends of the int range clip to nothing instead of wrapping
        // round: a left edge at INT32_MIN moves the origin 2^31 columns on, past the source.
        {{INT32_MIN, 0, 5, 5}, {0, 0}, true, {}, {}},
        {{0, INT32_MIN, 5, 5}, {0, 0}, true, {}, {}},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0}, true, {}, {}},
        {{0, 0, 5, 5}, {INT32_MIN, 0}, true, {}, {}},
        {{0, 0, 5, 5}, {0, INT32_MIN}, true, {}, {}},
        // Both 2^31 columns left: the source's column 0 lands on the clip's.
        {{INT32_MIN, 0, 5, 5}, {INT32_MIN, 0}, false, {0, 0, 5, 5}, {0, 0}},
        // The origin's overhang moves the left edge past INT32_MAX: nothing, and stored empty.
        {{INT32_MAX - 3, 0, INT32_MAX, 5}, {INT32_MIN, 0}, true, {}, {}},
        // A left edge 2^31 - 3 columns left of the clip with the origin 2^31 - 6 columns left of
        // the source: source column 3 lands on the clip's left edge.
        {{INT32_MIN + 3, 0, 99, 0}, {-(INT32_MAX - 5), 0}, false, {0, 0, 4, 0}, {3, 0}},
        {{-2, -2, INT32_MAX, INT32_MAX}, {INT32_MAX - 10, 0}, true, {}, {}},
    };
    for (const Case& c : cases)
    {
        YRect dest = c.dest;
        YPoint origin = c.origin;
        EXPECT_EQ(target.ClipBltRects(dest, source, origin), c.empty)
            << c.dest.left << "," << c.dest.top << "," << c.dest.right << "," << c.dest.bottom;
        // Exact values are compared where something is left to copy, and where the destination was
        // empty on entry, which must come back untouched. For the other rows only emptiness
        // counts, so their expected rectangle and origin are not read.
        if (!c.empty || c.dest.IsEmpty())
        {
            EXPECT_EQ(dest, c.clippedDest);
            EXPECT_EQ(origin, c.clippedOrigin);
        }
        else
            EXPECT_TRUE(dest.IsEmpty()) << "an empty result is stored empty";
    }
}

TEST(BitmapTest, SetClipAndRectangleOperations)
{
    YBitmap bitmap(YSize{100, 50});
    bitmap.SetClip(YRect{-5, -5, 500, 500});
    EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, 99, 49}));

    // Left is greater than right, so this clip is empty. Filling through it writes nothing and
    // must leave the changed flag down.
    bitmap.SetClip(YRect{60, 0, 40, 10});
    bitmap.SetFlag(YRaster::kChanged, false);
    YRect all{0, 0, 99, 49};
    bitmap.FillRect(all, YColor(0x12345678u));
    EXPECT_EQ(bitmap.GetFlags() & YRaster::kChanged, 0);
    EXPECT_EQ(bitmap.GetPixels()[0].Value(), 0xFFFFFFFFu);

    bitmap.SetClip(YRect{2, 1, 3, 2});
    YRect r{0, 0, 99, 49};
    bitmap.FillRect(r, YColor(0x12345678u));
    EXPECT_EQ(r, (YRect{2, 1, 3, 2}));
    EXPECT_NE(bitmap.GetFlags() & YRaster::kChanged, 0);
    // Counting over the whole bitmap also catches writes outside the 2 by 2 clip.
    int filled = 0;
    for (int32_t i = 0; i < 100 * 50; ++i)
        filled += bitmap.GetPixels()[i].Value() == 0x12345678u;
    EXPECT_EQ(filled, 4);
    EXPECT_EQ(bitmap.GetPixels()[100 + 2].Value(), 0x12345678u);

    const YBitmap source = Numbered(YSize{4, 4});
    bitmap.SetClip(YRect{0, 0, 99, 49});
    YRect dest{10, 10, 20, 20};
    // From origin (1, 2) a 4 by 4 source has 3 columns and 2 rows left, which cuts the destination
    // to (10, 10, 12, 11). Its first pixel is source index 2 * 4 + 1 = 9 and its last is 15.
    bitmap.CopyRect(dest, source, YPoint{1, 2});
    EXPECT_EQ(dest, (YRect{10, 10, 12, 11}));
    EXPECT_EQ(bitmap.GetPixels()[10 * 100 + 10].Value(), 0xFF000009u);
    EXPECT_EQ(bitmap.GetPixels()[11 * 100 + 12].Value(), 0xFF00000Fu);
    EXPECT_EQ(bitmap.GetPixels()[12 * 100 + 10].Value(), 0xFFFFFFFFu);
}

TEST(BitmapTest, FillAndSetAlphaInBothForms)
{
    YBitmap bitmap(YSize{2, 2});
    // Fill and SetAlpha ignore the clip: it holds one pixel here, yet pixel 3 changes in both
    // calls.
    bitmap.SetClip(YRect{0, 0, 0, 0});
    bitmap.Fill(YColor(0x80112233u));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bitmap.GetPixels()[i].Value(), 0x80112233u);
    bitmap.SetAlpha(7);
    EXPECT_EQ(bitmap.GetPixels()[3].Value(), 0x07112233u);

    YBitmap palette;
    palette.SetSizePalette(YSize{2, 1});
    palette.GetIndices()[0] = 3;
    palette.GetIndices()[1] = 200;
    // In palette form a fill recolours the palette entries and leaves the indices alone, so pixels
    // with indices 3 and 200 expand to the same colour.
    palette.Fill(YColor(0xFF0000FFu));
    EXPECT_EQ(palette.GetIndices()[1], 200);
    palette.SetAlpha(0x40);
    palette.ExpandPalette();
    EXPECT_EQ(palette.GetPixels()[0].Value(), 0x400000FFu);
    EXPECT_EQ(palette.GetPixels()[1].Value(), 0x400000FFu);
}

TEST(BitmapTest, VLineOverlaysByAlpha)
{
    YBitmap bitmap(YSize{2, 4});
    bitmap.GetPixels()[0] = YColor(0x00000000u);
    bitmap.GetPixels()[2] = YColor::FromRGBA(200, 100, 0, 255);
    bitmap.SetClip(YRect{0, 0, 1, 2});
    bitmap.SetFlag(YRaster::kChanged, false);
    const YColor c = YColor::FromRGBA(0, 200, 100, 128);
    // The ends are given in reverse order, and the clip cuts the line to rows 0 to 2.
    bitmap.VLine(0, 3, 0, c);
    // This gives 32895 >> 8 = 128. The fully transparent pixel takes the line's colour unmixed
    // with this alpha. The opaque one is blended with weights 127 and 128 to (99, 149, 50) and
    // stays opaque.
    const uint32_t a = (128 * 255 + 255) >> 8;
    EXPECT_EQ(bitmap.GetPixels()[0].Value(), YColor::FromRGBA(0, 200, 100, static_cast<uint8_t>(a)).Value());
    const auto mix = [a](uint32_t d, uint32_t s) { return static_cast<uint8_t>((d * (255 - a) + s * a) >> 8); };
    EXPECT_EQ(bitmap.GetPixels()[2].Value(), YColor::FromRGBA(mix(200, 0), mix(100, 200), mix(0, 100), 255).Value());
    EXPECT_EQ(bitmap.GetPixels()[6].Value(), 0xFFFFFFFFu); // row 3 lies outside the clip
    // Unlike FillRect, VLine does not raise the changed flag.
    EXPECT_EQ(bitmap.GetFlags() & YRaster::kChanged, 0);
    bitmap.VLine(5, 0, 3, c);
    EXPECT_EQ(bitmap.GetPixels()[1].Value(), 0xFFFFFFFFu);
}

TEST(BitmapTest, FlipAndRotate)
{
    YBitmap bitmap = Numbered(YSize{3, 3});
    // Rows swap places while columns stay, so with an odd height the middle row, and index 4 in
    // it, does not move.
    bitmap.FlipVertical();
    EXPECT_EQ(bitmap.GetPixels()[0].Value(), 0xFF000006u);
    EXPECT_EQ(bitmap.GetPixels()[4].Value(), 0xFF000004u);
    EXPECT_EQ(bitmap.GetPixels()[8].Value(), 0xFF000002u);

    YBitmap wide = Numbered(YSize{3, 2});
    wide.Rotate90();
    ASSERT_EQ(wide.GetWidth(), 2);
    ASSERT_EQ(wide.GetHeight(), 3);
    EXPECT_EQ(wide.GetClipRect(), (YRect{0, 0, 1, 2}));
    // Pixel (x', y') is the old (y', height - 1 - x'): the old top-left ends at the new top-right.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(wide.GetPixels()[y * 2 + x].Value(), 0xFF000000u | static_cast<uint32_t>((1 - x) * 3 + y));
    EXPECT_EQ(wide.GetPixels()[1].Value(), 0xFF000000u);

    YBitmap palette;
    palette.SetSizePalette(YSize{1, 2});
    palette.GetIndices()[0] = 1;
    palette.GetIndices()[1] = 2;
    palette.GetPalette()[1] = YColor(0x11111111u);
    palette.GetPalette()[2] = YColor(0x22222222u);
    palette.FlipVertical();
    EXPECT_EQ(palette.GetIndices()[0], 2);
    // After the flip the column reads 2, 1 from the top. Turning puts the lower pixel on the left,
    // and the result holds colours instead of indices.
    palette.Rotate90();
    EXPECT_FALSE(palette.IsPaletteMode());
    EXPECT_EQ(palette.GetWidth(), 2);
    EXPECT_EQ(palette.GetPixels()[0].Value(), 0x11111111u);
    EXPECT_EQ(palette.GetPixels()[1].Value(), 0x22222222u);
}

TEST(BitmapTest, OversizedRequestFailsEmpty)
{
    YBitmap bitmap(YSize{2, 2});
    // 65536 * 65536 is 2^32, which would wrap to 0 in 32 bits; the request has to throw instead of
    // getting a tiny block. The former 2 by 2 pixels are gone afterwards.
    EXPECT_THROW(bitmap.SetSize(YSize{65536, 65536}), std::bad_alloc);
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
    // 65536 * 32768 is 2^31, one more than a signed 32-bit count can hold, even at one byte per
    // index.
    EXPECT_THROW(bitmap.SetSizePalette(YSize{65536, 32768}), std::bad_alloc);
    EXPECT_FALSE(bitmap.IsPaletteMode());
}
} // namespace
