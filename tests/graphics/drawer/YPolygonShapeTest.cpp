/*
 * Draws on small bitmaps with YDrawerToYBitmap and compares the result pixel by pixel with
 * hand-worked expectations or with a simpler drawing call. The builders at the top turn lists of
 * points into arrays, coverage maps and deferred draw calls, which Measure, ExpectMap and
 * ExpectEveryMode then run and compare. Tests about blending, current points or strips paint on
 * their own black bitmap, often in mode 15, where a pixel reached twice shows a doubled colour.
 * Spans, rectangles and clips include their last row and column, so a square from 0 to 10 is 11
 * pixels wide.
 */
#include "graphics/drawer/YColorSource.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "tests/graphics/drawer/detail/YShapeCoverage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace YShapeCoverage;

// Builds an expected map with full coverage, 255, at each listed point; a point listed twice still
// gives one entry.
Map Pixels(std::initializer_list<YPoint> points)
{
    Map map;
    for (const YPoint p : points)
        map[p] = 255;
    return map;
}

// Rows first..last, row y painted from left(y) to right(y).
template <class Left, class Right> Map Rows(int32_t first, int32_t last, Left left, Right right)
{
    // Both ends belong to the row, so left(y) equal to right(y) gives one pixel, as the
    // straight-line case below relies on.
    Map map;
    for (int32_t y = first; y <= last; ++y)
        AddRect(map, YRect{left(y), y, right(y), y}, 255);
    return map;
}

// Keeps order and repeated points as given, since several tests depend on duplicates reaching the
// drawer.
YPointArray IntPoints(std::initializer_list<YPoint> points)
{
    YPointArray array;
    for (const YPoint p : points)
        array.Add(p);
    return array;
}

// The doubles are stored unrounded, so any truncation seen in a test is the drawer's own.
YDoublePointArray RealPoints(std::initializer_list<YDoublePoint> points)
{
    YDoublePointArray array;
    for (const YDoublePoint p : points)
        array.Add(p);
    return array;
}

// The corners are captured by value, so the returned call can be run later and repeatedly with
// whatever colour and mode it is handed.
Draw Triangle(YPoint a, YPoint b, YPoint c)
{
    return [=](YDrawer& drawer, const YColor& colour, int32_t mode) { drawer.FillTriangle(a, b, c, colour, mode); };
}

Draw Polygon(std::initializer_list<YPoint> points, YPoint offset = {})
{
    // The points are copied into an array first, because the storage behind an initializer_list
    // ends with the caller's expression while the returned lambda may outlive it.
    const YPointArray array = IntPoints(points);
    return [=](YDrawer& drawer, const YColor& colour, int32_t mode) { drawer.FillPolygon(array, colour, mode, offset); };
}

// The offset is handed to the drawer instead of being added here, because the order of adding and
// truncating is itself under test.
Draw PolygonF(std::initializer_list<YDoublePoint> points, YPoint offset = {})
{
    const YDoublePointArray array = RealPoints(points);
    return [=](YDrawer& drawer, const YColor& colour, int32_t mode) { drawer.FillPolygon(array, colour, mode, offset); };
}

TEST(YDrawerPolygons, TrianglesByTheScanlineRule)
{
    // Row y of a triangle runs from the left side rounded up to the right side rounded down. Where
    // that leaves nothing, the rounded-up left pixel is painted alone, so a row does not vanish.
    const YSize size{24, 14};
    // A triangle whose three corners share one row paints nothing, even though its corners are 20
    // pixels apart; three equal corners are the extreme of the same case.
    EXPECT_TRUE(Measure(size, Triangle({0, 5}, {10, 5}, {20, 5})).empty());
    EXPECT_TRUE(Measure(size, Triangle({4, 4}, {4, 4}, {4, 4})).empty());
    // The side moves half a pixel per row: row 1 stands at 3.5 and is painted at 4, row 2 stands
    // at 4 and stays there, row 3 stands at 4.5 and is painted at 5.
    const Map steep = Pixels({{3, 0}, {4, 1}, {4, 2}, {5, 3}, {5, 4}, {6, 5}, {6, 6}, {7, 7}, {7, 8}, {8, 9}, {8, 10}});
    ExpectMap(Measure(size, Triangle({3, 0}, {3, 0}, {8, 10})), steep, "two equal corners");
    // A polygon of two points goes by the same rule as a triangle with two equal corners, so both
    // share one expected map.
    ExpectMap(Measure(size, Polygon({{3, 0}, {8, 10}})), steep, "two points");
    ExpectMap(Measure(size, Triangle({0, 0}, {5, 5}, {10, 10})), Rows(0, 10, [](int32_t y) { return y; }, [](int32_t y) { return y; }),
              "on one line");
    ExpectMap(Measure(size, Triangle({0, 0}, {1, 0}, {0, 1})), Pixels({{0, 0}, {1, 0}, {0, 1}}), "smallest");
    // 66 pixels: row y from 0 to 10 - y, the slanted side included.
    const Map corner = Rows(0, 10, [](int32_t) { return 0; }, [](int32_t y) { return 10 - y; });
    // 11 + 10 + ... + 1 is 66; the count guards the expected map itself before two triangles are
    // measured against it.
    EXPECT_EQ(corner.size(), 66u);
    ExpectMap(Measure(size, Triangle({0, 0}, {10, 0}, {0, 10})), corner, "corner triangle");
    ExpectMap(Measure(size, Triangle({0, 10}, {10, 0}, {0, 0})), corner, "other orientation");
    // A top vertex closes a span of one pixel; a horizontal top side is covered by the sloping ones.
    const Map apex = Measure(size, Triangle({5, 0}, {10, 10}, {0, 10}));
    EXPECT_EQ(apex.count(YPoint{5, 0}), 1u);
    EXPECT_EQ(apex.count(YPoint{4, 0}) + apex.count(YPoint{6, 0}), 0u);
    const Map flat = Measure(size, Triangle({0, 0}, {10, 0}, {5, 10}));
    for (int32_t x = 0; x <= 10; ++x)
        EXPECT_EQ(flat.count(YPoint{x, 0}), 1u) << x;
    // The bottom vertex narrows to one pixel just as a top vertex does.
    EXPECT_EQ(flat.count(YPoint{4, 10}) + flat.count(YPoint{6, 10}), 0u);
    EXPECT_EQ(flat.count(YPoint{5, 10}), 1u);
    ExpectMap(Measure(size, Triangle({0, 0}, {5, 10}, {10, 0})), flat, "same triangle, other order");
    // Thin slivers paint one pixel per row where no pixel point lies between the sides.
    Map thin = Rows(1, 5, [](int32_t) { return 1; }, [](int32_t) { return 1; });
    // The sides stand at 0.2y and 0.3y. Row 1 lies between 0.2 and 0.3 and is painted at 1, row 6
    // between 1.2 and 1.8 and is painted at 2; row 10 reaches whole numbers, 2 to 3, and gets two
    // pixels.
    thin[YPoint{0, 0}] = 255;
    for (int32_t y = 6; y <= 9; ++y)
        thin[YPoint{2, y}] = 255;
    thin[YPoint{2, 10}] = thin[YPoint{3, 10}] = 255;
    ExpectMap(Measure(size, Triangle({0, 0}, {3, 10}, {2, 10})), thin, "sliver");
    // Here row 1 lies between 0.3 and 0.4, so again the pixel to its right, 1, is the one
    // expected.
    const Map sliver = Measure(size, Triangle({0, 0}, {3, 10}, {4, 10}));
    EXPECT_EQ(sliver.count(YPoint{1, 1}), 1u);
    EXPECT_EQ(sliver.count(YPoint{0, 1}) + sliver.count(YPoint{2, 1}), 0u);
}

TEST(YDrawerPolygons, TrianglesInEveryMode)
{
    // The right end is 12 on row 1 and shrinks by one per row to 2 on row 11, the same slanted
    // side as the corner triangle, moved by (2, 1).
    ExpectEveryMode(YSize{14, 13}, Rows(1, 11, [](int32_t) { return 2; }, [](int32_t y) { return 12 - (y - 1); }),
                    Triangle({2, 1}, {12, 1}, {2, 11}), "triangle");
    // Two triangles sharing a side both paint it: Add doubles the pixels there.
    YBitmap target(YSize{12, 12});
    // Black lets the added colours be read directly: 50 after one pass, 100 after two.
    target.Fill(Bgra(0, 0, 0, 255));
    YDrawerToYBitmap drawer(&target);
    drawer.FillTriangle({0, 0}, {10, 0}, {0, 10}, Bgra(50, 50, 50, 255), 15);
    drawer.FillTriangle({10, 0}, {10, 10}, {0, 10}, Bgra(50, 50, 50, 255), 15);
    for (int32_t y = 0; y <= 10; ++y)
        EXPECT_EQ(target.GetPixels()[(10 - y) + y * 12], Bgra(100, 100, 100, 255)) << y;
    // The pixel (3, 3) belongs to the first triangle alone, as 3 + 3 is less than 10, so it must
    // hold a single pass.
    EXPECT_EQ(target.GetPixels()[3 + 3 * 12], Bgra(50, 50, 50, 255));
}

TEST(YDrawerPolygons, Polygons)
{
    const YSize size{24, 24};
    Map square;
    // The offset (5, 5) moves the corners 0 and 10 to 5 and 15, both painted.
    AddRect(square, YRect{5, 5, 15, 15}, 255);
    ExpectMap(Measure(size, Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {5, 5})), square, "square");
    ExpectMap(Measure(size, Polygon({{0, 10}, {10, 10}, {10, 0}, {0, 0}}, {5, 5})), square, "reversed");
    // A repeated point makes a side of no length, which must not disturb the winding count or add
    // pixels.
    ExpectMap(Measure(size, Polygon({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, {5, 5})), square, "repeated point");
    // No points, one point and a polygon lying within a single row all paint nothing; the last
    // matches the flat triangle.
    EXPECT_TRUE(Measure(size, Polygon({})).empty());
    EXPECT_TRUE(Measure(size, Polygon({{4, 4}})).empty());
    EXPECT_TRUE(Measure(size, Polygon({{0, 3}, {20, 3}, {7, 3}})).empty());
    // 12 pixels of the square inside the clip (3, 2)-(6, 4).
    Map clipped;
    AddRect(clipped, YRect{3, 2, 6, 4}, 255);
    ExpectMap(Measure(size, Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), YRect{3, 2, 6, 4}), clipped, "clipped");
    // The crossed quadrilateral: two triangles meeting at the centre row, 71 pixels, each once.
    const Map bow = Measure(size, Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}));
    // Rows 0 to 4 hold 2, 4, 6, 8 and 10 pixels, rows 6 to 10 mirror them, and the centre row
    // holds 11: 30 + 30 + 11 is 71. Counting pixel 5 of the centre row for both halves would give
    // 72.
    EXPECT_EQ(bow.size(), 71u);
    for (int32_t x = 0; x <= 10; ++x)
        EXPECT_EQ(bow.count(YPoint{x, 5}), 1u) << x;
    // Non-zero winding: a five-pointed star through every second corner is filled in its centre;
    // a loop that runs against the outer one stays open.
    const YPointArray star = IntPoints({{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}});
    const Map filledStar = Measure(YSize{100, 100}, [&](YDrawer& d, const YColor& c, int32_t m) { d.FillPolygon(star, c, m, YPoint{}); });
    // The centre is wound twice and the tip at (50, 20) once; under an even-odd rule the centre
    // would stay open.
    EXPECT_EQ(filledStar.count(YPoint{50, 50}), 1u);
    EXPECT_EQ(filledStar.count(YPoint{50, 20}), 1u);
    EXPECT_EQ(filledStar.count(YPoint{10, 80}), 0u);
    // The path runs out to the inner loop and back along (0, 0)-(5, 5), and those two passes
    // cancel. The inner loop turns the other way, so its inside sums to zero, while the band
    // around it keeps a winding of one.
    const Map ring = Measure(YSize{30, 30}, Polygon({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}, {5, 5}, {5, 15}, {15, 15}, {15, 5}, {5, 5}}));
    EXPECT_EQ(ring.count(YPoint{10, 10}), 0u);
    EXPECT_EQ(ring.count(YPoint{2, 10}), 1u);
    EXPECT_EQ(ring.count(YPoint{18, 10}), 1u);
    // A figure eight fills both lobes; an area wound twice the same way is blended once.
    const Map eight = Measure(YSize{30, 30}, Polygon({{0, 0}, {10, 0}, {10, 20}, {20, 20}, {20, 10}, {0, 10}}));
    EXPECT_EQ(eight.count(YPoint{5, 5}), 1u);
    EXPECT_EQ(eight.count(YPoint{15, 15}), 1u);
    YBitmap twice(YSize{12, 12});
    twice.Fill(Bgra(0, 0, 0, 255));
    // The square's outline is walked twice in one polygon. Mode 15 would show 60 if each turn were
    // blended; 30 shows that the winding only decides whether a pixel is inside.
    const YPointArray wound = IntPoints({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}});
    YDrawerToYBitmap(&twice).FillPolygon(wound, Bgra(30, 30, 30, 255), 15, YPoint{});
    EXPECT_EQ(twice.GetPixels()[5 + 5 * 12], Bgra(30, 30, 30, 255));
    // A side partly left of the clip: floors and ceilings are those of the shifted shape.
    const Map shifted = Measure(size, Polygon({{-4, 0}, {0, 0}, {-4, 3}}, {6, 2}));
    // Moved by (6, 2) the corners are (2, 2), (6, 2) and (2, 5). The slanted side stands at 6,
    // 4.67, 3.33 and 2 on rows 2 to 5, which rounded down gives 6, 4, 3 and 2.
    ExpectMap(shifted, Rows(2, 5, [](int32_t) { return 2; }, [](int32_t y) { return std::array<int, 4>{6, 4, 3, 2}[size_t(y - 2)]; }),
              "negative sides moved");
    // Unmoved, the slanted side is already at -1.33 on row 1, so the corner pixel (0, 0) is all
    // that reaches the bitmap.
    ExpectMap(Measure(size, Polygon({{-4, 0}, {0, 0}, {-4, 3}})), Pixels({{0, 0}}), "negative sides clipped");
}

TEST(YDrawerPolygons, FractionalPolygonsTruncateTheirVertices)
{
    const YSize size{24, 14};
    // The corners 0.2 and 0.9 both truncate to row 0, so the top side becomes horizontal; rounding
    // to nearest would put the second on row 1.
    ExpectMap(Measure(size, PolygonF({{0, 0.2}, {5, 0.9}, {5, 3.5}})), Measure(size, Triangle({0, 0}, {5, 0}, {5, 3})),
              "closer than a pixel");
    // Negative values show the direction: -0.7 becomes 0 and -1.2 becomes -1, where rounding down
    // would give -1 and -2.
    ExpectMap(Measure(size, PolygonF({{2.9, 3.99}, {10.2, 3.5}, {-0.7, 8.6}, {-1.2, 12.7}})),
              Measure(size, Polygon({{2, 3}, {10, 3}, {0, 8}, {-1, 12}})), "truncated toward zero");
    // The offset is added before the truncation: 0.5 - 10 is -9.5, so -9.
    ExpectMap(Measure(size, PolygonF({{0.5, 0}, {12, 0}, {12, 9}}, {-10, 1})), Measure(size, Polygon({{-9, 1}, {2, 1}, {2, 10}})),
              "offset first");
    ExpectMap(Measure(size, PolygonF({{0, 0}, {10, 0}, {10, 10}}, {3, 2})), Measure(size, Polygon({{0, 0}, {10, 0}, {10, 10}}, {3, 2})),
              "whole numbers");
    // One coordinate that is not a number drops the whole polygon, not just its own vertex.
    EXPECT_TRUE(Measure(size, PolygonF({{0, 0}, {std::nan(""), 5}, {10, 10}})).empty());
}

// Far above the clip the fill still starts at once on the first visible row, where each side
// stands where its own ends put it.
TEST(YDrawerPolygons, FillsStartAtTheFirstVisibleRow)
{
    // About 537 million rows lie above the bitmap, so a fill that stepped through them one at a
    // time would show up as a very slow test.
    const int32_t top = -(int32_t{1} << 29);
    YBitmap target(YSize{40, 20});
    target.Fill(Bgra(0, 0, 0, 255));
    YDrawerToYBitmap(&target).FillTriangle({20, top}, {35, 19}, {2, 19}, Bgra(255, 255, 255, 255), 1);
    // Gives a side's x in 65536ths of a pixel. The arithmetic is 64-bit because the product of the
    // side's width, the row distance and 65536 is far beyond 32 bits.
    const auto xAt = [&](int64_t x0, int64_t x1, int64_t y) { return x0 * 65536 + (x1 - x0) * (y - top) * 65536 / (19 - top); };
    for (int32_t y = 0; y < 20; ++y)
    {
        // Adding 65535 before the shift rounds the left side up, while the plain shift rounds the
        // right side down. Rows 0 to 18 stand a tiny fraction inside the bottom corners and run
        // from 3 to 34; row 19 reaches the corners and runs from 2 to 35.
        const int64_t left = (xAt(20, 2, y) + 65535) >> 16, right = xAt(20, 35, y) >> 16;
        for (int32_t x = 0; x < 40; ++x)
            EXPECT_EQ(target.GetPixels()[x + y * 40].Blue(), x >= left && x <= right ? 255 : 0) << x << "," << y;
    }
}

TEST(YDrawerPolygons, PolygonsInEveryMode)
{
    Map square;
    AddRect(square, YRect{2, 1, 9, 7}, 255);
    ExpectEveryMode(YSize{12, 10}, square, Polygon({{0, 0}, {7, 0}, {7, 6}, {0, 6}}, {2, 1}), "polygon");
    // With the offset (2, 1) added, the fractions truncate to the same square: 7.9 + 2 is 9.9 and
    // gives 9, 6.7 + 1 is 7.7 and gives 7, and 0.99 + 2 is 2.99 and gives 2.
    ExpectEveryMode(YSize{12, 10}, square, PolygonF({{0.5, 0}, {7.9, 0.2}, {7.1, 6.7}, {0.99, 6}}, {2, 1}), "fractional polygon");
}

// A chain along a row and down a column, drawn as integer and fractional polylines and as a strip:
// the joint is reached by both segments.
TEST(YDrawerPolyLines, ChainsInEveryMode)
{
    Map along, down;
    AddRect(along, YRect{1, 1, 5, 1}, 255);
    AddRect(down, YRect{5, 1, 5, 4}, 255);
    // The two passes stay separate maps because the pixel (5, 1) lies in both; one merged map
    // could not express that it is blended twice.
    const std::vector<Map> passes{along, down};
    const YSize size{8, 7};
    ExpectEveryMode(size, passes, [](YDrawer& d, const YColor& c, int32_t m) {
        d.PolyLine(IntPoints({{0, 0}, {4, 0}, {4, 3}}), YPen{c, 1, m}, YPoint{1, 1});
    }, "polyline");
    ExpectEveryMode(size, passes, [](YDrawer& d, const YColor& c, int32_t m) {
        d.PolyLineF(RealPoints({{1, 1}, {5, 1}, {5, 4}}), YPen{c, 1, m}, YPoint{});
    }, "fractional polyline");
    ExpectEveryMode(size, passes, [](YDrawer& d, const YColor& c, int32_t m) {
        for (const YDoublePoint p : {YDoublePoint{1, 1}, YDoublePoint{5, 1}, YDoublePoint{5, 4}})
            d.LineToF(p, YPen{c, 1, m});
    }, "fractional strip");
    // Three dots at x 2.5, 3.5 and 4.5 on row 2.5, each over its four pixels, one after another.
    std::vector<Map> dots;
    // Neighbouring dots share a column: the dot at 2.5 covers columns 2 and 3, the next one
    // columns 3 and 4. The passes are listed from left to right although the polyline below is
    // given from right to left.
    for (int32_t x = 2; x <= 4; ++x)
    {
        Map dot;
        dot[YPoint{x + 1, 3}] = 63;
        dot[YPoint{x + 1, 2}] = 64;
        dot[YPoint{x, 3}] = 63;
        dot[YPoint{x, 2}] = 64;
        dots.push_back(dot);
    }
    ExpectEveryMode(size, dots, [](YDrawer& d, const YColor& c, int32_t m) {
        d.PolyLineF(RealPoints({{4.5, 2.5}, {2.5, 2.5}}), YPen{c, 1, m}, YPoint{});
    }, "fractional dots");
}

TEST(YDrawerPolyLines, IntegerChains)
{
    const YColor colour = Bgra(10, 20, 30, 255);
    const YPointArray points = IntPoints({{2, 2}, {6, 2}, {6, 5}});
    // The current point starts at (-7, -7), which no chain here visits, so a call that leaves it
    // alone can be told from one that moves it. The pen's second value is 5, yet the expected
    // chains stay one pixel wide.
    const auto draw = [&](int mode, YColor c, YPoint offset, YPoint& current) {
        YBitmap target(YSize{12, 12});
        target.Fill(Bgra(0, 0, 0, 255));
        target.SetCurrentPoint(YPoint{-7, -7});
        YDrawerToYBitmap(&target).PolyLine(points, YPen{c, 5, mode}, offset);
        current = target.GetCurrentPoint();
        return PixelsOf(target);
    };
    // Builds the expected picture: row 2 from x 2 to 5, column 6 from y 3 to 5, and between them
    // the vertex (6, 2) in its own colour, because two segments paint it. The shift moves all
    // three parts.
    const auto expect = [](YPoint shift, YColor line, YColor vertex) {
        std::vector<YColor> pixels(144, Bgra(0, 0, 0, 255));
        for (int32_t x = 2; x <= 5; ++x)
            pixels[size_t(x + shift.x + (2 + shift.y) * 12)] = line;
        for (int32_t y = 3; y <= 5; ++y)
            pixels[size_t(6 + shift.x + (y + shift.y) * 12)] = line;
        pixels[size_t(6 + shift.x + (2 + shift.y) * 12)] = vertex;
        return pixels;
    };
    YPoint current;
    EXPECT_EQ(draw(15, colour, {}, current), expect({}, colour, Bgra(20, 40, 60, 255)));
    EXPECT_EQ(current, (YPoint{6, 5}));
    // In mode 14 the first pass turns black to white and the second turns it back, so the vertex
    // ends black.
    EXPECT_EQ(draw(14, colour, {}, current), expect({}, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 255)));
    // Alpha 128 is about one half: the first pass over black gives 5, 10, 15, and the second at
    // the vertex moves halfway on to 7, 14, 22.
    EXPECT_EQ(draw(1, Bgra(10, 20, 30, 128), {}, current), expect({}, Bgra(5, 10, 15, 255), Bgra(7, 14, 22, 255)));
    EXPECT_EQ(draw(15, colour, {2, 3}, current), expect({2, 3}, colour, Bgra(20, 40, 60, 255)));
    // The current point includes the offset: the last vertex (6, 5) moved by (2, 3).
    EXPECT_EQ(current, (YPoint{8, 8}));
    // These two modes skip the call entirely, so neither the pixels nor the current point may
    // change.
    for (const int mode : {0, 27})
    {
        EXPECT_EQ(draw(mode, colour, {}, current), std::vector<YColor>(144, Bgra(0, 0, 0, 255)));
        EXPECT_EQ(current, (YPoint{-7, -7}));
    }
    // One point draws nothing; two equal points draw nothing but move the current point.
    YBitmap target(YSize{12, 12});
    target.Fill(Bgra(0, 0, 0, 255));
    target.SetCurrentPoint(YPoint{-7, -7});
    YDrawerToYBitmap drawer(&target);
    const YPen pen{colour, 1, 15};
    drawer.PolyLine(IntPoints({{3, 3}}), pen, YPoint{});
    EXPECT_EQ(target.GetCurrentPoint(), (YPoint{-7, -7}));
    drawer.PolyLine(IntPoints({{3, 3}, {3, 3}}), pen, YPoint{1, 1});
    EXPECT_EQ(target.GetCurrentPoint(), (YPoint{4, 4}));
    EXPECT_EQ(PixelsOf(target), std::vector<YColor>(144, Bgra(0, 0, 0, 255)));
    // A repeated point is dropped: one segment, as Line draws it.
    drawer.PolyLine(IntPoints({{2, 2}, {2, 2}, {5, 4}}), pen, YPoint{});
    // The earlier calls left target black, so it can be compared with a fresh bitmap. In mode 15
    // an extra sample for the repeated point would double the pixel (2, 2) and break the match.
    YBitmap single(YSize{12, 12});
    single.Fill(Bgra(0, 0, 0, 255));
    YDrawerToYBitmap(&single).Line(YPoint{2, 2}, YPoint{5, 4}, pen);
    EXPECT_EQ(PixelsOf(target), PixelsOf(single));
    // Leaving the clip and coming back: only the parts inside, the current point on the last vertex.
    YBitmap wide(YSize{12, 12});
    wide.Fill(Bgra(0, 0, 0, 255));
    // The chain starts left of the clip, leaves on the right, runs down column 30 wholly outside
    // and returns on row 5. Clipping must not lose the middle segment's end, or the last segment
    // would start in the wrong place.
    wide.SetClip(YRect{2, 0, 9, 9});
    YDrawerToYBitmap(&wide).PolyLine(IntPoints({{1, 1}, {30, 1}, {30, 5}, {3, 5}}), pen, YPoint{});
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12; ++x)
            EXPECT_EQ(wide.GetPixels()[x + y * 12],
                      (y == 1 && x >= 2 && x <= 9) || (y == 5 && x >= 3 && x <= 9) ? colour : Bgra(0, 0, 0, 255))
                << x << "," << y;
    EXPECT_EQ(wide.GetCurrentPoint(), (YPoint{3, 5}));
}

TEST(YDrawerPolyLines, FractionalChains)
{
    const YColor colour = Bgra(10, 20, 30, 255);
    // The fractional current point is read only on request, since most of these cases compare
    // pixels alone.
    const auto draw = [&](const YDoublePointArray& points, YRect clip, YDoublePoint* current = nullptr) {
        YBitmap target(YSize{12, 12});
        target.Fill(Bgra(0, 0, 0, 255));
        target.SetClip(clip);
        YDrawerToYBitmap(&target).PolyLineF(points, YPen{colour, 1, 15}, YPoint{});
        if (current != nullptr)
            *current = target.GetCurrentPointF();
        return PixelsOf(target);
    };
    const YRect all{0, 0, 11, 11};
    // Whole-pixel segments paint as the integer chain does.
    YDoublePoint current;
    YBitmap integer(YSize{12, 12});
    integer.Fill(Bgra(0, 0, 0, 255));
    YDrawerToYBitmap(&integer).PolyLine(IntPoints({{2, 2}, {6, 2}, {6, 5}}), YPen{colour, 1, 15}, YPoint{});
    EXPECT_EQ(draw(RealPoints({{2, 2}, {6, 2}, {6, 5}}), all, &current), PixelsOf(integer));
    EXPECT_EQ(current, (YDoublePoint{6, 5}));
    // Three dots at x 2.5, 3.5 and 4.5, each spread over four pixels.
    std::vector<YColor> dots(144, Bgra(0, 0, 0, 255));
    for (const int32_t y : {2, 3})
    {
        // Columns 2 and 5 are reached by one dot and columns 3 and 4 by two, so the inner pixels
        // hold twice the outer value.
        dots[size_t(2 + y * 12)] = dots[size_t(5 + y * 12)] = Bgra(2, 5, 7, 255);
        dots[size_t(3 + y * 12)] = dots[size_t(4 + y * 12)] = Bgra(4, 10, 14, 255);
    }
    EXPECT_EQ(draw(RealPoints({{2.5, 2.5}, {4.5, 2.5}}), all), dots);
    // Points within 1e-10 of the last drawn vertex are dropped.
    std::vector<YColor> five(144, Bgra(0, 0, 0, 255));
    for (int32_t x = 0; x <= 4; ++x)
        five[size_t(x)] = colour;
    // If the point at 1e-11 were drawn as a segment of its own, mode 15 would double the pixel at
    // (0, 0).
    EXPECT_EQ(draw(RealPoints({{0, 0}, {1e-11, 0}, {4, 0}}), all), five);
    std::vector<YColor> one(144, Bgra(0, 0, 0, 255));
    one[0] = colour;
    // The distance is measured from the last vertex kept: 5e-11 is dropped, 1e-10 is just far
    // enough from 0 to be drawn, and 1.5e-10 is only 5e-11 beyond that and is dropped. One segment
    // remains, so the pixel is painted once.
    EXPECT_EQ(draw(RealPoints({{0, 0}, {5e-11, 0}, {1e-10, 0}, {1.5e-10, 0}}), all, &current), one);
    EXPECT_EQ(current, (YDoublePoint{1e-10, 0}));
    // A clip one pixel wide takes no fractional line; two pixels wide takes both.
    EXPECT_EQ(draw(RealPoints({{1, 3}, {9, 3}}), YRect{4, 0, 4, 9}), std::vector<YColor>(144, Bgra(0, 0, 0, 255)));
    std::vector<YColor> pair(144, Bgra(0, 0, 0, 255));
    // Index 36 is the start of row 3 in a bitmap 12 pixels wide.
    pair[4 + 36] = pair[5 + 36] = colour;
    EXPECT_EQ(draw(RealPoints({{1, 3}, {9, 3}}), YRect{4, 0, 5, 9}), pair);
    // Points that are no numbers or infinite are skipped; the walk ends.
    EXPECT_EQ(draw(RealPoints({{0, 0}, {std::nan(""), 4}, {std::numeric_limits<double>::infinity(), 3}}), all), std::vector<YColor>(144, Bgra(0, 0, 0, 255)));
}

// A drawer that records what its fractional FillPolygon receives.
class YRecordingDrawer : public YDrawerToYBitmap
{
public:
    using YDrawerToYBitmap::FillPolygon;
    using YDrawerToYBitmap::YDrawerToYBitmap;
    // The graph calls reach this override because FillPolygon is virtual. The using declaration
    // above keeps the base class's other FillPolygon overloads visible, which this one would
    // otherwise hide.
    void FillPolygon(const YDoublePointArray& points, const YColor& colour, int32_t mode, const YPoint& offset) override
    {
        // The points are copied before painting, because the graph calls lend out the caller's
        // array and restore it afterwards. Each call replaces the previous record.
        received.assign(points.begin(), points.end());
        YDrawerToYBitmap::FillPolygon(points, colour, mode, offset);
    }
    std::vector<YDoublePoint> received;
};

// Answers GetColor with one fixed colour and logs each position asked for. GetColorAt gives a
// different colour, so a graph filled from it would not match the expected polygon.
class YTwoColours : public YColorSource
{
public:
    bool ColorsBaseLine() override { return false; }
    void GetColorAt(YColor& out, float) override { out = Bgra(0, 0, 0, 255); }
    void GetColor(YColor& out, double position) override
    {
        positions.push_back(position);
        out = Bgra(40, 80, 120, 255);
    }
    std::vector<double> positions;
};

TEST(YDrawerGraphs, HorizontalGraphsCloseTheirCurveInTheLentArray)
{
    YBitmap target(YSize{24, 24});
    target.Fill(Bgra(0, 0, 0, 255));
    YRecordingDrawer drawer(&target);
    YTwoColours colours;
    YDoublePointArray curve = RealPoints({{0, 10}, {10, 0}, {20, 10}});
    drawer.PaintHorizontalGraph(curve, 20, colours, 1, YPoint{1, 2});
    EXPECT_EQ(drawer.received, (std::vector<YDoublePoint>{{0, 10}, {10, 0}, {20, 10}, {20, 20}, {0, 20}}));
    EXPECT_EQ(std::vector<YDoublePoint>(curve.begin(), curve.end()), (std::vector<YDoublePoint>{{0, 10}, {10, 0}, {20, 10}}));
    // The colour is asked for exactly once, at position 0.
    EXPECT_EQ(colours.positions, std::vector<double>{0.0});
    // The fill is the polygon's.
    YBitmap polygon(YSize{24, 24});
    polygon.Fill(Bgra(0, 0, 0, 255));
    YDrawerToYBitmap(&polygon).FillPolygon(RealPoints({{0, 10}, {10, 0}, {20, 10}, {20, 20}, {0, 20}}), Bgra(40, 80, 120, 255), 1,
                                           YPoint{1, 2});
    EXPECT_EQ(PixelsOf(target), PixelsOf(polygon));
    // One point paints nothing and asks nothing.
    YDoublePointArray dot = RealPoints({{3, 3}});
    drawer.received.clear();
    drawer.PaintHorizontalGraph(dot, 20, colours, 1, YPoint{});
    EXPECT_TRUE(drawer.received.empty());
    EXPECT_EQ(colours.positions.size(), 1u);
    // The array comes back with its count and points, its capacity fitted to them.
    for (const auto& [count, capacity] : std::vector<std::array<int32_t, 2>>{{10, 10}, {40, 64}})
    {
        YDoublePointArray points;
        for (int32_t i = 0; i < count; ++i)
            points.Add(YDoublePoint{double(i), double(i % 7)});
        const std::vector<YDoublePoint> before(points.begin(), points.end());
        drawer.PaintHorizontalGraph(points, 12, colours, 1, YPoint{});
        // The two closing points make 12 points out of 10 and 42 out of 40; the checks after it
        // show that they are gone again when the call returns.
        EXPECT_EQ(drawer.received.size(), size_t(count + 2));
        EXPECT_EQ(std::vector<YDoublePoint>(points.begin(), points.end()), before);
        EXPECT_EQ(points.Capacity(), capacity);
    }
}

TEST(YDrawerGraphs, IntervalGraphsAndPolyLines)
{
    YBitmap target(YSize{24, 24});
    target.Fill(Bgra(0, 0, 0, 255));
    YRecordingDrawer drawer(&target);
    YDoublePointArray upper = RealPoints({{0, 0}, {10, 0}, {20, 0}});
    const YDoublePointArray lower = RealPoints({{0, 10}, {10, 12}, {20, 10}});
    drawer.PaintHorizontalIntervalGraph(upper, lower, Bgra(1, 2, 3, 255), 15, YPoint{});
    // The lower curve is appended backwards, so the outline runs right along the upper curve and
    // left along the lower one; in forward order the sides would cross.
    EXPECT_EQ(drawer.received, (std::vector<YDoublePoint>{{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 12}, {0, 10}}));
    EXPECT_EQ(upper.Count(), 3);
    EXPECT_EQ(lower.Count(), 3);
    drawer.PaintHorizontalIntervalGraph(upper, YDoublePointArray{}, Bgra(1, 2, 3, 255), 15, YPoint{});
    // An empty lower curve leaves just the three upper points, and the five-point curve below
    // gives 3 + 5, so the two curves need not have equal counts.
    EXPECT_EQ(drawer.received.size(), 3u);
    const YDoublePointArray five = RealPoints({{0, 9}, {5, 9}, {10, 9}, {15, 9}, {20, 9}});
    drawer.PaintHorizontalIntervalGraph(upper, five, Bgra(1, 2, 3, 255), 15, YPoint{});
    EXPECT_EQ(drawer.received.size(), 8u);
    EXPECT_EQ(upper.Count(), 3);
    // The horizontal polyline is the fractional polyline, current point included.
    YBitmap a(YSize{12, 12}), b(YSize{12, 12});
    a.Fill(Bgra(0, 0, 0, 255));
    b.Fill(Bgra(0, 0, 0, 255));
    const YDoublePointArray curve = RealPoints({{0.5, 3.25}, {4.75, 6}, {11, 1.5}});
    // Fractional points, a partly transparent colour and an offset make any difference in
    // clipping, blending or offset handling between the two calls visible.
    YDrawerToYBitmap(&a).PaintHorizontalPolyLine(curve, YPen{Bgra(200, 100, 50, 180), 1, 13}, YPoint{0, 2});
    YDrawerToYBitmap(&b).PolyLineF(curve, YPen{Bgra(200, 100, 50, 180), 1, 13}, YPoint{0, 2});
    EXPECT_EQ(PixelsOf(a), PixelsOf(b));
    EXPECT_EQ(a.GetCurrentPointF(), b.GetCurrentPointF());
}

TEST(YDrawerPixels, SetPixelStoresTheColourInsideTheClip)
{
    YBitmap target(YSize{6, 6});
    target.Fill(Bgra(0, 0, 0, 255));
    target.SetClip(YRect{1, 1, 4, 4});
    YDrawerToYBitmap drawer(&target);
    // The colour has alpha 0 and must still arrive unchanged, which tells storing from blending.
    // The pixel (4, 4) is the clip's last corner and counts as inside; the next two calls miss it
    // by one column and one row.
    drawer.SetPixel(YPoint{4, 4}, Bgra(9, 8, 7, 0));
    drawer.SetPixel(YPoint{5, 4}, Bgra(9, 8, 7, 0));
    drawer.SetPixel(YPoint{1, 0}, Bgra(9, 8, 7, 0));
    for (int32_t i = 0; i < 36; ++i)
        EXPECT_EQ(target.GetPixels()[i], i == 4 + 4 * 6 ? Bgra(9, 8, 7, 0) : Bgra(0, 0, 0, 255));
}

TEST(YDrawerLines, FractionalStrips)
{
    YBitmap target(YSize{16, 10});
    const YColor white = Bgra(255, 255, 255, 255);
    const auto fresh = [&] { target.Fill(Bgra(0, 0, 0, 255)); };
    fresh();
    YDrawerToYBitmap drawer(&target);
    // A horizontal segment on a row: that row only, exactly the colour.
    drawer.Line(YDoublePoint{0, 5}, YDoublePoint{10, 5}, YPen{white, 1, 1});
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 16; ++x)
            EXPECT_EQ(target.GetPixels()[x + y * 16], y == 5 && x <= 10 ? white : Bgra(0, 0, 0, 255));
    // Between two rows: 128 and 127 of coverage, which white over black shows as 127 and 126.
    fresh();
    drawer.Line(YDoublePoint{0, 5.5}, YDoublePoint{10, 5.5}, YPen{white, 1, 1});
    EXPECT_EQ(target.GetPixels()[4 + 5 * 16], Bgra(127, 127, 127, 255));
    EXPECT_EQ(target.GetPixels()[4 + 6 * 16], Bgra(126, 126, 126, 255));
    // Equal points paint one sample.
    fresh();
    drawer.Line(YDoublePoint{10, 2.25}, YDoublePoint{10, 2.25}, YPen{white, 1, 1});
    // The point lies a quarter of the way from row 2 to row 3, so row 2 takes about three quarters
    // of the white and row 3 the rest.
    EXPECT_EQ(target.GetPixels()[10 + 2 * 16], Bgra(191, 191, 191, 255));
    EXPECT_EQ(target.GetPixels()[10 + 3 * 16], Bgra(62, 62, 62, 255));
    // A strip: the first point only opens it; a point within 1e-10 and mode None draw nothing and
    // leave the current point; the strip then goes on from there.
    fresh();
    // Closes any strip, so that the next LineToF is sure to be an opening point.
    drawer.EndLineToF();
    const YPen add{Bgra(100, 100, 100, 255), 1, 15};
    drawer.LineToF(YDoublePoint{2, 3}, add);
    EXPECT_EQ(PixelsOf(target), std::vector<YColor>(160, Bgra(0, 0, 0, 255)));
    drawer.LineToF(YDoublePoint{2 + 1e-11, 3}, add);
    drawer.LineToF(YDoublePoint{9, 8}, YPen{add.colour, 1, 0});
    drawer.LineToF(YDoublePoint{9, 8}, YPen{add.colour, 1, 27});
    drawer.LineToF(YDoublePoint{9, 8}, YPen{add.colour, 1, -1});
    EXPECT_EQ(PixelsOf(target), std::vector<YColor>(160, Bgra(0, 0, 0, 255)));
    EXPECT_EQ(target.GetCurrentPointF(), (YDoublePoint{2, 3}));
    // The counter grows with each LineToF, including those that draw nothing: the opening point,
    // the near point and the three skipped modes make five.
    EXPECT_EQ(drawer.GetStripCounter(), 5);
    drawer.LineToF(YDoublePoint{6, 3}, add);
    drawer.LineToF(YDoublePoint{6, 7}, add);
    EXPECT_EQ(target.GetCurrentPointF(), (YDoublePoint{6, 7}));
    for (int32_t x = 2; x <= 5; ++x)
        EXPECT_EQ(target.GetPixels()[x + 3 * 16], Bgra(100, 100, 100, 255)) << x;
    // The joint is reached by both segments.
    EXPECT_EQ(target.GetPixels()[6 + 3 * 16], Bgra(200, 200, 200, 255));
    EXPECT_EQ(target.GetPixels()[6 + 7 * 16], Bgra(100, 100, 100, 255));
    // Line leaves the strip alone; EndLineToF closes it, and the next point only opens a new one.
    drawer.Line(YDoublePoint{0, 0}, YDoublePoint{3, 0}, add);
    EXPECT_EQ(target.GetCurrentPointF(), (YDoublePoint{6, 7}));
    drawer.EndLineToF();
    // The snapshot is taken after the strip is closed, so it serves both the opening point and the
    // skipped modes below.
    const std::vector<YColor> before = PixelsOf(target);
    drawer.LineToF(YDoublePoint{12, 9}, add);
    EXPECT_EQ(PixelsOf(target), before);
    EXPECT_EQ(drawer.GetStripCounter(), 1);
    // Line skips the same modes as LineToF; a white segment along row 9 would otherwise stand out
    // against the snapshot.
    for (const int mode : {0, 27, -1})
        drawer.Line(YDoublePoint{0, 9}, YDoublePoint{15, 9}, YPen{white, 1, mode});
    EXPECT_EQ(PixelsOf(target), before);
}
} // namespace
