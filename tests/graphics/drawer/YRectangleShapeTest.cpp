#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/drawer/kernels/YRectangleKernels.h"
#include "tests/graphics/drawer/detail/YShapeCoverage.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
using namespace YShapeCoverage;

// The outline of rect: the top and bottom rows and the columns between them, each pixel once.
Map Outline(YRect r)
{
    Map map;
    AddRect(map, YRect{r.left, r.top, r.right, r.top}, 255);
    AddRect(map, YRect{r.left, r.bottom, r.right, r.bottom}, 255);
    AddRect(map, YRect{r.left, r.top + 1, r.left, r.bottom - 1}, 255);
    AddRect(map, YRect{r.right, r.top + 1, r.right, r.bottom - 1}, 255);
    return map;
}

TEST(YDrawerRectangles, FilledInEveryMode)
{
    Map map;
    AddRect(map, YRect{2, 3, 10, 8}, 255);
    ExpectEveryMode(
        YSize{14, 12}, map,
        [](YDrawer& drawer, const YColor& colour, int32_t mode) {
            YRect rect{10, 8, 2, 3};
            drawer.FillRectangle(rect, colour, mode);
            EXPECT_EQ(rect, (YRect{2, 3, 10, 8})); // ordered, whatever the mode
        },
        "filled rectangle",
        // An opaque alpha blend is the colour itself, alpha included.
        [](std::vector<YColor>& expected, int mode, YColor colour) {
            if (mode == 1 && colour.Alpha() == 255)
                for (int32_t y = 3; y <= 8; ++y)
                    for (int32_t x = 2; x <= 10; ++x)
                        expected[size_t(x + y * 14)] = colour;
        });
}

TEST(YDrawerRectangles, FilledWorkedValues)
{
    struct Case
    {
        YColor pixel, colour;
        int mode;
        YColor result;
    };
    const Case cases[] = {
        {Bgra(100, 100, 100, 255), Bgra(255, 128, 0, 255), 3, Bgra(100, 50, 0, 255)},   // Modulate
        {Bgra(10, 20, 40, 255), Bgra(0, 0, 200, 255), 20, Bgra(60, 120, 240, 255)},     // Lighten
        {Bgra(10, 20, 40, 255), Bgra(0, 0, 200, 255), 21, Bgra(0, 0, 0, 255)},          // Darken
        {Bgra(100, 100, 100, 255), Bgra(0, 128, 255, 255), 23, Bgra(0, 0, 100, 255)},   // IncContrast
        {Bgra(100, 200, 50, 255), Bgra(128, 128, 128, 255), 25, Bgra(200, 255, 100, 255)}, // LightenByContrast
        {Bgra(100, 200, 50, 255), Bgra(128, 128, 128, 255), 26, Bgra(0, 145, 0, 255)},  // DarkenByContrast
        {Bgra(10, 20, 30, 1), Bgra(5, 6, 7, 255), 13, Bgra(5, 6, 7, 255)},              // Overlay on alpha 1
        {Bgra(10, 20, 30, 200), Bgra(5, 6, 7, 100), 13, Bgra(8, 14, 20, 255)},          // Overlay: alphas summed
        {Bgra(10, 20, 30, 40), Bgra(200, 100, 50, 254), 1, Bgra(198, 99, 49, 40)},      // (d + 254 c) >> 8
        {Bgra(10, 20, 30, 40), Bgra(200, 100, 50, 255), 1, Bgra(200, 100, 50, 255)},    // solid
        {Bgra(10, 20, 30, 40), Bgra(200, 100, 50, 0), 12, Bgra(200, 100, 50, 0)},       // Copy at alpha 0
        {Bgra(90, 90, 90, 255), Bgra(0, 0, 0, 255), 24, Bgra(127, 127, 127, 255)},      // DecContrast with black
        {Bgra(90, 91, 1, 255), Bgra(255, 255, 255, 128), 24, Bgra(89, 90, 0, 255)},     // never quite reaches r
    };
    for (const Case& c : cases)
    {
        YBitmap target(YSize{3, 3});
        target.Fill(c.pixel);
        YRect rect{1, 1, 1, 1};
        YDrawerToYBitmap(&target).FillRectangle(rect, c.colour, c.mode);
        EXPECT_EQ(target.GetPixels()[4], c.result) << "mode " << c.mode;
        EXPECT_EQ(target.GetPixels()[0], c.pixel);
    }
}

// The plain fills of Copy and of an opaque alpha blend mark the bitmap changed; blending fills
// and outlines leave the mark to their caller.
TEST(YDrawerRectangles, OnlyPlainFillsMarkTheBitmapChanged)
{
    struct Case
    {
        int mode;
        int alpha;
        bool outline;
        bool changed;
    };
    const Case cases[] = {{12, 0, false, true}, {1, 255, false, true}, {1, 254, false, false}, {15, 255, false, false},
                          {12, 255, true, false}, {1, 255, true, false}};
    for (const Case& c : cases)
    {
        YBitmap target(YSize{6, 6});
        target.SetFlag(YRaster::kChanged, false);
        YRect rect{1, 1, 4, 4};
        YDrawerToYBitmap drawer(&target);
        if (c.outline)
            drawer.Rectangle(rect, Bgra(1, 2, 3, c.alpha), c.mode);
        else
            drawer.FillRectangle(rect, Bgra(1, 2, 3, c.alpha), c.mode);
        EXPECT_EQ((target.GetFlags() & YRaster::kChanged) != 0, c.changed) << c.mode << " " << c.alpha;
    }
}

TEST(YDrawerRectangles, FilledAndClipped)
{
    YBitmap target(YSize{12, 10});
    target.Fill(Bgra(0, 0, 0, 255));
    target.SetClip(YRect{3, 2, 7, 6});
    YDrawerToYBitmap drawer(&target);
    YRect rect{-5, -5, 5, 4};
    drawer.FillRectangle(rect, Bgra(255, 255, 255, 100), 15);
    EXPECT_EQ(rect, (YRect{-5, -5, 5, 4})); // never clipped in the caller's record
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 12; ++x)
        {
            const bool inside = x >= 3 && x <= 5 && y >= 2 && y <= 4;
            EXPECT_EQ(target.GetPixels()[x + y * 12], inside ? Bgra(100, 100, 100, 255) : Bgra(0, 0, 0, 255)) << x << "," << y;
        }
    // An empty clip paints nothing in any mode.
    target.SetClip(YRect{5, 5, 4, 9});
    const std::vector<YColor> before = PixelsOf(target);
    for (int mode = 1; mode <= 26; ++mode)
    {
        YRect all{0, 0, 11, 9};
        drawer.FillRectangle(all, Bgra(1, 2, 3, 0), mode);
    }
    EXPECT_EQ(PixelsOf(target), before);
}

TEST(YDrawerRectangles, OutlineInEveryMode)
{
    ExpectEveryMode(
        YSize{14, 12}, Outline(YRect{2, 3, 10, 8}),
        [](YDrawer& drawer, const YColor& colour, int32_t mode) {
            YRect rect{10, 3, 2, 8};
            drawer.Rectangle(rect, colour, mode);
            EXPECT_EQ(rect, (YRect{2, 3, 10, 8}));
        },
        "rectangle outline");
}

TEST(YDrawerRectangles, OutlineShapes)
{
    struct Case
    {
        YRect rect;
        Map expected;
    };
    Map one, twoRows, threeRows, column;
    one[YPoint{4, 4}] = 255;
    AddRect(twoRows, YRect{2, 2, 6, 3}, 255);
    AddRect(threeRows, YRect{2, 2, 6, 2}, 255);
    AddRect(threeRows, YRect{2, 4, 6, 4}, 255);
    threeRows[YPoint{2, 3}] = threeRows[YPoint{6, 3}] = 255;
    AddRect(column, YRect{5, 1, 5, 7}, 255);
    const Case cases[] = {{{4, 4, 4, 4}, one}, {{2, 2, 6, 3}, twoRows}, {{2, 2, 6, 4}, threeRows}, {{5, 1, 5, 7}, column}};
    for (const Case& c : cases)
    {
        ExpectMap(Measure(YSize{10, 10},
                          [&](YDrawer& drawer, const YColor& colour, int32_t mode) {
                              YRect r = c.rect;
                              drawer.Rectangle(r, colour, mode);
                          }),
                  c.expected, "outline");
        // Each pixel is painted once: in Invert an opaque colour inverts the outline exactly once.
        YBitmap target(YSize{10, 10});
        target.Fill(Bgra(10, 20, 30, 255));
        YRect r = c.rect;
        YDrawerToYBitmap(&target).Rectangle(r, Bgra(0, 0, 0, 255), 14);
        for (const auto& [p, coverage] : c.expected)
            EXPECT_EQ(target.GetPixels()[p.x + p.y * 10], Bgra(245, 235, 225, 255));
    }
    // The top row above the clip: the bottom row and the visible rows of the columns are painted.
    Map clipped;
    AddRect(clipped, YRect{1, 7, 8, 7}, 255);
    AddRect(clipped, YRect{1, 2, 1, 6}, 255);
    AddRect(clipped, YRect{8, 2, 8, 6}, 255);
    ExpectMap(Measure(YSize{10, 10},
                      [](YDrawer& drawer, const YColor& colour, int32_t mode) {
                          YRect r{1, 0, 8, 7};
                          drawer.Rectangle(r, colour, mode);
                      },
                      YRect{0, 2, 9, 9}),
              clipped, "outline under the clip");
    // A rectangle round the whole clip paints nothing.
    EXPECT_TRUE(Measure(YSize{10, 10},
                        [](YDrawer& drawer, const YColor& colour, int32_t mode) {
                            YRect r{0, 0, 9, 9};
                            drawer.Rectangle(r, colour, mode);
                        },
                        YRect{2, 2, 7, 7})
                    .empty());
}

TEST(YDrawerRectangles, SideKernelsTakeTheirEndsInEitherOrder)
{
    for (int order = 0; order < 2; ++order)
    {
        YBitmap target(YSize{8, 8});
        target.Fill(Bgra(0, 0, 0, 255));
        target.SetClip(YRect{1, 1, 6, 6});
        const YColor white = Bgra(255, 255, 255, 255);
        YRectangleKernels<YBlendMode::Invert>::Column(target, 3, order ? 9 : -2, order ? -2 : 9, white);
        YRectangleKernels<YBlendMode::DecContrast>::Row(target, order ? 0 : 7, 5, order ? 7 : 0, Bgra(0, 0, 0, 255));
        YRectangleKernels<YBlendMode::Average>::Column(target, 0, 0, 7, white); // outside the clip's columns
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
            {
                YColor want = Bgra(0, 0, 0, 255);
                if (x == 3 && y >= 1 && y <= 6)
                    want = white;
                if (y == 5 && x >= 1 && x <= 6)
                    want = Bgra(127, 127, 127, 255); // towards 127 by black: 127 from 0 and 255 alike
                EXPECT_EQ(target.GetPixels()[x + y * 8], want) << x << "," << y;
            }
    }
}

// The gradient's colour at t, each byte (end t + start (255 - t)) >> 8, the ends exact.
YColor GradientAt(YColor start, YColor end, int t)
{
    if (t == 0)
        return start;
    if (t == 255)
        return end;
    const auto mix = [&](int s, int e) { return (e * t + s * (255 - t)) / 256; };
    return Bgra(mix(start.Blue(), end.Blue()), mix(start.Green(), end.Green()), mix(start.Red(), end.Red()),
                mix(start.Alpha(), end.Alpha()));
}

TEST(YDrawerRectangles, Gradients)
{
    const YColor start = Bgra(0, 0, 0, 255), end = Bgra(255, 255, 255, 255);
    // 256 columns: the position of column x is x - left exactly; the ends are solid fills.
    YBitmap target(YSize{260, 3});
    target.Fill(Bgra(9, 9, 9, 40));
    YDrawerToYBitmap drawer(&target);
    YRect rect{257, 2, 2, 0};
    drawer.FillRectangleGradient(rect, start, end, 1, 1);
    EXPECT_EQ(rect, (YRect{2, 0, 257, 2}));
    for (int32_t x = 0; x < 260; ++x)
    {
        YColor want = Bgra(9, 9, 9, 40);
        if (x >= 2 && x <= 257)
        {
            const YColor line = GradientAt(start, end, x - 2);
            want = line.Alpha() == 255 ? line
                                       : YPixelReference::ToColor(YPixelReference::Blend(
                                             1, YPixelReference::FromColor(want), YPixelReference::FromColor(line),
                                             line.Alpha()));
        }
        EXPECT_EQ(target.GetPixels()[x + 260], want) << x;
    }
    EXPECT_EQ(GradientAt(start, end, 128), Bgra(127, 127, 127, 254));
    // Vertical for every other direction, measured from the top even where the clip cuts it.
    for (const int direction : {0, 2, -1})
    {
        YBitmap column(YSize{3, 20});
        column.Fill(Bgra(0, 0, 0, 255));
        column.SetClip(YRect{0, 5, 2, 19});
        YRect r{1, 0, 1, 17};
        YDrawerToYBitmap(&column).FillRectangleGradient(r, Bgra(0, 0, 0, 255), Bgra(170, 170, 170, 255), direction, 15);
        for (int32_t y = 0; y < 20; ++y)
        {
            // Add on black: each channel becomes ((line channel + 1) x line alpha) >> 8.
            const YColor line = GradientAt(Bgra(0, 0, 0, 255), Bgra(170, 170, 170, 255), y * 255 / 17);
            const int added = y >= 5 && y <= 17 ? (line.Blue() + 1) * line.Alpha() / 256 : 0;
            EXPECT_EQ(column.GetPixels()[1 + y * 3], Bgra(added, added, added, 255)) << direction << " row " << y;
            EXPECT_EQ(column.GetPixels()[y * 3], Bgra(0, 0, 0, 255));
        }
    }
    // One column wide: the start colour; two: start, then end; mode None paints nothing.
    YBitmap small(YSize{4, 2});
    small.Fill(Bgra(0, 0, 0, 255));
    YRect one{0, 0, 0, 1}, two{2, 0, 3, 1}, none{0, 0, 3, 1};
    YDrawerToYBitmap smallDrawer(&small);
    smallDrawer.FillRectangleGradient(one, Bgra(1, 2, 3, 255), Bgra(7, 8, 9, 255), 1, 1);
    smallDrawer.FillRectangleGradient(two, Bgra(1, 2, 3, 255), Bgra(7, 8, 9, 255), 1, 1);
    smallDrawer.FillRectangleGradient(none, Bgra(99, 99, 99, 255), Bgra(99, 99, 99, 255), 1, 0);
    EXPECT_EQ(PixelsOf(small), (std::vector<YColor>{Bgra(1, 2, 3, 255), Bgra(0, 0, 0, 255), Bgra(1, 2, 3, 255),
                                                    Bgra(7, 8, 9, 255), Bgra(1, 2, 3, 255), Bgra(0, 0, 0, 255),
                                                    Bgra(1, 2, 3, 255), Bgra(7, 8, 9, 255)}));
}

// Each line of a gradient is a filled rectangle of its own colour: blended by the mode's rule, or
// the colour itself where it is opaque in AlphaBlend and in Copy.
TEST(YDrawerRectangles, GradientsInEveryMode)
{
    const YColor start = Bgra(10, 200, 90, 255), end = Bgra(240, 30, 160, 40);
    for (const int direction : {1, 0})
        for (int mode = 0; mode <= 27; ++mode)
        {
            YBitmap target(YSize{9, 8});
            FillNoise(target, 171 + uint32_t(mode));
            std::vector<YColor> expected = PixelsOf(target);
            for (int32_t y = 1; y <= 6; ++y)
                for (int32_t x = 2; x <= 7; ++x)
                {
                    // Six columns and six rows: the position runs over 5 steps either way.
                    const int t = (direction == 1 ? x - 2 : y - 1) * 255 / 5;
                    const YColor line = GradientAt(start, end, t);
                    YColor& d = expected[size_t(x + y * 9)];
                    if ((mode == 1 && line.Alpha() == 255) || mode == 12)
                        d = line;
                    else if (mode >= 1 && mode <= 26)
                        d = YPixelReference::ToColor(YPixelReference::Blend(mode, YPixelReference::FromColor(d),
                                                                            YPixelReference::FromColor(line), line.Alpha()));
                }
            YRect rect{7, 6, 2, 1};
            YDrawerToYBitmap(&target).FillRectangleGradient(rect, start, end, direction, mode);
            ExpectPixels(target, expected, "gradient " + std::to_string(direction) + ", mode " + std::to_string(mode));
        }
}

// The rounded outline of rect (0, 0)-(10, 10) with radius 3: the worked bottom-right corner
// (centre (7, 7)) mirrored to the other three, and the straight sides between.
Map RoundOutline3()
{
    Map map;
    AddRect(map, YRect{3, 0, 7, 0}, 255);
    AddRect(map, YRect{3, 10, 7, 10}, 255);
    AddRect(map, YRect{0, 3, 0, 7}, 255);
    AddRect(map, YRect{10, 3, 10, 7}, 255);
    const int corner[][3] = {{8, 10, 211}, {9, 10, 60}, {10, 8, 211}, {10, 9, 60}, {8, 9, 44}, {9, 8, 44}, {9, 9, 195}};
    for (const auto& [x, y, c] : corner)
        for (const int mx : {0, 1})
            for (const int my : {0, 1})
                map[YPoint{mx ? 10 - x : x, my ? 10 - y : y}] = c;
    return map;
}

TEST(YDrawerRoundRectangles, OutlineWorkedValues)
{
    const auto outline = [](YRect rect, int32_t radius) {
        return [=](YDrawer& drawer, const YColor& colour, int32_t mode) {
            YRect r = rect;
            drawer.RoundRectangle(r, radius, colour, mode);
        };
    };
    ExpectMap(Measure(YSize{12, 12}, outline({10, 10, 0, 0}, 3)), RoundOutline3(), "radius 3");
    // Radius 2: the pixels beside each corner 186, the diagonal ones 69, the corners themselves untouched.
    Map two;
    AddRect(two, YRect{2, 0, 6, 0}, 255);
    AddRect(two, YRect{2, 8, 6, 8}, 255);
    AddRect(two, YRect{0, 2, 0, 6}, 255);
    AddRect(two, YRect{8, 2, 8, 6}, 255);
    for (const auto& [x, y, c] : std::vector<std::array<int, 3>>{{1, 0, 186}, {0, 1, 186}, {1, 1, 69}})
        for (const int mx : {0, 1})
            for (const int my : {0, 1})
                two[YPoint{mx ? 8 - x : x, my ? 8 - y : y}] = c;
    ExpectMap(Measure(YSize{10, 10}, outline({0, 0, 8, 8}, 2)), two, "radius 2");
    // Radius 5, bottom-right corner of (10, 10)-(20, 20) (centre (15, 15)), mirrored across its diagonal.
    const Map five = Measure(YSize{22, 22}, outline({10, 10, 20, 20}, 5));
    const int rows[][3] = {{15, 20, 255}, {16, 20, 229}, {17, 20, 148}, {18, 20, 0}, {16, 19, 26}, {17, 19, 107},
                           {18, 19, 255}, {19, 19, 0}};
    for (const auto& [x, y, c] : rows)
    {
        ASSERT_TRUE(five.count(YPoint{x, y})) << x << "," << y;
        EXPECT_EQ(five.at(YPoint{x, y}), c) << x << "," << y;
        EXPECT_EQ(five.at(YPoint{y, x}), c) << y << "," << x;
    }
    EXPECT_FALSE(five.count(YPoint{20, 20}));
    EXPECT_FALSE(five.count(YPoint{19, 20}));
    // Radius 1: the border but its corners, which are visited with coverage 0.
    Map border1;
    AddRect(border1, YRect{0, 0, 6, 0}, 255);
    AddRect(border1, YRect{0, 5, 6, 5}, 255);
    AddRect(border1, YRect{0, 1, 0, 4}, 255);
    AddRect(border1, YRect{6, 1, 6, 4}, 255);
    border1[YPoint{0, 0}] = border1[YPoint{6, 0}] = border1[YPoint{0, 5}] = border1[YPoint{6, 5}] = 0;
    ExpectMap(Measure(YSize{8, 8}, outline({0, 0, 6, 5}, 1)), border1, "radius 1");
    // A radius beyond half the smaller side is cut to it; below 1 the plain border.
    ExpectMap(Measure(YSize{22, 8}, outline({0, 0, 20, 6}, 100)), Measure(YSize{22, 8}, outline({0, 0, 20, 6}, 3)),
              "radius cut");
    for (const int32_t radius : {0, -4})
        ExpectMap(Measure(YSize{12, 12}, outline({1, 2, 9, 8}, radius)), Outline(YRect{1, 2, 9, 8}), "plain border");
    ExpectMap(Measure(YSize{12, 12}, outline({1, 2, 2, 9}, 5)), Outline(YRect{1, 2, 2, 9}), "two columns");
    Map line;
    AddRect(line, YRect{4, 1, 4, 9}, 255);
    ExpectMap(Measure(YSize{12, 12}, outline({4, 1, 4, 9}, 3)), line, "one column");
}

TEST(YDrawerRoundRectangles, OutlineInEveryMode)
{
    ExpectEveryMode(
        YSize{13, 12}, RoundOutline3(),
        [](YDrawer& drawer, const YColor& colour, int32_t mode) {
            YRect r{0, 10, 10, 0};
            drawer.RoundRectangle(r, 3, colour, mode);
            EXPECT_EQ(r, (YRect{0, 0, 10, 10}));
        },
        "rounded outline");
    // Overlay's worked pixels: black at alpha 100 over (100, 100, 100, 200).
    YBitmap target(YSize{11, 11});
    target.Fill(Bgra(100, 100, 100, 200));
    YRect r{0, 0, 10, 10};
    YDrawerToYBitmap(&target).RoundRectangle(r, 3, Bgra(0, 0, 0, 100), 13);
    EXPECT_EQ(target.GetPixels()[5 + 10 * 11], Bgra(60, 60, 60, 255));
    EXPECT_EQ(target.GetPixels()[8 + 10 * 11], Bgra(67, 67, 67, 255));
    EXPECT_EQ(target.GetPixels()[9 + 10 * 11], Bgra(90, 90, 90, 223));
    EXPECT_EQ(target.GetPixels()[10 + 10 * 11], Bgra(100, 100, 100, 200));
}

// The filled rounded rectangle (2, 2)-(19, 15) with radius 5, row by row as worked out.
Map FilledRound5()
{
    Map map;
    const auto row = [&](int32_t y, int32_t first, int32_t last) { AddRect(map, YRect{first, y, last, y}, 255); };
    for (const int32_t y : {2, 15})
    {
        row(y, 4, 17);
        map[YPoint{4, y}] = map[YPoint{17, y}] = 43;
        map[YPoint{5, y}] = map[YPoint{16, y}] = 157;
        map[YPoint{6, y}] = map[YPoint{15, y}] = 230;
    }
    for (const int32_t y : {3, 14})
    {
        row(y, 3, 18);
        map[YPoint{3, y}] = map[YPoint{18, y}] = 88;
    }
    const int ends[][2] = {{4, 43}, {13, 43}, {5, 157}, {12, 157}, {6, 230}, {11, 230}};
    for (const auto& [y, c] : ends)
    {
        row(y, 2, 19);
        map[YPoint{2, y}] = map[YPoint{19, y}] = c;
    }
    for (int32_t y = 7; y <= 10; ++y)
        row(y, 2, 19);
    return map;
}

TEST(YDrawerRoundRectangles, FilledWorkedValues)
{
    const auto fill = [](YRect rect, int32_t radius) {
        return [=](YDrawer& drawer, const YColor& colour, int32_t mode) {
            YRect r = rect;
            drawer.FillRoundRectangle(r, radius, colour, mode);
        };
    };
    ExpectMap(Measure(YSize{22, 18}, fill({19, 15, 2, 2}, 5)), FilledRound5(), "radius 5");
    // Radii 1 to 3: the rectangle full but its corners.
    const auto corners = [](YRect rect, std::vector<std::array<int, 3>> offsets, std::vector<std::array<int, 2>> missing) {
        Map map;
        AddRect(map, rect, 255);
        for (const auto& [dx, dy, c] : offsets)
            for (const int mx : {0, 1})
                for (const int my : {0, 1})
                    map[YPoint{mx ? rect.right - dx : rect.left + dx, my ? rect.bottom - dy : rect.top + dy}] = c;
        for (const auto& [dx, dy] : missing)
            for (const int mx : {0, 1})
                for (const int my : {0, 1})
                    map.erase(YPoint{mx ? rect.right - dx : rect.left + dx, my ? rect.bottom - dy : rect.top + dy});
        return map;
    };
    ExpectMap(Measure(YSize{5, 5}, fill({0, 0, 2, 2}, 1)), corners({0, 0, 2, 2}, {{0, 0, 149}}, {}), "radius 1");
    ExpectMap(Measure(YSize{12, 10}, fill({0, 0, 9, 7}, 2)), corners({0, 0, 9, 7}, {{0, 0, 44}, {1, 0, 195}, {0, 1, 195}}, {}),
              "radius 2");
    ExpectMap(Measure(YSize{12, 10}, fill({0, 0, 9, 7}, 3)),
              corners({0, 0, 9, 7}, {{1, 0, 101}, {2, 0, 214}, {0, 1, 101}, {0, 2, 214}}, {{0, 0}}), "radius 3");
    // Radius 4 on (0, 0)-(13, 9): coverage 0 at both ends of rows 1 and 8, (1, 0) not visited.
    const Map four = corners({0, 0, 13, 9}, {{2, 0, 135}, {3, 0, 224}, {0, 1, 0}, {0, 2, 135}, {0, 3, 224}}, {{0, 0}, {1, 0}});
    ExpectMap(Measure(YSize{15, 11}, fill({0, 0, 13, 9}, 4)), four, "radius 4");
    ExpectMap(Measure(YSize{15, 11}, fill({0, 0, 13, 9}, 100)), four, "radius cut to 4");
    // A 5 x 5 square with radius 10 fills as with radius 2.
    ExpectMap(Measure(YSize{7, 7}, fill({1, 1, 5, 5}, 10)), corners({1, 1, 5, 5}, {{0, 0, 44}, {1, 0, 195}, {0, 1, 195}}, {}),
              "5 x 5");
    // Radius 0 or below, and shapes one or two pixels across: the plain rectangle.
    Map plain;
    AddRect(plain, YRect{1, 2, 8, 6}, 255);
    for (const int32_t radius : {0, -3})
        ExpectMap(Measure(YSize{10, 10}, fill({1, 2, 8, 6}, radius)), plain, "plain");
    Map thin, dot;
    AddRect(thin, YRect{3, 1, 4, 8}, 255);
    dot[YPoint{6, 6}] = 255;
    ExpectMap(Measure(YSize{10, 10}, fill({3, 1, 4, 8}, 3)), thin, "two columns");
    ExpectMap(Measure(YSize{10, 10}, fill({6, 6, 6, 6}, 3)), dot, "one pixel");
    // A clip through a corner changes only the pixels inside it, with their unclipped values.
    Map clipped;
    for (const auto& [p, c] : FilledRound5())
        if (p.x >= 1 && p.x <= 5 && p.y >= 3 && p.y <= 9)
            clipped[p] = c;
    ExpectMap(Measure(YSize{22, 18}, fill({2, 2, 19, 15}, 5), YRect{1, 3, 5, 9}), clipped, "clipped corner");
}

TEST(YDrawerRoundRectangles, FilledInEveryMode)
{
    ExpectEveryMode(
        YSize{22, 18}, FilledRound5(),
        [](YDrawer& drawer, const YColor& colour, int32_t mode) {
            YRect r{2, 15, 19, 2};
            drawer.FillRoundRectangle(r, 5, colour, mode);
            EXPECT_EQ(r, (YRect{2, 2, 19, 15}));
        },
        "filled rounded rectangle");
}
} // namespace
