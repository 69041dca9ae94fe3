#include "graphics/drawer/kernels/YMaskCopyKernel.h"

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"
#include "tests/graphics/drawer/detail/YDrawerTestPixels.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
using namespace YDrawerTestPixels;

// A mask of varied coverage with whole zero stretches (so that it has several runs a row), 0 and
// 255 often.
void FillMask(YAlphaMask& mask, uint32_t seed)
{
    std::mt19937 random(seed);
    for (int32_t i = 0; i < mask.GetWidth() * mask.GetHeight(); ++i)
    {
        const uint32_t pick = random() % 5;
        mask.GetMask()[i] = uint8_t(pick <= 1 ? 0 : pick == 2 ? 255 : random() & 255);
    }
}

// What a run-less walk gives, from the formula: coverage m (or 255 - m) weighed by the colour's
// alpha, ((alpha + 1) x m) >> 8, the colour's blue, green and red.
YColor Written(YColor colour, int m)
{
    return YColor((colour.Value() & 0x00FFFFFFu) | (uint32_t((colour.Alpha() + 1) * m) >> 8) << 24);
}

bool Inside(const YRect& r, int32_t x, int32_t y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// Every combination of runs, invert and the colour alphas with their own walks (255, 0) and the
// weighed one, into a clipped target from an offset mask point (the rectangle reaching past the
// mask's right and bottom edges): inside the clipped rectangle each pixel is the colour with the
// coverage's alpha (pixels of zero coverage of a mask with runs stay), outside nothing changes.
TEST(YMaskCopyKernel, CoverageBecomesTheAlphaOfTheColour)
{
    YAlphaMask mask;
    mask.Create(YSize{13, 9});
    FillMask(mask, 7);
    const YRect dest{3, 2, 22, 17};
    const YPoint origin{2, 1};
    const YRect clip{4, 1, 19, 20};
    // The part that is left: clip, and the mask's extent from the origin.
    const YRect painted{4, 2, 3 + (13 - 2) - 1, 2 + (9 - 1) - 1};
    for (const bool runs : {false, true})
        for (const bool invert : {false, true})
            for (const YColor colour : {Bgra(10, 20, 30, 255), Bgra(200, 100, 50, 0), Bgra(9, 8, 7, 127)})
            {
                if (runs)
                    mask.BuildRuns();
                else
                    mask.DropRuns();
                YBitmap target(YSize{24, 20});
                FillNoise(target, 11);
                target.SetClip(clip);
                std::vector<YColor> expected = PixelsOf(target);
                for (int32_t y = 0; y < 20; ++y)
                    for (int32_t x = 0; x < 24; ++x)
                    {
                        if (!Inside(painted, x, y))
                            continue;
                        const int m = mask.GetMask()[(x - dest.left + origin.x) + (y - dest.top + origin.y) * 13];
                        if (runs && !invert && m == 0)
                            continue;
                        expected[size_t(x + y * 24)] = Written(colour, invert ? 255 - m : m);
                    }
                AlphaMaskCopy(target, dest, mask, origin, colour, invert);
                ExpectPixels(target, expected,
                             std::string(runs ? "runs" : "no runs") + (invert ? " inverted" : "") + " colour alpha " +
                                 std::to_string(colour.Alpha()));
            }
}

// The corner cases, one pixel each: full colour and coverage, coverage 0 with and without
// runs, and the inverted copy's alpha 255 where the coverage is 0.
TEST(YMaskCopyKernel, FullAndEmptyCoverage)
{
    YAlphaMask mask;
    mask.Create(YSize{2, 1});
    mask.GetMask()[0] = 255;
    mask.GetMask()[1] = 0;
    const YColor colour = Bgra(1, 2, 3, 255);
    const YColor old = Bgra(50, 60, 70, 80);
    struct Case
    {
        bool runs, invert;
        YColor first, second;
    } cases[] = {
        {false, false, Bgra(1, 2, 3, 255), Bgra(1, 2, 3, 0)},
        {true, false, Bgra(1, 2, 3, 255), old},
        {false, true, Bgra(1, 2, 3, 0), Bgra(1, 2, 3, 255)},
        {true, true, Bgra(1, 2, 3, 0), Bgra(1, 2, 3, 255)},
    };
    for (const Case& c : cases)
    {
        if (c.runs)
            mask.BuildRuns();
        else
            mask.DropRuns();
        YBitmap target(YSize{2, 1});
        target.GetPixels()[0] = old;
        target.GetPixels()[1] = old;
        AlphaMaskCopy(target, YRect{0, 0, 1, 0}, mask, YPoint{}, colour, c.invert);
        EXPECT_EQ(target.GetPixels()[0], c.first) << c.runs << c.invert;
        EXPECT_EQ(target.GetPixels()[1], c.second) << c.runs << c.invert;
    }
}

// Runs are the non-zero stretches row by row; a change of the bytes by the mask drops them, and
// the drawer's Copy mode paints only them.
TEST(YMaskCopyKernel, RunsOfTheMask)
{
    YAlphaMask mask;
    mask.Create(YSize{6, 2});
    const uint8_t bytes[] = {0, 5, 6, 0, 0, 7, 9, 0, 0, 0, 0, 0};
    std::copy(bytes, bytes + 12, mask.GetMask());
    mask.BuildRuns();
    ASSERT_TRUE(mask.HasRuns());
    ASSERT_EQ(mask.GetRuns().Count(), 3);
    const int32_t want[][3] = {{0, 1, 2}, {0, 5, 5}, {1, 0, 0}};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(mask.GetRuns()[i].row, want[i][0]);
        EXPECT_EQ(mask.GetRuns()[i].first, want[i][1]);
        EXPECT_EQ(mask.GetRuns()[i].last, want[i][2]);
    }
    YBitmap target(YSize{6, 2});
    target.Fill(Bgra(40, 40, 40, 40));
    YDrawerToYBitmap drawer(&target);
    drawer.AlphaMask(YRect{0, 0, 5, 1}, mask, YPoint{}, Bgra(255, 255, 255, 255), 12);
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(target.GetPixels()[i], bytes[i] == 0 ? Bgra(40, 40, 40, 40) : Bgra(255, 255, 255, bytes[i])) << i;

    YAlphaMask other;
    other.Create(YSize{1, 1});
    other.Fill(1);
    mask.AddMask(YRect{0, 0, 0, 0}, other, YPoint{}, 255);
    EXPECT_FALSE(mask.HasRuns());
    mask.BuildRuns();
    mask.FillCircle(YPoint{2, 1}, 1, 255);
    EXPECT_FALSE(mask.HasRuns());
    mask.BuildRuns();
    mask.Fill(0);
    EXPECT_FALSE(mask.HasRuns());
}

// The alpha blend of bitmaps, case by case: opacity 255 copies opaque pixels'
// colours and keeps the destination's alpha, opacity 0 changes nothing, a source alpha of 127 at
// opacity 255 blends with weight ((127 + 1) x 255) >> 8 = 127.
TEST(YMaskCopyKernel, AlphaBlendBlitWeights)
{
    YBitmap source(YSize{3, 1});
    source.GetPixels()[0] = Bgra(10, 20, 30, 255);
    source.GetPixels()[1] = Bgra(200, 100, 0, 127);
    source.GetPixels()[2] = Bgra(7, 7, 7, 0);
    const YColor old = Bgra(100, 50, 250, 33);
    const auto mix = [](int d, int s) { return (d * (255 - 127) + s * 127) >> 8; };
    struct Case
    {
        uint8_t opacity;
        YColor want[3];
    } cases[] = {
        {255, {Bgra(10, 20, 30, 33), Bgra(mix(100, 200), mix(50, 100), mix(250, 0), 33), old}},
        {0, {old, old, old}},
    };
    for (const Case& c : cases)
    {
        YBitmap target(YSize{3, 1});
        target.Fill(old);
        YDrawerToYBitmap drawer(&target);
        drawer.BitBlt(YRect{0, 0, 2, 0}, source, YPoint{}, c.opacity, 1);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(target.GetPixels()[i], c.want[i]) << "opacity " << int(c.opacity) << " pixel " << i;
    }
}

// Stretched alpha blends: a 1 x 1 source fills the destination with its pixel, weighed by its
// alpha and the opacity, with the bilinear filter asked; a source part starting left of the source
// begins at the column that maps onto source column 0 (part -5..5 onto 21 columns: two columns a
// source pixel, so column 10).
TEST(YMaskCopyKernel, StretchedAlphaBlendEdges)
{
    YBitmap dot(YSize{1, 1});
    dot.GetPixels()[0] = Bgra(255, 0, 0, 255);
    YBitmap target(YSize{5, 4});
    target.Fill(Bgra(0, 0, 0, 255));
    YDrawerToYBitmap drawer(&target);
    drawer.StretchBlt(YRect{1, 1, 3, 2}, dot, YRect{0, 0, 0, 0}, 127, 1);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(target.GetPixels()[x + y * 5],
                      Inside(YRect{1, 1, 3, 2}, x, y) ? Bgra((255 * 127) >> 8, 0, 0, 255) : Bgra(0, 0, 0, 255))
                << x << "," << y;

    YBitmap source(YSize{6, 1});
    source.Fill(Bgra(255, 255, 255, 255));
    YBitmap wide(YSize{21, 1});
    wide.Fill(Bgra(0, 0, 0, 255));
    YDrawerToYBitmap wideDrawer(&wide);
    wideDrawer.StretchBlt(YRect{0, 0, 20, 0}, source, YRect{-5, 0, 5, 0}, 255, 1);
    for (int32_t x = 0; x < 21; ++x)
        EXPECT_EQ(wide.GetPixels()[x], x < 10 ? Bgra(0, 0, 0, 255) : Bgra(255, 255, 255, 255)) << x;

    // Opacity 0 leaves every pixel.
    wide.Fill(Bgra(1, 2, 3, 4));
    wideDrawer.StretchBlt(YRect{0, 0, 20, 0}, source, YRect{0, 0, 5, 0}, 0, 1);
    for (int32_t x = 0; x < 21; ++x)
        EXPECT_EQ(wide.GetPixels()[x], Bgra(1, 2, 3, 4)) << x;
}
} // namespace
