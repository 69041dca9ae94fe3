#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/drawer/YLineClip.h"
#include "graphics/drawer/kernels/YBitmapKernels.h"
#include "graphics/drawer/kernels/YBlendDispatch.h"
#include "tests/graphics/drawer/detail/YDrawerTestPixels.h"
#include "tests/graphics/drawer/detail/YPixelReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace YDrawerTestPixels;

struct DoubleClip
{
    YDoubleRect rect;
    YDoublePoint p1, p2;
    bool result;
    YDoublePoint q1, q2; // the points after a true result
};

TEST(YLineClip, FractionalSegments)
{
    const YDoubleRect r{0, 0, 10, 10};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const DoubleClip cases[] = {
        {r, {2, 3}, {5, 7}, true, {2, 3}, {5, 7}},            // inside
        {r, {5, 7}, {2, 3}, true, {2, 3}, {5, 7}},            // inside, ends exchanged
        {r, {0, 0}, {10, 0}, true, {0, 0}, {10, 0}},          // along the top edge
        {r, {-5, 5}, {5, 5}, true, {0, 5}, {5, 5}},           // cut at the left
        {r, {5, 5}, {15, 10}, true, {5, 5}, {10, 7.5}},       // cut at the right
        {r, {4, -2}, {4, 12}, true, {4, 0}, {4, 10}},         // vertical: top and bottom
        {r, {2, -2}, {6, 14}, true, {2.5, 0}, {5, 10}},       // top and bottom
        {r, {-5, 5}, {-1, 6}, false, {}, {}},                 // wholly left
        {r, {11, 5}, {12, 6}, false, {}, {}},                 // wholly right
        {r, {1, -5}, {8, -1}, false, {}, {}},                 // wholly above
        {r, {1, 11}, {8, 15}, false, {}, {}},                 // wholly below
        {r, {-4, 8}, {4, 16}, false, {}, {}},                 // beside the bottom-left corner
        {r, {3, 3}, {3, 3}, true, {3, 3}, {3, 3}},            // a point inside
        {r, {3, 13}, {3, 13}, false, {}, {}},                 // a point outside
        {r, {nan, 1}, {5, 5}, false, {}, {}},                 // no finite number
        {r, {1, 1}, {inf, 5}, false, {}, {}},
        {r, {1, -inf}, {1, 5}, false, {}, {}},
        {YDoubleRect{0, 0, 1e-10, 10}, {0, 1}, {0, 2}, false, {}, {}}, // too narrow
    };
    for (const DoubleClip& c : cases)
    {
        YDoublePoint p1 = c.p1, p2 = c.p2;
        ASSERT_EQ(ClipLineToRect(c.rect, p1, p2), c.result) << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y;
        if (c.result)
        {
            EXPECT_DOUBLE_EQ(p1.x, c.q1.x);
            EXPECT_DOUBLE_EQ(p1.y, c.q1.y);
            EXPECT_DOUBLE_EQ(p2.x, c.q2.x);
            EXPECT_DOUBLE_EQ(p2.y, c.q2.y);
        }
    }
    // A rectangle too narrow leaves the points untouched.
    YDoublePoint a{7, 1}, b{0, 2};
    EXPECT_FALSE(ClipLineToRect(YDoubleRect{0, 0, 10, 1e-11}, a, b));
    EXPECT_EQ(a, (YDoublePoint{7, 1}));
}

TEST(YLineClip, IntegerSegments)
{
    struct Case
    {
        YRect rect;
        YPoint p1, p2;
        bool result;
        YPoint q1, q2;
    };
    const Case cases[] = {
        {{0, 0, 100, 100}, {-10, 0}, {10, 3}, true, {0, 1}, {10, 3}}, // 3 x 10 / 20 truncates to 1
        {{0, 0, 100, 100}, {10, 3}, {-10, 0}, true, {0, 1}, {10, 3}},
        {{5, 0, 5, 20}, {0, 0}, {10, 10}, true, {5, 5}, {5, 5}},       // one column
        {{0, 0, 100, 100}, {50, -10}, {50, 200}, true, {50, 0}, {50, 100}},
        {{0, 0, 10, 10}, {-5, 8}, {3, 16}, false, {}, {}},
        {{0, 0, -1, 10}, {1, 1}, {2, 2}, false, {}, {}},
        // Far beyond 46340 the products still fit (64 bits): 100000 x 100 / 200000.
        {{0, 0, 100, 100}, {-100000, 0}, {100000, 200}, true, {0, 100}, {0, 100}},
        // Across the whole int range the differences take 33 bits and their products 66:
        // (2^32 - 1) x (5 + 2^31) / (2^32 - 1) moves the start exactly onto (5, 5).
        {{5, 0, 19, 19}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, true, {5, 5}, {19, 19}},
        {{5, 0, 19, 19}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN}, true, {5, 5}, {19, 19}},
        // 100 x 2^31 / (2^32 - 1) truncates to 50, 100 - 100 x (2^31 - 101) / (2^32 - 1) to 51.
        {{0, 0, 100, 100}, {INT32_MIN, 0}, {INT32_MAX, 100}, true, {0, 50}, {100, 51}},
        {{0, 0, 10, 10}, {5, INT32_MIN}, {5, INT32_MAX}, true, {5, 0}, {5, 10}},
        {{3, 3, 19, 19}, {7, INT32_MIN}, {8, INT32_MAX}, true, {7, 3}, {8, 19}},
        {{0, 0, 19, 19}, {INT32_MIN, INT32_MIN + 1}, {INT32_MAX, INT32_MAX - 3}, true, {2, 0}, {19, 17}},
        // The anti-diagonal passes just above the corner (0, 0): cut to (0, -1) - (19, -20).
        {{0, 0, 19, 19}, {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}, false, {}, {}},
    };
    for (const Case& c : cases)
    {
        YPoint p1 = c.p1, p2 = c.p2;
        ASSERT_EQ(ClipIntLineToRect(c.rect, p1, p2), c.result) << c.p1.x << "," << c.p1.y;
        if (c.result)
        {
            EXPECT_EQ(p1, c.q1) << c.p1.x << "," << c.p1.y << " -> " << p1.x << "," << p1.y;
            EXPECT_EQ(p2, c.q2) << c.p2.x << "," << c.p2.y << " -> " << p2.x << "," << p2.y;
        }
    }
}

using Coverages = std::vector<std::pair<YPoint, int>>;

// The worked coverages of two integer lines, in drawing order.
const Coverages kLine10x3 = {{{0, 0}, 255}, {{1, 0}, 179}, {{1, 1}, 76},  {{2, 1}, 153}, {{2, 0}, 102},
                             {{3, 1}, 230}, {{3, 0}, 25},  {{4, 1}, 204}, {{4, 2}, 51},  {{5, 2}, 127},
                             {{5, 1}, 128}, {{6, 2}, 204}, {{6, 1}, 51},  {{7, 2}, 230}, {{7, 3}, 25},
                             {{8, 2}, 153}, {{8, 3}, 102}, {{9, 3}, 179}, {{9, 2}, 76},  {{10, 3}, 255}};
const Coverages kLine4x2 = {{{0, 0}, 255}, {{1, 1}, 127}, {{1, 0}, 128}, {{2, 1}, 255},
                            {{3, 2}, 127}, {{3, 1}, 128}, {{4, 2}, 255}};

// The pixels of target after blending colour with mode at the given coverages, one after another.
std::vector<YColor> Expected(const YBitmap& target, int mode, const Coverages& coverages, YColor colour, YPoint shift)
{
    std::vector<YColor> pixels = PixelsOf(target);
    for (const auto& [p, c] : coverages)
    {
        YColor& d = pixels[size_t((p.x + shift.x) + (p.y + shift.y) * target.GetWidth())];
        d = YPixelReference::ToColor(YPixelReference::Blend(mode, YPixelReference::FromColor(d),
                                                            YPixelReference::FromColor(colour),
                                                            YPixelReference::Effective(colour.Alpha(), c)));
    }
    return pixels;
}

TEST(YDrawerLines, IntegerLinesInEveryMode)
{
    for (int mode = 1; mode <= 26; ++mode)
        for (const YColor colour : {Bgra(255, 255, 255, 255), Bgra(20, 140, 230, 170), Bgra(9, 9, 9, 0)})
        {
            YBitmap target(YSize{16, 8});
            FillNoise(target, 83);
            std::vector<YColor> expected = Expected(target, mode, kLine10x3, colour, YPoint{2, 1});
            YDrawerToYBitmap drawer(&target);
            // Right to left: drawn from the left end all the same.
            drawer.Line(YPoint{12, 4}, YPoint{2, 1}, YPen{colour, 3, mode});
            ExpectPixels(target, expected, "line 10 x 3, mode " + std::to_string(mode));

            YBitmap other(YSize{8, 6});
            FillNoise(other, 89);
            expected = Expected(other, mode, kLine4x2, colour, YPoint{1, 1});
            YDrawerToYBitmap second(&other);
            second.Line(YPoint{1, 1}, YPoint{5, 3}, YPen{colour, 1, mode});
            ExpectPixels(other, expected, "line 4 x 2, mode " + std::to_string(mode));
        }
}

TEST(YDrawerLines, StripsOfLineTo)
{
    YBitmap target(YSize{30, 30});
    target.Fill(Bgra(0, 0, 0, 255));
    YDrawerToYBitmap drawer(&target);
    const YPen pen{Bgra(255, 255, 255, 255), 1, 15};
    drawer.EndLineToF();
    drawer.LineTo(YPoint{10, 10}, pen);
    EXPECT_EQ(PixelsOf(target), std::vector<YColor>(900, Bgra(0, 0, 0, 255)));
    drawer.LineTo(YPoint{20, 10}, pen);
    for (int32_t x = 0; x < 30; ++x)
        EXPECT_EQ(target.GetPixels()[x + 10 * 30], (x >= 10 && x <= 20) ? Bgra(255, 255, 255, 255) : Bgra(0, 0, 0, 255));
    EXPECT_EQ(target.GetPixels()[15 + 9 * 30], Bgra(0, 0, 0, 255));
    EXPECT_EQ(drawer.GetStripCounter(), 2);
    // The same point draws nothing yet counts; mode None keeps the current point.
    const std::vector<YColor> before = PixelsOf(target);
    drawer.LineTo(YPoint{20, 10}, pen);
    EXPECT_EQ(drawer.GetStripCounter(), 3);
    drawer.LineTo(YPoint{20, 25}, YPen{pen.colour, 1, 0});
    EXPECT_EQ(PixelsOf(target), before);
    EXPECT_EQ(target.GetCurrentPoint(), (YPoint{20, 10}));
    // The next segment starts at the older point; its joint pixel is blended again.
    const YPen half{Bgra(100, 100, 100, 255), 1, 15};
    target.Fill(Bgra(0, 0, 0, 255));
    drawer.LineTo(YPoint{20, 12}, half);
    drawer.LineTo(YPoint{22, 12}, half);
    EXPECT_EQ(target.GetPixels()[20 + 12 * 30], Bgra(200, 200, 200, 255));
    EXPECT_EQ(target.GetPixels()[20 + 11 * 30], Bgra(100, 100, 100, 255));
    // Equal points of Line draw one pixel at the colour's alpha.
    target.Fill(Bgra(0, 0, 0, 255));
    drawer.Line(YPoint{3, 4}, YPoint{3, 4}, YPen{Bgra(255, 255, 255, 100), 1, 12});
    EXPECT_EQ(target.GetPixels()[3 + 4 * 30], Bgra(255, 255, 255, 100));
    EXPECT_EQ(target.GetPixels()[4 + 4 * 30], Bgra(0, 0, 0, 255));
}

// A fractional line's worked samples: from (0.5, 2.5) to (10.5, 2.5), eleven samples with
// fx = fy = 127, each touching rows 2 and 3 with coverages 63, 64, 63, 64 in visiting order.
Coverages HorizontalFractionalLine()
{
    Coverages coverages;
    for (int32_t k = 0; k <= 10; ++k)
    {
        coverages.push_back({{k + 1, 3}, 63});
        coverages.push_back({{k + 1, 2}, 64});
        coverages.push_back({{k, 3}, 63});
        coverages.push_back({{k, 2}, 64});
    }
    return coverages;
}

TEST(YDrawerLines, FractionalLinesInEveryMode)
{
    const Coverages coverages = HorizontalFractionalLine();
    for (int mode = 1; mode <= 26; ++mode)
        for (const YColor colour : {Bgra(255, 255, 255, 255), Bgra(200, 40, 90, 130)})
        {
            YBitmap target(YSize{14, 6});
            FillNoise(target, 97);
            const std::vector<YColor> expected = Expected(target, mode, coverages, colour, YPoint{});
            YDoublePoint p1{10.5, 2.5}, p2{0.5, 2.5};
            DispatchBlendMode(mode, [&](auto tag) {
                YBitmapKernels<decltype(tag)::value>::LineF(target, p1, p2, colour);
            });
            ExpectPixels(target, expected, "fractional line, mode " + std::to_string(mode));
        }
}

// A steep fractional line steps by one unit of length along itself, (1 / length) x (dx, dy): from
// (0, 0) to (3, 4) that is (0.6000000000000001, 0.8), and the samples after the first fall at the
// added-up positions (0.6000000000000001, 0.8), (1.2000000000000002, 1.6),
// (1.8000000000000003, 2.4000000000000004) and (2.4000000000000004, 3.2). The next one,
// 3.0000000000000004, is past the end: five samples, where steps of 3 / 5 would give six and put
// a sixth on (3, 4). Weights below 256 are dropped.
const Coverages kFractional3x4 = {
    {{0, 0}, 255}, {{1, 1}, 122}, {{1, 0}, 30},  {{0, 1}, 82},  {{0, 0}, 20},  {{2, 2}, 31},
    {{2, 1}, 20},  {{1, 2}, 122}, {{1, 1}, 81},  {{2, 3}, 81},  {{2, 2}, 122}, {{1, 3}, 20},
    {{1, 2}, 31},  {{3, 4}, 20},  {{3, 3}, 82},  {{2, 4}, 30},  {{2, 3}, 122}};

TEST(YDrawerLines, SteepFractionalLinesStepByTheirLength)
{
    for (int mode = 1; mode <= 26; ++mode)
        for (const YColor colour : {Bgra(255, 255, 255, 255), Bgra(30, 200, 120, 140)})
            for (const bool reversed : {false, true})
            {
                YBitmap target(YSize{6, 7});
                FillNoise(target, 91);
                const std::vector<YColor> expected = Expected(target, mode, kFractional3x4, colour, YPoint{});
                const YDoublePoint a{0, 0}, b{3, 4};
                YDrawerToYBitmap(&target).Line(reversed ? b : a, reversed ? a : b, YPen{colour, 1, mode});
                ExpectPixels(target, expected,
                             "line (0, 0) - (3, 4), mode " + std::to_string(mode) + (reversed ? ", reversed" : ""));
            }
    // No sample falls on the end point: opaque white added onto black leaves (3, 4) at 20, the
    // share of the fifth sample, not 255.
    YBitmap black(YSize{6, 7});
    black.Fill(Bgra(0, 0, 0, 255));
    YDrawerToYBitmap(&black).Line(YDoublePoint{0, 0}, YDoublePoint{3, 4}, YPen{Bgra(255, 255, 255, 255), 1, 15});
    EXPECT_EQ(black.GetPixels()[3 + 4 * 6], Bgra(20, 20, 20, 255));
}

TEST(YDrawerLines, FractionalLineValues)
{
    const YColor white = Bgra(255, 255, 255, 255);
    YBitmap target(YSize{14, 6});
    target.Fill(Bgra(0, 0, 0, 255));
    YDoublePoint p1{0.5, 2.5}, p2{10.5, 2.5};
    YBitmapKernels<YBlendMode::Add>::LineF(target, p1, p2, white);
    for (int32_t x = 0; x <= 11; ++x)
    {
        const int row2 = x == 0 || x == 11 ? 64 : 128, row3 = x == 0 || x == 11 ? 63 : 126;
        EXPECT_EQ(target.GetPixels()[x + 2 * 14], Bgra(row2, row2, row2, 255)) << x;
        EXPECT_EQ(target.GetPixels()[x + 3 * 14], Bgra(row3, row3, row3, 255)) << x;
    }
    // Equal integral points: one pixel at full coverage.
    target.Fill(Bgra(0, 0, 0, 0));
    YDoublePoint q1{2, 3}, q2{2, 3};
    YBitmapKernels<YBlendMode::Overlay>::LineF(target, q1, q2, Bgra(10, 20, 30, 200));
    for (int32_t i = 0; i < 14 * 6; ++i)
        EXPECT_EQ(target.GetPixels()[i], i == 2 + 3 * 14 ? Bgra(10, 20, 30, 200) : Bgra(0, 0, 0, 0));
    // A nearly vertical line is walked from its upper end whichever end comes first.
    YBitmap down(YSize{8, 12}), up(YSize{8, 12});
    down.Fill(Bgra(0, 0, 0, 255));
    up.Fill(Bgra(0, 0, 0, 255));
    YDoublePoint a1{3.25, 1.5}, a2{3.2501, 9.75};
    YDoublePoint b1{3.2501, 9.75}, b2{3.25, 1.5};
    YBitmapKernels<YBlendMode::Add>::LineF(down, a1, a2, white);
    YBitmapKernels<YBlendMode::Add>::LineF(up, b1, b2, white);
    EXPECT_EQ(PixelsOf(down), PixelsOf(up));
    EXPECT_NE(down.GetPixels()[3 + 5 * 8], Bgra(0, 0, 0, 255));
    // A clip one pixel wide draws no fractional line; points that are no numbers draw nothing.
    YBitmap narrow(YSize{8, 8});
    narrow.Fill(Bgra(0, 0, 0, 255));
    narrow.SetClip(YRect{3, 0, 3, 7});
    YDoublePoint n1{3, 0}, n2{3, 7};
    YBitmapKernels<YBlendMode::Add>::LineF(narrow, n1, n2, white);
    narrow.SetClip(YRect{0, 0, 7, 7});
    YDoublePoint bad1{std::nan(""), 1}, bad2{5, 5};
    YBitmapKernels<YBlendMode::Add>::LineF(narrow, bad1, bad2, white);
    YDoublePoint far1{1, 1}, far2{std::numeric_limits<double>::infinity(), 1};
    YBitmapKernels<YBlendMode::Add>::LineF(narrow, far1, far2, white);
    EXPECT_EQ(PixelsOf(narrow), std::vector<YColor>(64, Bgra(0, 0, 0, 255)));
}

// Lines of every kind (Line, the fractional line, strips of LineTo and LineToF), mode and direction
// never write outside the clip rectangle.
TEST(YDrawerLines, LinesNeverWriteOutsideTheClip)
{
    std::mt19937 random(101);
    const auto coordinate = [&random] { return static_cast<int32_t>(random() % 60) - 20; };
    const YColor guard(0x5A5A5A5Au);
    for (int round = 0; round < 80; ++round)
    {
        const YRect clip{coordinate() + 10, coordinate() + 10, coordinate() + 15, coordinate() + 15};
        const YPoint a{coordinate(), coordinate()}, b{coordinate(), coordinate()};
        for (int mode = 1; mode <= 26; ++mode)
            for (int kind = 0; kind < 4; ++kind)
            {
                YBitmap target(YSize{24, 24});
                target.Fill(guard);
                target.SetClip(clip);
                const YRect limit = target.GetClipRect();
                YDrawerToYBitmap drawer(&target);
                const YPen pen{Bgra(1, 2, 3, 255), 1, mode};
                YDoublePoint p{a.x + 0.3, a.y + 0.7}, q{b.x + 0.6, b.y + 0.1};
                if (kind == 0)
                    drawer.Line(a, b, pen);
                else if (kind == 1)
                    DispatchBlendMode(mode, [&](auto tag) {
                        YBitmapKernels<decltype(tag)::value>::LineF(target, p, q, Bgra(1, 2, 3, 255));
                    });
                else if (kind == 2)
                {
                    // A strip of LineTo: a, b and back to a's row.
                    drawer.LineTo(a, pen);
                    drawer.LineTo(b, pen);
                    drawer.LineTo(YPoint{b.x + 7, a.y}, pen);
                }
                else
                {
                    drawer.LineToF(p, pen);
                    drawer.LineToF(q, pen);
                    drawer.LineToF(YDoublePoint{q.x - 6.5, p.y + 3.25}, pen);
                }
                for (int32_t y = 0; y < 24; ++y)
                    for (int32_t x = 0; x < 24; ++x)
                        if (x < limit.left || x > limit.right || y < limit.top || y > limit.bottom)
                        {
                            ASSERT_EQ(target.GetPixels()[x + y * 24], guard)
                                << "kind " << kind << " mode " << mode << " round " << round;
                        }
            }
    }
}
} // namespace
