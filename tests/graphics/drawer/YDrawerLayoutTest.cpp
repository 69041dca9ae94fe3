/*
 * Checks how bitmaps are placed, laid out and split into nine parts, once as call strings on a
 * YRecordingDrawer and once as pixels on a YBitmap. The call tests fix the rectangles, their
 * order, and the opacity and mode passed on, while NinePartSkinsInEveryMode rebuilds the whole
 * expected picture from reference samplers. NinePartRegions works out the geometry on its own, so
 * a change to the painter's geometry has to be made there too. Rectangles include their right and
 * bottom edges, so a width is right - left + 1. The clip guard and the name tables come last.
 */
#include "graphics/drawer/YBitmapLayout.h"
#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/drawer/YShape.h"
#include "foundation/core/YException.h"
#include "graphics/raster/YBitmap.h"
#include "tests/graphics/drawer/detail/YDrawerTestPixels.h"
#include "tests/graphics/drawer/detail/YPixelReference.h"
#include "tests/graphics/drawer/detail/YRecordingDrawer.h"
#include "tests/graphics/drawer/detail/YSampleReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

// The bitmap layout painters, read through the calls they make on a recording drawer, and
// nine-part bitmaps painted for real.
namespace
{
using Calls = std::vector<std::string>;

TEST(YDrawerLayout, StretchBltCenteredPlacesTheSizeAroundTheCentre)
{
    const YBitmap bitmap(YSize{7, 3});
    YRecordingDrawer drawer;
    // Half the size is taken off the centre in whole pixels: width 5 covers 10 - 5 / 2 = 8 to 8 +
    // 5 - 1 = 12, and width 4 covers 8 to 11. An even size therefore has one pixel more before the
    // centre than after it.
    drawer.StretchBltCentered(YPoint{10, 10}, bitmap, YSize{5, 4}, 200, 1);
    drawer.StretchBltCentered(YPoint{10, 10}, bitmap, YSize{4, 4}, 255, 4);
    EXPECT_EQ(drawer.calls, (Calls{"StretchBlt (8, 8, 12, 11) (0, 0, 6, 2) 200 1",
                                   "StretchBlt (8, 8, 11, 11) (0, 0, 6, 2) 255 4"}));
}

TEST(YDrawerLayout, PaintBitmapPartByLayout)
{
    const YBitmap bitmap(YSize{8, 8});
    YRecordingDrawer drawer;
    const YRect dest{1, 2, 30, 40}, part{2, 2, 5, 5};
    // Nine layouts leave four calls. 0 to 3 pick one blit each, while 4, 5, 6, 7 and 12 neither
    // paint nor throw; those five have the bit of value 4 set, and the values rejected below do
    // not.
    for (const uint8_t layout : {0, 1, 2, 3, 4, 5, 6, 7, 12})
        drawer.PaintBitmapPart(dest, bitmap, part, layout, 99, 3);
    EXPECT_EQ(drawer.calls, (Calls{"StretchBlt (1, 2, 30, 40) (2, 2, 5, 5) 99 3", "StretchBltV (1, 2, 30, 40) (2, 2, 5, 5) 99 3",
                                   "StretchBltH (1, 2, 30, 40) (2, 2, 5, 5) 99 3", "PatBlt (1, 2, 30, 40) (2, 2, 5, 5) 99 3"}));
    for (const uint8_t layout : {8, 9, 11, 16, 19})
    {
        // Caught by hand because the message and the code are checked as well as the type. A call
        // that returns runs into ADD_FAILURE, so a layout that is wrongly accepted cannot pass
        // unnoticed.
        try
        {
            drawer.PaintBitmapPart(dest, bitmap, part, layout, 99, 3);
            ADD_FAILURE() << "layout " << int(layout) << " painted";
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.Message(), YString("Invalid bitmap layout flags specified for processing."));
            EXPECT_EQ(e.Code(), 0);
        }
    }
    // A bitmap without pixels paints nothing, whatever the layout.
    drawer.calls.clear();
    // Layout 8 throws for a bitmap with pixels, so the quiet return here shows that the empty
    // bitmap is dealt with before the layout is judged.
    drawer.PaintBitmapPart(dest, YBitmap(), part, 8, 99, 3);
    EXPECT_TRUE(drawer.calls.empty());
    // Letter case does not matter in a name, and a name that is no layout gives 0, the plain
    // stretch, instead of an error.
    EXPECT_EQ(BitmapLayoutFromName(YString("vpattern")), 2);
    EXPECT_EQ(BitmapLayoutFromName(YString("Tiled")), 0);
    EXPECT_EQ(BitmapLayoutName(3), YString("Pattern"));
}

TEST(YDrawerLayout, NinePartBitmaps)
{
    const YBitmap bitmap(YSize{20, 20});
    const YRect part{0, 0, 19, 19};
    // One call and its outcome: corners is the width and height of a corner in source pixels,
    // scale the factor asked for, returned the factor the corners end up with.
    struct Case
    {
        const char* what;
        YRect dest;
        YPoint corners;
        double scale;
        double returned;
        Calls calls;
    };
    // The calls come in a fixed order: top and bottom edge, left corners, right corners, left and
    // right side, middle. In the 1:1 case, 4 x 3 corners on a 50 x 30 destination put the top edge
    // on columns 4 to 49 - 4 = 45 and rows 0 to 2, fed from source columns 4 to 19 - 4 = 15.
    const Case cases[] = {
        {"the part's size is one BitBlt", {5, 5, 24, 24}, {4, 4}, 1.0, 1.0, {"BitBlt (5, 5, 24, 24) (0, 0) 255 1"}},
        {"no corners at another size is one part by the fill layout",
         {0, 0, 39, 9},
         {0, 0},
         1.0,
         1.0,
         {"PatBlt (0, 0, 39, 9) (0, 0, 19, 19) 255 1"}},
        {"1:1 corners",
         {0, 0, 49, 29},
         {4, 3},
         1.0,
         1.0,
         {"StretchBltH (4, 0, 45, 2) (4, 0, 15, 2) 255 1", "StretchBltH (4, 27, 45, 29) (4, 17, 15, 19) 255 1",
          "BitBlt (0, 0, 3, 2) (0, 0) 255 1", "BitBlt (0, 27, 3, 29) (0, 17) 255 1", "BitBlt (46, 0, 49, 2) (16, 0) 255 1",
          "BitBlt (46, 27, 49, 29) (16, 17) 255 1", "StretchBltV (0, 3, 3, 26) (0, 3, 3, 16) 255 1",
          "StretchBltV (46, 3, 49, 26) (16, 3, 19, 16) 255 1", "PatBlt (4, 3, 45, 26) (4, 3, 15, 16) 255 1"}},
        // hc = min(8, 9) = 8; the width 10 is below 16: s = min(1, 9 / 16) = 0.5625, hd = vd = 4.
        {"corners scaled to fit",
         {0, 0, 9, 29},
         {8, 8},
         1.0,
         0.5625,
         {"StretchBltH (4, 0, 5, 3) (8, 0, 11, 7) 255 1", "StretchBltH (4, 26, 5, 29) (8, 12, 11, 19) 255 1",
          "StretchBlt (0, 0, 3, 3) (0, 0, 7, 7) 255 1", "StretchBlt (0, 26, 3, 29) (0, 12, 7, 19) 255 1",
          "StretchBlt (6, 0, 9, 3) (12, 0, 19, 7) 255 1", "StretchBlt (6, 26, 9, 29) (12, 12, 19, 19) 255 1",
          "StretchBltV (0, 4, 3, 25) (0, 8, 7, 11) 255 1", "StretchBltV (6, 4, 9, 25) (12, 8, 19, 11) 255 1",
          "PatBlt (4, 4, 5, 25) (8, 8, 11, 11) 255 1"}},
        {"corners scaled by the scale",
         {0, 0, 59, 59},
         {4, 6},
         2.0,
         2.0,
         {"StretchBltH (8, 0, 51, 11) (4, 0, 15, 5) 255 1", "StretchBltH (8, 48, 51, 59) (4, 14, 15, 19) 255 1",
          "StretchBlt (0, 0, 7, 11) (0, 0, 3, 5) 255 1", "StretchBlt (0, 48, 7, 59) (0, 14, 3, 19) 255 1",
          "StretchBlt (52, 0, 59, 11) (16, 0, 19, 5) 255 1", "StretchBlt (52, 48, 59, 59) (16, 14, 19, 19) 255 1",
          "StretchBltV (0, 12, 7, 47) (0, 6, 3, 13) 255 1", "StretchBltV (52, 12, 59, 47) (16, 6, 19, 13) 255 1",
          "PatBlt (8, 12, 51, 47) (4, 6, 15, 13) 255 1"}},
        {"only vertical corners: no side edges",
         {0, 0, 29, 29},
         {0, 5},
         1.0,
         1.0,
         {"StretchBltH (0, 0, 29, 4) (0, 0, 19, 4) 255 1", "StretchBltH (0, 25, 29, 29) (0, 15, 19, 19) 255 1",
          "PatBlt (0, 5, 29, 24) (0, 5, 19, 14) 255 1"}},
    };
    for (const Case& c : cases)
    {
        // A new drawer for each case, because the list of calls grows with every paint.
        YRecordingDrawer drawer;
        // fill Pattern, hfill VPattern (stretched across), vfill HPattern (stretched down).
        const double s = drawer.PaintBitmapLayout(c.dest, bitmap, part, c.corners, 3, 2, 1, 255, 1, c.scale);
        // Comparing doubles exactly works here because 1, 2 and 9 / 16 = 0.5625 all have exact
        // binary forms.
        EXPECT_EQ(s, c.returned) << c.what;
        EXPECT_EQ(drawer.calls, c.calls) << c.what;
    }
    YRecordingDrawer drawer;
    EXPECT_EQ(drawer.PaintBitmapLayout(YRect{0, 0, 9, 9}, YBitmap(), part, YPoint{2, 2}, 0, 0, 0, 255, 1, 1.0), 1.0);
    EXPECT_TRUE(drawer.calls.empty());
    // Only the middle's layout is invalid (8); the edges' 2 and 1 are good. One bad layout is
    // enough to make the whole nine-part call throw.
    EXPECT_THROW(drawer.PaintBitmapLayout(YRect{0, 0, 49, 29}, bitmap, part, YPoint{4, 3}, 8, 2, 1, 255, 1, 1.0),
                 YException);
}

// A nine-part frame painted for real: corners copied, edges stretched along, the middle tiled.
TEST(YDrawerLayout, NinePartPixels)
{
    YBitmap frame(YSize{6, 6});
    // Each source pixel carries its own column and row in its first two channels, so a painted
    // pixel tells which source pixel it came from.
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x)
            frame.GetPixels()[x + 6 * y] = YDrawerTestPixels::Bgra(x, y, 7, 255);
    YBitmap target(YSize{12, 10});
    // The third channel is 0 here and 7 in the frame, which keeps the background distinct from
    // source pixel (0, 0).
    target.Fill(YDrawerTestPixels::Bgra(0, 0, 0, 255));
    YDrawerToYBitmap drawer(&target);
    // The 2 x 2 corners leave target columns 3 to 8 and rows 3 to 6 for the middle. Mode 12
    // copies, so the source values can be looked for unchanged.
    drawer.PaintBitmapLayout(YRect{1, 1, 10, 8}, frame, YRect{0, 0, 5, 5}, YPoint{2, 2}, 3, 3, 3, 255, 12, 1.0);
    const auto at = [&](int32_t x, int32_t y) { return target.GetPixels()[x + 12 * y]; };
    EXPECT_EQ(at(1, 1), YDrawerTestPixels::Bgra(0, 0, 7, 255));
    EXPECT_EQ(at(10, 8), YDrawerTestPixels::Bgra(5, 5, 7, 255));
    // The right corner starts at column 10 - 2 + 1 = 9 and reads from source column 5 - 2 + 1 = 4.
    EXPECT_EQ(at(9, 1), YDrawerTestPixels::Bgra(4, 0, 7, 255));
    // The top edge tiles source columns 2 and 3 from x = 3 on; the middle tiles both ways.
    EXPECT_EQ(at(3, 1), YDrawerTestPixels::Bgra(2, 0, 7, 255));
    // (6 - 3) % 2 = 1 step into the two-column tile, which is source column 2 + 1 = 3.
    EXPECT_EQ(at(6, 1), YDrawerTestPixels::Bgra(3, 0, 7, 255));
    EXPECT_EQ(at(5, 5), YDrawerTestPixels::Bgra(2, 2, 7, 255));
    // These two pixels lie just outside the destination and must still hold the background.
    EXPECT_EQ(at(0, 0), YDrawerTestPixels::Bgra(0, 0, 0, 255));
    EXPECT_EQ(at(11, 9), YDrawerTestPixels::Bgra(0, 0, 0, 255));
}

// One nine-part call with the clip it runs under. The cases fill it by position, so the order of
// the fields matters.
struct NinePartCase
{
    const char* what;
    YRect dest;
    YRect part;
    // The corner size asked for; NinePartRegions may cut it down before using it.
    YPoint corners;
    uint8_t fill, hfill, vfill; // layouts of the middle, the top and bottom edges, the side edges
    uint8_t alpha;
    double scale;
    YRect clip;
    double returned; // the scale the corners get
};

// One region of a nine-part painting: the sample of each of its pixels, and whether a BitBlt paints
// it (whose Copy copies the source pixel whole, alpha included, whatever the opacity).
struct Region
{
    // Asked with a target column and row; an empty result means the region does not cover that
    // pixel.
    YSampleReference::SampleAt sample;
    bool bitBlt;
};

// The regions in painting order, from the nine-part geometry: corner sizes taken from the whole
// bitmap, the corners scaled when they do not fit or a scale is asked for, and each region's blit
// by its layout (Stretch, HPattern stretched down and tiled across, VPattern the other way round,
// Pattern tiled).
std::vector<Region> NinePartRegions(const YBitmap& target, const YBitmap& bitmap, const NinePartCase& c, double& scale)
{
    using namespace YSampleReference;
    const int32_t L = c.dest.left, T = c.dest.top, R = c.dest.right, B = c.dest.bottom;
    const int32_t sL = c.part.left, sT = c.part.top, sR = c.part.right, sB = c.part.bottom;
    // The cap leaves at least one bitmap column between the two corners: width 10 gives (10 - 1)
    // >> 1 = 4, so 2 columns remain.
    const int32_t hc = std::min(c.corners.x, (bitmap.GetWidth() - 1) >> 1);
    const int32_t vc = std::min(c.corners.y, (bitmap.GetHeight() - 1) >> 1);
    // Corners that fit exactly stay 1:1, as the comparison is strict. The tolerance lets a factor
    // that misses 1 by a rounding error still count as unscaled.
    const bool scaled = R - L + 1 < 2 * hc || B - T + 1 < 2 * vc || std::fabs(c.scale - 1) >= 1e-10;
    scale = c.scale;
    // Dividing R - L, one less than the width, keeps at least one column for the middle. For
    // columns 4 to 9 and hc = 4 the limit is 5 / 8 = 0.625, so each corner gets int(2.5) = 2 of
    // the 6 columns. The test for hc > 0 also avoids dividing by zero.
    if (scaled && hc > 0 && double(R - L) / (2 * hc) <= scale)
        scale = double(R - L) / (2 * hc);
    // Compared with the factor already lowered by the width, so the tighter of the two limits wins
    // and both axes share it.
    if (scaled && vc > 0 && double(B - T) / (2 * vc) <= scale)
        scale = double(B - T) / (2 * vc);
    // Truncation can bring a corner down to 0 pixels even when hc or vc is not 0; the blocks below
    // then leave its regions out.
    const int32_t hd = scaled ? int32_t(hc * scale) : hc, vd = scaled ? int32_t(vc * scale) : vc;
    std::vector<Region> regions;
    // Anything above 2 is taken as the tiled layout, so this holds for valid layouts only; the
    // cases use 0 to 3.
    const auto part = [&](YRect d, YRect p, uint8_t layout) {
        if (layout == 0)
            regions.push_back({StretchReference(target, bitmap, d, p), false});
        else if (layout == 1)
            regions.push_back({VerticalReference(target, bitmap, d, p), false});
        else if (layout == 2)
            regions.push_back({HorizontalReference(target, bitmap, d, p), false});
        else
            regions.push_back({PatBltReference(target, bitmap, d, p), false});
    };
    // Unscaled corners have the same size in source and target, which is why the BitBlt needs only
    // the source's top left point.
    const auto corner = [&](YRect d, YRect p) {
        if (scaled)
            regions.push_back({StretchReference(target, bitmap, d, p), false});
        else
            regions.push_back({BitBltReference(target, bitmap, d, YPoint{p.left, p.top}), true});
    };
    // With vd = 0 the edge rectangles would end one row before they start. With hd = 0 they run
    // over the full width.
    if (vd > 0)
    {
        part(YRect{L + hd, T, R - hd, T + vd - 1}, YRect{sL + hc, sT, sR - hc, sT + vc - 1}, c.hfill);
        part(YRect{L + hd, B - vd + 1, R - hd, B}, YRect{sL + hc, sB - vc + 1, sR - hc, sB}, c.hfill);
    }
    if (vd > 0 && hd > 0)
    {
        corner(YRect{L, T, L + hd - 1, T + vd - 1}, YRect{sL, sT, sL + hc - 1, sT + vc - 1});
        corner(YRect{L, B - vd + 1, L + hd - 1, B}, YRect{sL, sB - vc + 1, sL + hc - 1, sB});
        corner(YRect{R - hd + 1, T, R, T + vd - 1}, YRect{sR - hc + 1, sT, sR, sT + vc - 1});
        corner(YRect{R - hd + 1, B - vd + 1, R, B}, YRect{sR - hc + 1, sB - vc + 1, sR, sB});
    }
    if (hd > 0)
    {
        part(YRect{L, T + vd, L + hd - 1, B - vd}, YRect{sL, sT + vc, sL + hc - 1, sB - vc}, c.vfill);
        part(YRect{R - hd + 1, T + vd, R, B - vd}, YRect{sR - hc + 1, sT + vc, sR, sB - vc}, c.vfill);
    }
    // The middle is added whatever the corners are; without corners it is the whole destination.
    part(YRect{L + hd, T + vd, R - hd, B - vd}, YRect{sL + hc, sT + vc, sR - hc, sB - vc}, c.fill);
    return regions;
}

// Nine-part bitmaps in every mode: the whole target against its regions' samples inside the clip
// blended by the reference pixel rules, so nothing outside the painted regions and the clip
// changes either.
TEST(YDrawerLayout, NinePartSkinsInEveryMode)
{
    YBitmap bitmap(YSize{10, 8});
    YDrawerTestPixels::FillNoise(bitmap, 61);
    // The first case puts the middle on columns 2 + 3 = 5 to 21 - 3 = 18 and rows 1 + 2 = 3 to 16
    // - 2 = 14. A clip of (0, 0, 25, 21) is the whole 26 x 22 target.
    const NinePartCase cases[] = {
        {"1:1 corners, tiled", {2, 1, 21, 16}, {0, 0, 9, 7}, {3, 2}, 3, 3, 3, 255, 1.0, {0, 0, 25, 21}, 1.0},
        {"1:1 corners, stretched middle and edges, clipped", {1, 2, 23, 19}, {0, 0, 9, 7}, {3, 2}, 0, 2, 1, 180, 1.0,
         {3, 4, 18, 15}, 1.0},
        // hd = vd = 2 x 2: corners stretched from 2 x 2 source pixels.
        {"a part, corners scaled by 2", {0, 0, 25, 21}, {1, 1, 8, 6}, {2, 2}, 3, 1, 2, 255, 2.0, {0, 0, 25, 21}, 2.0},
        // hc = 4, vc = 2 over a width of 6: s = 5 / 8, hd = 2, vd = 1.
        {"corners shrunk to fit", {4, 3, 9, 17}, {0, 0, 9, 7}, {4, 2}, 0, 3, 0, 220, 1.0, {0, 0, 25, 21}, 0.625},
    };
    for (const NinePartCase& c : cases)
        for (int mode = 1; mode <= 26; ++mode)
        {
            // Every mode starts from a fresh target, since the one before has been painted on.
            YBitmap target(YSize{26, 22});
            YDrawerTestPixels::FillNoise(target, 67 + uint32_t(mode));
            target.SetClip(c.clip);
            double scale = 0;
            const std::vector<Region> regions = NinePartRegions(target, bitmap, c, scale);
            // Checks the reference's own factor against the hand-written one first, so a slip in
            // NinePartRegions is not mistaken for a painting error.
            ASSERT_EQ(scale, c.returned) << c.what;
            // Copied before painting, because these pixels are the background that the samples are
            // blended onto.
            std::vector<YColor> expected = YDrawerTestPixels::PixelsOf(target);
            const YRect clip = target.GetClipRect();
            for (const Region& region : regions)
                for (int32_t y = clip.top; y <= clip.bottom; ++y)
                    for (int32_t x = clip.left; x <= clip.right; ++x)
                        if (const std::optional<YColor> sample = region.sample(x, y))
                        {
                            // Blended in place, so a region that met an earlier one would blend
                            // onto its result.
                            YColor& e = expected[size_t(x + 26 * y)];
                            // Opacity does not touch a BitBlt in mode 12, but stretched and tiled
                            // regions still go through Blend in that mode, with the sample's alpha
                            // and the case's opacity.
                            if (region.bitBlt && mode == 12)
                                e = *sample;
                            else
                                e = YPixelReference::ToColor(YPixelReference::Blend(
                                    mode, YPixelReference::FromColor(e), YPixelReference::FromColor(*sample),
                                    YPixelReference::Effective(sample->Alpha(), c.alpha)));
                        }
            YDrawerToYBitmap drawer(&target);
            EXPECT_EQ(drawer.PaintBitmapLayout(c.dest, bitmap, c.part, c.corners, c.fill, c.hfill, c.vfill, c.alpha,
                                               mode, c.scale),
                      c.returned)
                << c.what;
            YDrawerTestPixels::ExpectPixels(target, expected, std::string(c.what) + ", mode " + std::to_string(mode));
        }
}

TEST(YDrawerLayout, ClipGuardSetKeepsTheSavedClip)
{
    YRecordingDrawer drawer;
    drawer.clip = YRect{10, 10, 50, 50};
    {
        // The rectangle does not meet the drawer's clip. The guard then reports empty and leaves
        // the clip as it was, so whoever paints has to ask IsEmpty first.
        YClipGuard guard(drawer, YRect{0, 0, 5, 5}, true);
        EXPECT_TRUE(guard.IsEmpty());
        EXPECT_EQ(drawer.clip, (YRect{10, 10, 50, 50}));
        guard.Set(YRect{20, 0, 60, 30}, true);
        EXPECT_FALSE(guard.IsEmpty());
        EXPECT_EQ(drawer.clip, (YRect{20, 10, 50, 30}));
        // Intersected with the saved clip, not the current one.
        guard.Set(YRect{12, 12, 15, 15}, true);
        EXPECT_EQ(drawer.clip, (YRect{12, 12, 15, 15}));
        // An empty result keeps the clip of the last successful Set, not the saved one.
        guard.Set(YRect{60, 60, 70, 70}, true);
        EXPECT_TRUE(guard.IsEmpty());
        EXPECT_EQ(drawer.clip, (YRect{12, 12, 15, 15}));
        // With false the rectangle is taken as it is, even where it reaches beyond the saved clip.
        guard.Set(YRect{0, 0, 99, 99}, false);
        EXPECT_EQ(drawer.clip, (YRect{0, 0, 99, 99}));
    }
    // Leaving the block destroys the guard, which puts back the clip from before it was made,
    // however often Set was called.
    EXPECT_EQ(drawer.clip, (YRect{10, 10, 50, 50}));
}

TEST(YDrawerLayout, ShapeNameTables)
{
    // Names match in any letter case. An unknown name gives 0, and a number without a name, such
    // as 99, gives a default name.
    EXPECT_EQ(GradientTypeFromName(YString("horizontal DOUBLE inverted")), 7);
    EXPECT_EQ(GradientTypeFromName(YString("Diagonal")), 0);
    EXPECT_EQ(CornerTypeFromName(YString("Round left & right line")), 5);
    EXPECT_EQ(CornerTypeFromName(YString("triangle exterior")), 10);
    EXPECT_EQ(CornerTypeName(2), YString("Round exterior"));
    EXPECT_EQ(GradientTypeName(99), YString("Vertical"));
}
} // namespace
