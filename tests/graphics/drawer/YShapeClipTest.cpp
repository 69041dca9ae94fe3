/*
 * Fuzzes the drawing calls of YDrawerToYBitmap with a seeded generator and checks pixels after
 * each one. Each round draws up one set of random geometry, then sends it through a table of
 * callbacks, one shape at a time and in modes 1 to 26, on a fresh bitmap per call. The pixels
 * outside the clip are then compared with the fill colour. A second test calls the drawer where it
 * has no pixels to write.
 */
#include "graphics/drawer/YColorSource.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "tests/graphics/drawer/detail/YDrawerTestPixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace YDrawerTestPixels;

// Gives the graph shape one colour at any position, and that colour differs from the guard fill.
class YFlatColour : public YColorSource
{
public:
    bool ColorsBaseLine() override { return false; }
    void GetColorAt(YColor& out, float) override { out = Bgra(9, 8, 7, 200); }
    void GetColor(YColor& out, double) override { out = Bgra(9, 8, 7, 200); }
};

// Every shape, in every mode, with coordinates around the clip and far beyond it (up to the ends
// of the 32-bit range), leaves every pixel outside the clip rectangle as it was.
TEST(YDrawerShapes, NeverWriteOutsideTheClip)
{
    // The fixed seed makes a failing round repeatable. Two callbacks also draw from this generator
    // while painting, so adding a shape or a mode changes the geometry of later rounds.
    std::mt19937 random(211);
    // Yields -20 to 39, so values fall before, inside and past the 24 pixel bitmap.
    const auto near = [&random] { return static_cast<int32_t>(random() % 60) - 20; };
    // Five of eight draws fall through to near(). The others land within 2 of either int32_t limit
    // or between -100000 and 99999, where sums and differences of coordinates can overflow 32
    // bits.
    const auto any = [&]() -> int32_t {
        switch (random() % 8)
        {
        case 0: return std::numeric_limits<int32_t>::min() + static_cast<int32_t>(random() % 3);
        case 1: return std::numeric_limits<int32_t>::max() - static_cast<int32_t>(random() % 3);
        case 2: return static_cast<int32_t>(random() % 200000) - 100000;
        default: return near();
        }
    };
    const auto point = [&] { return YPoint{any(), any()}; };
    const auto real = [&] { return YDoublePoint{any() + (random() % 100) / 100.0, any() + (random() % 100) / 100.0}; };
    const YColor guard(0x5A5A5A5Au);
    YFlatColour colours;
    for (int round = 0; round < 60; ++round)
    {
        // The edges are drawn independently, so left may exceed right, and the clip may lie partly
        // or wholly off the bitmap.
        const YRect clip{near() + 10, near() + 10, near() + 15, near() + 15};
        YPointArray points;
        YDoublePointArray reals, lower;
        // Gives 2 to 7 points. Even indices stay near the bitmap and odd ones may be extreme, so
        // long edges start or end close to the clip.
        for (int i = 0; i < 2 + round % 6; ++i)
        {
            points.Add(i % 2 ? point() : YPoint{near(), near()});
            reals.Add(i % 2 ? real() : YDoublePoint{near() + 0.5, near() + 0.25});
            lower.Add(YDoublePoint{near() + 0.75, near() + 0.5});
        }
        const YPoint a = point(), b{near(), near()}, c = point();
        const YRect rect{any(), near(), near(), any()};
        // Either source can give a negative radius.
        const int32_t radius = round % 3 == 0 ? any() : near();
        // The position in this list is the shape number in the failure message, counted from 0: 7
        // is FillTriangle. The rectangle callbacks pass a copy, so each mode starts from the same
        // rect.
        const std::vector<std::function<void(YDrawer&, const YColor&, int32_t)>> shapes = {
            [&](YDrawer& d, const YColor& k, int32_t m) { YRect r = rect; d.Rectangle(r, k, m); },
            [&](YDrawer& d, const YColor& k, int32_t m) { YRect r = rect; d.FillRectangle(r, k, m); },
            [&](YDrawer& d, const YColor& k, int32_t m) { YRect r = rect; d.FillRectangleGradient(r, k, guard, m % 2, m); },
            [&](YDrawer& d, const YColor& k, int32_t m) { YRect r = rect; d.RoundRectangle(r, radius, k, m); },
            [&](YDrawer& d, const YColor& k, int32_t m) { YRect r = rect; d.FillRoundRectangle(r, radius, k, m); },
            [&](YDrawer& d, const YColor& k, int32_t m) { d.Circle(b, radius, k, m); },
            [&](YDrawer& d, const YColor& k, int32_t m) { d.FillCircle(b, radius, k, m); },
            [&](YDrawer& d, const YColor& k, int32_t m) { d.FillTriangle(a, b, c, k, m); },
            [&](YDrawer& d, const YColor& k, int32_t m) { d.PolyLine(points, YPen{k, 1, m}, YPoint{3, -2}); },
            [&](YDrawer& d, const YColor& k, int32_t m) { d.PolyLineF(reals, YPen{k, 1, m}, YPoint{-1, 2}); },
            [&](YDrawer& d, const YColor& k, int32_t m) { d.FillPolygon(points, k, m, YPoint{1, 1}); },
            [&](YDrawer& d, const YColor& k, int32_t m) { d.FillPolygon(reals, k, m, YPoint{-2, 0}); },
            [&](YDrawer& d, const YColor&, int32_t m) { d.PaintHorizontalGraph(reals, near(), colours, m, YPoint{}); },
            [&](YDrawer& d, const YColor& k, int32_t m) { d.PaintHorizontalIntervalGraph(reals, lower, k, m, YPoint{}); },
            [&](YDrawer& d, const YColor& k, int32_t m) {
                d.EndLineToF();
                for (const YDoublePoint& p : reals)
                    d.LineToF(p, YPen{k, 1, m});
                d.Line(reals[0], real(), YPen{k, 1, m});
            },
            [&](YDrawer& d, const YColor& k, int32_t) { d.SetPixel(point(), k); },
        };
        for (size_t s = 0; s < shapes.size(); ++s)
            for (int mode = 1; mode <= 26; ++mode)
            {
                YBitmap target(YSize{24, 24});
                // Filling before the clip is set puts the guard in all 576 pixels, whether or not
                // Fill obeys a clip.
                target.Fill(guard);
                target.SetClip(clip);
                // The check uses the clip the bitmap reports, not the one requested. Right and
                // bottom count as inside; with left 20 and right 5, each x fails one side, so the
                // whole row must stay untouched.
                const YRect limit = target.GetClipRect();
                YDrawerToYBitmap drawer(&target);
                shapes[s](drawer, Bgra(1, 2, 3, mode * 9), mode);
                for (int32_t y = 0; y < 24; ++y)
                    for (int32_t x = 0; x < 24; ++x)
                        if (x < limit.left || x > limit.right || y < limit.top || y > limit.bottom)
                        {
                            ASSERT_EQ(target.GetPixels()[x + y * 24], guard)
                                << "shape " << s << " mode " << mode << " round " << round << " at " << x << "," << y;
                        }
            }
    }
}

// A drawer without a target, and palette bitmaps, take every shape without painting.
TEST(YDrawerShapes, NothingToPaintInto)
{
    // These calls have no expectation of their own: returning without a crash is the check.
    YDrawerToYBitmap idle;
    YRect r{0, 0, 5, 5};
    idle.FillRoundRectangle(r, 2, Bgra(1, 2, 3, 255), 1);
    idle.Circle(YPoint{2, 2}, 2, Bgra(1, 2, 3, 255), 1);
    idle.SetPixel(YPoint{1, 1}, Bgra(1, 2, 3, 255));
    // The shapes below lie within 6 by 6, so clipping cannot explain why nothing is painted.
    YBitmap palette;
    palette.SetSizePalette(YSize{6, 6});
    YDrawerToYBitmap drawer(&palette);
    drawer.FillRectangle(r, Bgra(1, 2, 3, 255), 1);
    drawer.FillTriangle(YPoint{0, 0}, YPoint{5, 0}, YPoint{0, 5}, Bgra(1, 2, 3, 255), 3);
    drawer.FillCircle(YPoint{2, 2}, 2, Bgra(1, 2, 3, 255), 3);
    drawer.SetPixel(YPoint{1, 1}, Bgra(1, 2, 3, 255));
    EXPECT_EQ(palette.GetPixels(), nullptr);
}
} // namespace
