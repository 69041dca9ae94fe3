/*
 * Checks the bitmap drawer's pattern, copy and mask painting, its clip handling and its style
 * lookups. The painting tests mostly fill a target with seeded noise, work out the expected pixels
 * one by one through the reference blend, then run the drawer once and compare whole bitmaps. The
 * expected pixels are taken before the drawer paints, because painting changes the target in
 * place. The clip belongs to the target bitmap, so clips set through a drawer, a second drawer or
 * a clip guard all act on the same state. Rectangles include their right and bottom edges
 * throughout.
 */
#include "graphics/drawer/YDrawerToYBitmap.h"

#include "foundation/core/YCatchAll.h"
#include "graphics/drawer/YClipGuard.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/text/YFont.h"
#include "tests/graphics/drawer/detail/YDrawerTestPixels.h"
#include "tests/graphics/drawer/detail/YPixelReference.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace YDrawerTestPixels;
using YPixelReference::Pixel;

// Indexes the pixel array directly, with rows stored one after another and no gap between them.
// There is no bounds check, so callers must keep x and y inside the bitmap.
YColor PixelAt(const YBitmap& bitmap, int32_t x, int32_t y)
{
    return bitmap.GetPixels()[x + y * bitmap.GetWidth()];
}

// All four edges belong to the rectangle: {0, 0, 0, 0} holds one pixel, and a rectangle with left
// greater than right holds none.
bool Inside(const YRect& r, int32_t x, int32_t y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// The weight a must already combine source alpha with opacity or coverage; callers get it from
// YPixelReference::Effective, and it is passed on to the blend unchanged.
YColor Reference(int mode, YColor destination, YColor colour, int a)
{
    return YPixelReference::ToColor(
        YPixelReference::Blend(mode, YPixelReference::FromColor(destination), YPixelReference::FromColor(colour), a));
}

// PatBlt in every mode: the tiling is anchored at the destination's own corner whatever the clip
// leaves of it, each pattern pixel weighed by its alpha and the opacity; outside the clipped
// destination nothing changes.
TEST(YDrawerToYBitmap, PatBltTilesFromTheDestinationCornerInEveryMode)
{
    // The pattern is larger than the part used, with different noise around it, so a read that
    // strays outside columns 1 to 3 or rows 1 to 2 shows up as a wrong pixel.
    YBitmap pattern(YSize{5, 4});
    FillNoise(pattern, 3);
    const YRect part{1, 1, 3, 2}; // a 3 x 2 tile
    const YRect dest{2, 3, 17, 12};
    const YRect clip{5, 4, 15, 20};
    for (int mode = 1; mode <= 26; ++mode)
        for (const uint8_t alpha : {uint8_t(255), uint8_t(140), uint8_t(0)})
        {
            // Each mode and alpha starts from a new target with the same noise; reusing one would
            // blend onto the previous result.
            YBitmap target(YSize{20, 16});
            FillNoise(target, 5);
            target.SetClip(clip);
            std::vector<YColor> expected = PixelsOf(target);
            for (int32_t y = 0; y < 16; ++y)
                for (int32_t x = 0; x < 20; ++x)
                    if (Inside(dest, x, y) && Inside(clip, x, y))
                    {
                        // The modulo needs offsets that are not negative, which the test against
                        // dest above ensures. The first clipped pixel (5, 4) has offsets 3 and 1,
                        // so it reads pattern pixel (1 + 3 % 3, 1 + 1 % 2) = (1, 2), not the
                        // tile's first pixel.
                        const YColor s = PixelAt(pattern, part.left + (x - dest.left) % 3, part.top + (y - dest.top) % 2);
                        YColor& e = expected[size_t(x + y * 20)];
                        e = Reference(mode, e, s, YPixelReference::Effective(s.Alpha(), alpha));
                    }
            YDrawerToYBitmap drawer(&target);
            drawer.PatBlt(dest, pattern, part, alpha, mode);
            ExpectPixels(target, expected, "PatBlt mode " + std::to_string(mode) + " alpha " + std::to_string(alpha));
        }
}

// The four pattern pixels carry the blue values 1 to 4, so each checked blue tells which pattern
// pixel was painted, and 0 means that none was.
TEST(YDrawerToYBitmap, PatBltOfATwoByTwoPatternUnderAClip)
{
    YBitmap pattern(YSize{2, 2});
    pattern.GetPixels()[0] = Bgra(1, 0, 0, 255); // (0, 0)
    pattern.GetPixels()[1] = Bgra(2, 0, 0, 255); // (1, 0)
    pattern.GetPixels()[2] = Bgra(3, 0, 0, 255); // (0, 1)
    pattern.GetPixels()[3] = Bgra(4, 0, 0, 255); // (1, 1)
    YBitmap target(YSize{12, 12});
    target.Fill(Bgra(0, 0, 0, 0));
    YDrawerToYBitmap drawer(&target);
    drawer.SetClipRect(YRect{3, 2, 10, 10});
    drawer.PatBlt(YRect{1, 1, 6, 4}, pattern, YRect{0, 0, 1, 1}, 255, 1);
    // At (3, 2) the offsets from the destination corner (1, 1) are 2 and 1, which select pattern
    // pixel (0, 1) with blue 3. Tiling started at the clip's corner would give blue 1 here.
    EXPECT_EQ(PixelAt(target, 3, 2).Blue(), 3);
    EXPECT_EQ(PixelAt(target, 4, 2).Blue(), 4);
    EXPECT_EQ(PixelAt(target, 5, 3).Blue(), 1);
    // This pixel lies inside the destination but one column left of the clip, so it keeps the fill
    // value.
    EXPECT_EQ(PixelAt(target, 2, 2).Blue(), 0);
    // A one-pixel part paints one colour everywhere.
    drawer.PatBlt(YRect{3, 5, 8, 8}, pattern, YRect{1, 1, 1, 1}, 255, 12);
    // Mode 12 also writes alpha, so the target's alpha 0 becomes 255. The whole rectangle lies
    // inside the clip that was set earlier on this drawer.
    for (int32_t y = 5; y <= 8; ++y)
        for (int32_t x = 3; x <= 8; ++x)
            ASSERT_EQ(PixelAt(target, x, y), Bgra(4, 0, 0, 255));
}

// The part may reach past the pattern on any side; only its overlap with the pattern supplies
// pixels.
TEST(YDrawerToYBitmap, PatBltWithAPartBeyondThePatternReadsOnlyThePattern)
{
    YBitmap pattern(YSize{3, 3});
    // With a single colour the expected result does not depend on which pattern pixel the trimmed
    // part puts at a given place.
    pattern.Fill(Bgra(9, 8, 7, 255));
    YBitmap target(YSize{8, 8});
    target.Fill(Bgra(0, 0, 0, 255));
    YDrawerToYBitmap drawer(&target);
    drawer.PatBlt(YRect{0, 0, 7, 7}, pattern, YRect{-2, 1, 40, 30}, 255, 1);
    // The far corner is checked because a 3 x 3 pattern must repeat to get there.
    EXPECT_EQ(PixelAt(target, 7, 7), Bgra(9, 8, 7, 255));
    // A part wholly outside paints nothing.
    target.Fill(Bgra(0, 0, 0, 255));
    // The pattern's last column and row are 2, so a part starting at 5 has no overlap and leaves
    // no tile to repeat.
    drawer.PatBlt(YRect{0, 0, 7, 7}, pattern, YRect{5, 5, 9, 9}, 255, 1);
    EXPECT_EQ(PixelAt(target, 0, 0), Bgra(0, 0, 0, 255));
}

// BitBlt in every mode, the source origin left of the source: dest (10, 10, 19, 19) with origin
// (-3, 0) from an 8 x 8 source paints (13, 10, 19, 17) from source pixels (0, 0) to (6, 7).
TEST(YDrawerToYBitmap, BitBltClipsDestinationAndSourceTogetherInEveryMode)
{
    YBitmap source(YSize{8, 8});
    FillNoise(source, 17);
    // Source column 7 would land on x = 20, past the destination's right edge 19, and rows 18 and
    // 19 have no source row left. Both limits therefore cut the painted area.
    const YRect painted{13, 10, 19, 17};
    for (int mode = 1; mode <= 26; ++mode)
        for (const uint8_t alpha : {uint8_t(255), uint8_t(77), uint8_t(0)})
        {
            YBitmap target(YSize{30, 30});
            FillNoise(target, 19);
            std::vector<YColor> expected = PixelsOf(target);
            for (int32_t y = painted.top; y <= painted.bottom; ++y)
                for (int32_t x = painted.left; x <= painted.right; ++x)
                {
                    // The source pixel is the origin plus the offset from the destination corner:
                    // for x = 19 that is -3 + 9 = 6, the same as x - 13.
                    const YColor s = PixelAt(source, x - 13, y - 10);
                    YColor& e = expected[size_t(x + y * 30)];
                    // Copy is the plain copy of all four bytes, alpha not applied.
                    e = mode == 12 ? s : Reference(mode, e, s, YPixelReference::Effective(s.Alpha(), alpha));
                }
            // Cleared after the noise is written, so that the flag read at the end can only have
            // been raised by BitBlt.
            target.SetFlag(YRaster::kChanged, false);
            YDrawerToYBitmap drawer(&target);
            drawer.BitBlt(YRect{10, 10, 19, 19}, source, YPoint{-3, 0}, alpha, mode);
            ExpectPixels(target, expected, "BitBlt mode " + std::to_string(mode) + " alpha " + std::to_string(alpha));
            // Only the plain copy raises the changed flag. It does so at alpha 0 as well, because
            // Copy ignores the opacity and still writes the pixels.
            EXPECT_EQ((target.GetFlags() & YRaster::kChanged) != 0, mode == 12) << "mode " << mode;
        }
}

// 1:1 copies whose destination edge or source origin lies at the far end of the int range paint
// nothing in any mode (Copy's plain copy included): their clip arithmetic cannot wrap round.
TEST(YDrawerToYBitmap, BlitsFromTheEndsOfTheIntRangePaintNothing)
{
    YBitmap source(YSize{5, 5});
    FillNoise(source, 53);
    YAlphaMask mask;
    mask.Create(YSize{5, 5});
    // Full coverage, together with the opaque colour used below, gives any stray pixel the full
    // weight of 255.
    mask.Fill(255);
    // One pair serves both operations: the origin is the source origin for BitBlt and the mask
    // point for AlphaMask.
    struct Case
    {
        YRect dest;
        YPoint origin;
    };
    // With destination left 0 and origin INT32_MIN, source column 0 belongs at x = 2147483648, one
    // more than an int32_t holds. In the last case it belongs at 2147483646 + 2147483648 =
    // 4294967294, which 32-bit arithmetic would turn into -2, putting columns 2 to 4 onto the
    // target. The case from INT32_MIN to INT32_MAX has a width of 2^32, which does not fit either.
    const Case cases[] = {
        {{INT32_MIN, 0, 5, 5}, {0, 0}},           {{0, INT32_MIN, 5, 5}, {0, 0}},
        {{INT32_MIN, INT32_MIN, 5, 5}, {0, 0}},   {{0, 0, 5, 5}, {INT32_MIN, 0}},
        {{0, 0, 5, 5}, {0, INT32_MIN}},           {{3, 3, 9, 9}, {INT32_MIN, INT32_MIN}},
        {{INT32_MIN, 0, INT32_MAX, 5}, {0, 0}},   {{INT32_MAX - 1, 0, INT32_MAX, 5}, {INT32_MIN, 0}},
    };
    for (const Case& c : cases)
        for (int mode = 1; mode <= 26; ++mode)
            for (int operation = 0; operation < 2; ++operation)
            {
                YBitmap target(YSize{20, 20});
                FillNoise(target, 59);
                const std::vector<YColor> before = PixelsOf(target);
                YDrawerToYBitmap drawer(&target);
                if (operation == 0)
                    drawer.BitBlt(c.dest, source, c.origin, 255, mode);
                else
                    drawer.AlphaMask(c.dest, mask, c.origin, Bgra(1, 2, 3, 255), mode);
                ExpectPixels(target, before,
                             (operation == 0 ? "BitBlt" : "AlphaMask") + std::string(" mode ") + std::to_string(mode) +
                                 " dest " + std::to_string(c.dest.left) + "," + std::to_string(c.dest.top) +
                                 " origin " + std::to_string(c.origin.x) + "," + std::to_string(c.origin.y));
            }
}

// Covers how the two modes treat the target's alpha: mode 1 leaves it alone, while mode 13 on a
// transparent pixel sets it.
TEST(YDrawerToYBitmap, AlphaBlendOfOpaquePixelsReplacesColourAndKeepsTargetAlpha)
{
    YBitmap source(YSize{1, 1});
    source.GetPixels()[0] = Bgra(10, 20, 30, 255);
    YBitmap target(YSize{1, 1});
    target.GetPixels()[0] = Bgra(200, 200, 200, 33);
    YDrawerToYBitmap drawer(&target);
    drawer.BitBlt(YRect{0, 0, 0, 0}, source, YPoint{}, 255, 1);
    // The weight is (256 x 255) >> 8 = 255, so nothing of the old 200s remains, yet alpha 33
    // stays.
    EXPECT_EQ(target.GetPixels()[0], Bgra(10, 20, 30, 33));
    // Overlay onto a transparent pixel writes the source colour with ((S.A + 1) x alpha) >> 8.
    target.GetPixels()[0] = Bgra(200, 200, 200, 0);
    drawer.BitBlt(YRect{0, 0, 0, 0}, source, YPoint{}, 100, 13);
    // The destination had alpha 0, so its 200s do not mix into the colour. The new alpha is (256 x
    // 100) >> 8 = 100.
    EXPECT_EQ(target.GetPixels()[0], Bgra(10, 20, 30, 100));
}

// AlphaMask in every mode: the mask point left of the mask, a rectangle wider than the mask and
// than the clip; every clipped pixel takes ((colour alpha + 1) x m) >> 8 of its mask byte.
TEST(YDrawerToYBitmap, AlphaMaskPaintsTheColourThroughTheCoverageInEveryMode)
{
    YAlphaMask mask;
    mask.Create(YSize{6, 5});
    std::mt19937 random(23);
    // Every group of five bytes starts with coverage 0 and 255, the two ends of the range,
    // followed by three random values. The fixed seed gives the same bytes on each run.
    for (int32_t i = 0; i < 30; ++i)
        mask.GetMask()[i] = static_cast<uint8_t>(i % 5 == 0 ? 0 : i % 5 == 1 ? 255 : random() & 255);
    const YRect dest{4, 2, 20, 20};
    const YPoint maskPoint{-3, 1};
    const YRect clip{0, 3, 8, 15};
    // Mask column 0 lands on x = 7; rows from mask row 1 at y = 2, clipped to y >= 3.
    const YRect painted{7, 3, 8, 5};
    for (int mode = 1; mode <= 26; ++mode)
        for (const YColor colour : {Bgra(40, 160, 250, 255), Bgra(90, 10, 200, 10), Bgra(1, 2, 3, 0)})
        {
            YBitmap target(YSize{12, 12});
            FillNoise(target, 29);
            target.SetClip(clip);
            std::vector<YColor> expected = PixelsOf(target);
            for (int32_t y = painted.top; y <= painted.bottom; ++y)
                for (int32_t x = painted.left; x <= painted.right; ++x)
                {
                    // The mask row is y - 2 + 1 = y - 1. Pixel (8, 5) reads byte 1 + 4 x 6 = 25,
                    // one of the zero-coverage bytes.
                    const uint8_t m = mask.GetMask()[(x - 7) + (y - 1) * 6];
                    YColor& e = expected[size_t(x + y * 12)];
                    // Colour alpha 0 gives weight 0 for any coverage, since (1 x 255) >> 8 = 0;
                    // with alpha 10 the weight never exceeds (11 x 255) >> 8 = 10.
                    e = Reference(mode, e, colour, YPixelReference::Effective(colour.Alpha(), m));
                }
            YDrawerToYBitmap drawer(&target);
            drawer.AlphaMask(dest, mask, maskPoint, colour, mode);
            ExpectPixels(target, expected,
                         "AlphaMask mode " + std::to_string(mode) + " colour alpha " + std::to_string(colour.Alpha()));
        }
}

// Three one-pixel calls share the target and the mask. Each uses a mask point equal to its
// destination, so pixel n is weighed by mask byte n alone.
TEST(YDrawerToYBitmap, AlphaMaskWeights)
{
    YAlphaMask mask;
    mask.Create(YSize{3, 1});
    mask.GetMask()[0] = 250;
    mask.GetMask()[1] = 128;
    mask.GetMask()[2] = 0;
    YBitmap target(YSize{3, 1});
    target.Fill(Bgra(0, 0, 0, 200));
    YDrawerToYBitmap drawer(&target);
    // Colour alpha 10 with coverage 250 weighs (11 x 250) >> 8 = 10, not 9.
    drawer.AlphaMask(YRect{0, 0, 0, 0}, mask, YPoint{}, Bgra(255, 255, 255, 10), 12);
    EXPECT_EQ(target.GetPixels()[0], Bgra(255, 255, 255, 10));
    // Full colour alpha with coverage 128 on 0 towards 255: 127.
    drawer.AlphaMask(YRect{1, 0, 1, 0}, mask, YPoint{1, 0}, Bgra(255, 255, 255, 255), 1);
    // The weight is (256 x 128) >> 8 = 128, and 255 x 128 / 256 = 127.5 is cut to 127. The
    // target's alpha 200 is kept, unlike in the mode 12 call above.
    EXPECT_EQ(target.GetPixels()[1], Bgra(127, 127, 127, 200));
    // Copy makes a pixel under coverage 0 fully transparent in the colour.
    drawer.AlphaMask(YRect{2, 0, 2, 0}, mask, YPoint{2, 0}, Bgra(5, 6, 7, 255), 12);
    EXPECT_EQ(target.GetPixels()[2], Bgra(5, 6, 7, 0));
}

// Whatever the clip, destination and origin, the three painting operations write nothing outside
// the clip rectangle (nor outside the clipped destination) in any mode.
TEST(YDrawerToYBitmap, PaintingNeverWritesOutsideTheClip)
{
    YBitmap source(YSize{9, 7});
    FillNoise(source, 31);
    YAlphaMask mask;
    mask.Create(YSize{9, 7});
    mask.Fill(200);
    std::mt19937 random(37);
    // Gives values from -10 to 29, reaching past both sides of the 20 x 20 target. The cast comes
    // before the subtraction because the generator's result is unsigned and would wrap below zero.
    const auto coordinate = [&random] { return static_cast<int32_t>(random() % 40) - 10; };
    for (int round = 0; round < 60; ++round)
    {
        // The edges are drawn independently, so left may exceed right and the clip may be empty.
        // Braced initialisers are evaluated left to right, which keeps the sequence the same for a
        // given seed.
        const YRect clip{coordinate(), coordinate(), coordinate(), coordinate()};
        const YRect dest{coordinate(), coordinate(), coordinate() + 10, coordinate() + 10};
        // The origin runs from -4 to 9 and from -4 to 7, so it can start before the 9 x 7 source
        // as well as just past its last column and row.
        const YPoint origin{static_cast<int32_t>(random() % 14) - 4, static_cast<int32_t>(random() % 12) - 4};
        for (int mode = 1; mode <= 26; ++mode)
            for (int operation = 0; operation < 3; ++operation)
            {
                YBitmap target(YSize{20, 20});
                // A uniform fill makes any changed pixel visible without keeping a copy of the
                // target.
                const YColor guard(0xA5A5A5A5u);
                target.Fill(guard);
                YDrawerToYBitmap drawer(&target);
                drawer.SetClipRect(clip);
                // Read back after SetClipRect because the clip is cut to the bitmap there; this is
                // the limit the drawer really works with.
                const YRect limit = target.GetClipRect();
                if (operation == 0)
                    drawer.PatBlt(dest, source, YRect{1, 1, 7, 5}, 255, mode);
                else if (operation == 1)
                    drawer.BitBlt(dest, source, origin, 255, mode);
                else
                    drawer.AlphaMask(dest, mask, origin, Bgra(1, 2, 3, 255), mode);
                for (int32_t y = 0; y < 20; ++y)
                    for (int32_t x = 0; x < 20; ++x)
                    {
                        // Pixels inside both rectangles are not judged here. If the destination is
                        // inverted, Inside is false everywhere and the whole target must keep its
                        // fill.
                        if (!(Inside(limit, x, y) && Inside(dest, x, y)))
                        {
                            ASSERT_EQ(PixelAt(target, x, y), guard)
                                << "operation " << operation << " mode " << mode << " round " << round << " at (" << x
                                << ", " << y << ")";
                        }
                    }
            }
    }
}

TEST(YDrawerToYBitmap, ModesThatPaintNothing)
{
    YBitmap source(YSize{4, 4});
    FillNoise(source, 41);
    YAlphaMask mask;
    mask.Create(YSize{4, 4});
    mask.Fill(255);
    YBitmap target(YSize{4, 4});
    FillNoise(target, 43);
    const std::vector<YColor> before = PixelsOf(target);
    YDrawerToYBitmap drawer(&target);
    // Just below and just above the valid range 1 to 26, then a negative and a large value.
    for (const int32_t mode : {0, 27, -1, 1000})
    {
        drawer.PatBlt(YRect{0, 0, 3, 3}, source, YRect{0, 0, 3, 3}, 255, mode);
        drawer.BitBlt(YRect{0, 0, 3, 3}, source, YPoint{}, 255, mode);
        drawer.AlphaMask(YRect{0, 0, 3, 3}, mask, YPoint{}, Bgra(1, 2, 3, 255), mode);
    }
    // All twelve calls went to the same target, so one comparison covers them.
    ExpectPixels(target, before, "modes outside 1..26");
    // A palette source is not read; an empty pattern paints nothing.
    YBitmap palette;
    palette.SetSizePalette(YSize{4, 4});
    drawer.BitBlt(YRect{0, 0, 3, 3}, palette, YPoint{}, 255, 1);
    // The part asks for 4 x 4 pixels, but a default bitmap has none to supply.
    drawer.PatBlt(YRect{0, 0, 3, 3}, YBitmap(), YRect{0, 0, 3, 3}, 255, 1);
    ExpectPixels(target, before, "palette source and empty pattern");
    // A drawer without a target paints nothing and measures 0 x 0.
    YDrawerToYBitmap measuring;
    measuring.BitBlt(YRect{0, 0, 3, 3}, source, YPoint{}, 255, 1);
    EXPECT_EQ(measuring.GetWidth(), 0);
    EXPECT_EQ(measuring.GetHeight(), 0);
}

// Painting runs for each mode with partial opacity, and the pattern part of 38 x 38 pixels has to
// repeat to cover the 64 x 64 target.
TEST(YDrawerToYBitmap, PaintingDoesNotAllocate)
{
    YBitmap source(YSize{64, 64});
    FillNoise(source, 47);
    YAlphaMask mask;
    mask.Create(YSize{64, 64});
    mask.Fill(99);
    YBitmap target(YSize{64, 64});
    YDrawerToYBitmap drawer(&target);
    // Created after the bitmaps, the mask and the drawer, so that their own allocations are not
    // counted. Nothing inside the loop may allocate either, which rules out building message
    // strings there.
    YAllocationCounter counter;
    for (int mode = 1; mode <= 26; ++mode)
    {
        drawer.PatBlt(YRect{0, 0, 63, 63}, source, YRect{3, 3, 40, 40}, 200, mode);
        drawer.BitBlt(YRect{0, 0, 63, 63}, source, YPoint{}, 200, mode);
        drawer.AlphaMask(YRect{0, 0, 63, 63}, mask, YPoint{}, Bgra(1, 2, 3, 200), mode);
    }
    EXPECT_EQ(counter.HeapCalls(), 0);
}

TEST(YDrawerToYBitmap, SetClipRectLimitsTheClipToTheBitmap)
{
    YBitmap target(YSize{100, 50});
    YDrawerToYBitmap drawer(&target);
    drawer.SetClipRect(YRect{-5, -5, 10000, 10000});
    YRect clip;
    // GetClipRect fills its argument and returns the argument's address, which is why the later
    // checks can dereference the call directly.
    EXPECT_EQ(drawer.GetClipRect(clip), &clip);
    // The edges are inclusive, so the largest clip of a 100 x 50 bitmap ends at 99 and 49.
    EXPECT_EQ(clip, (YRect{0, 0, 99, 49}));
    // Two drawers on one bitmap share its clip.
    YDrawerToYBitmap other(&target);
    other.SetClipRect(YRect{10, 10, 20, 20});
    EXPECT_EQ(*drawer.GetClipRect(clip), (YRect{10, 10, 20, 20}));
}

// The last constructor argument selects between intersecting with the current clip (true) and
// replacing it (false). Either way the guard gives back the clip it found, on Restore or at the
// end of its scope.
TEST(YClipGuard, NarrowsTheClipForItsScope)
{
    YBitmap target(YSize{100, 50});
    YDrawerToYBitmap drawer(&target);
    drawer.SetClipRect(YRect{10, 10, 60, 40});
    YRect clip;
    {
        YClipGuard guard(drawer, YRect{0, 20, 30, 90}, true);
        EXPECT_FALSE(guard.IsEmpty());
        // The intersection takes the larger left and top and the smaller right and bottom: max(10,
        // 0), max(10, 20), min(60, 30), min(40, 90).
        EXPECT_EQ(*drawer.GetClipRect(clip), (YRect{10, 20, 30, 40}));
        {
            YClipGuard inner(drawer, YRect{50, 0, 70, 10}, true);
            // Left 50 lies beyond the current right edge 30, so nothing is common. The guard then
            // leaves the clip unchanged, and a caller must ask IsEmpty before painting or it would
            // paint into the outer clip.
            EXPECT_TRUE(inner.IsEmpty());
            EXPECT_EQ(*drawer.GetClipRect(clip), (YRect{10, 20, 30, 40}));
        }
        EXPECT_EQ(*drawer.GetClipRect(clip), (YRect{10, 20, 30, 40}));
        guard.Restore();
        EXPECT_EQ(*drawer.GetClipRect(clip), (YRect{10, 10, 60, 40}));
        // Set after Restore, so a second restore by the destructor would overwrite it with {10,
        // 10, 60, 40}.
        drawer.SetClipRect(YRect{1, 1, 2, 2});
    }
    // Restored once only: the scope's end leaves the later clip alone.
    EXPECT_EQ(*drawer.GetClipRect(clip), (YRect{1, 1, 2, 2}));
    {
        YClipGuard wide(drawer, YRect{0, 0, 80, 45}, false);
        // The clip grows from {1, 1, 2, 2} to the full rectangle given, which an intersection
        // could not do.
        EXPECT_EQ(*drawer.GetClipRect(clip), (YRect{0, 0, 80, 45}));
    }
    EXPECT_EQ(*drawer.GetClipRect(clip), (YRect{1, 1, 2, 2}));
}

// A paint left by an exception still gives the drawer its clip back.
TEST(YClipGuard, RestoresWhenAnExceptionLeavesThePaint)
{
    YBitmap target(YSize{20, 20});
    YDrawerToYBitmap drawer(&target);
    drawer.SetClipRect(YRect{2, 3, 15, 16});
    // The throw unwinds the lambda's scope, so the guard's destructor runs before EXPECT_THROW
    // catches the exception and the clip is read.
    const auto paint = [&] {
        YClipGuard guard(drawer, YRect{5, 5, 8, 8}, true);
        throw std::runtime_error("paint failed");
    };
    EXPECT_THROW(paint(), std::runtime_error);
    YRect clip;
    EXPECT_EQ(*drawer.GetClipRect(clip), (YRect{2, 3, 15, 16}));
}

// A style stand-in: the drawer that answers the style lookups of the drawers that delegate to it.
class StyleStandIn : public YDrawerToYBitmap
{
public:
    // Records the index, so a test can tell that the argument arrived unchanged as well as which
    // font came back.
    YFont* GetStyleFont(int32_t index) override
    {
        lastIndex = index;
        return &font;
    }
    // Puts the index into the low bits of an opaque colour: index 7 gives 0xFF000007.
    YColor* GetStyleColor(YColor& out, int32_t index) override
    {
        out = YColor(0xFF000000u | static_cast<uint32_t>(index));
        return &out;
    }
    // Inverts the three colour channels and keeps alpha, so 0x80102030 becomes 0x80EFDFCF.
    YColor* AdjustStyleColor(YColor& out, const YColor& colour) override
    {
        out = YColor(colour.Value() ^ 0x00FFFFFFu);
        return &out;
    }
    int32_t GetStyleMetric(int32_t index) override { return index * 10; }
    // The two axes use different factors, so a lookup forwarded to the wrong axis gives a wrong
    // number.
    int32_t ScaleX(int32_t value) override { return value * 2; }
    int32_t ScaleY(int32_t value) override { return value * 3; }
    uint8_t* GetPaintState(uint8_t& out) override
    {
        out = state;
        return &out;
    }
    void SetPaintState(uint8_t value) override { state = value; }

    YFont font;
    int32_t lastIndex = 0;
    // Starts at 1 to differ from the 0 that a drawer without a delegate answers.
    uint8_t state = 1;
};

TEST(YDrawer, StyleLookupsForwardToTheDelegate)
{
    StyleStandIn style;
    YBitmap target(YSize{4, 4});
    YDrawerToYBitmap drawer(&target);
    // The delegate is set as a plain address, so the style object must outlive its use by the
    // drawer; here it is declared first and destroyed last.
    drawer.delegate = &style;
    EXPECT_EQ(drawer.GetStyleFont(-1), &style.font);
    EXPECT_EQ(style.lastIndex, -1);
    YColor colour;
    EXPECT_EQ(drawer.GetStyleColor(colour, 7), &colour);
    EXPECT_EQ(colour, YColor(0xFF000007u));
    EXPECT_EQ(*drawer.AdjustStyleColor(colour, YColor(0x80102030u)), YColor(0x80EFDFCFu));
    EXPECT_EQ(drawer.GetStyleMetric(4), 40);
    EXPECT_EQ(drawer.ScaleX(10), 20);
    EXPECT_EQ(drawer.ScaleY(10), 30);
    drawer.SetPaintState(9);
    uint8_t state = 0;
    // The 9 was written through the drawer and is read back through it, so both directions reach
    // the delegate's state.
    EXPECT_EQ(*drawer.GetPaintState(state), 9);
    EXPECT_EQ(drawer.GetStyleIcon(0), nullptr);

    // Without a delegate the lookups answer nothing rather than fail.
    YDrawerToYBitmap plain(&target);
    EXPECT_EQ(plain.GetStyleFont(0), nullptr);
    // The variable still holds a colour from the lookups above, so the default value shows that a
    // fresh answer is given and not the leftover.
    EXPECT_EQ(*plain.GetStyleColor(colour, 3), YColor());
    EXPECT_EQ(*plain.AdjustStyleColor(colour, YColor(0x12345678u)), YColor(0x12345678u));
    EXPECT_EQ(plain.ScaleX(10), 10);
    EXPECT_EQ(*plain.GetPaintState(state), 0);
}

// Both targets start from the same noise and receive the same two calls in the same order. The
// order matters because the mask is blended onto the result of the copy.
TEST(YDrawer, ForwardFormsPaintAsTheOperations)
{
    YBitmap source(YSize{5, 5});
    FillNoise(source, 53);
    YAlphaMask mask;
    mask.Create(YSize{5, 5});
    mask.Fill(180);
    YBitmap direct(YSize{8, 8}), forwarded(YSize{8, 8});
    FillNoise(direct, 59);
    FillNoise(forwarded, 59);
    YDrawerToYBitmap a(&direct), b(&forwarded);
    a.BitBlt(YRect{1, 1, 6, 6}, source, YPoint{1, 0}, 150, 4);
    b.BitBltForward(YRect{1, 1, 6, 6}, source, YPoint{1, 0}, 150, 4);
    a.AlphaMask(YRect{0, 2, 7, 7}, mask, YPoint{0, 1}, Bgra(9, 99, 199, 222), 20);
    b.AlphaMaskForward(YRect{0, 2, 7, 7}, mask, YPoint{0, 1}, Bgra(9, 99, 199, 222), 20);
    ExpectPixels(forwarded, PixelsOf(direct), "forward forms");
}
} // namespace
