#include "graphics/drawer/YDrawerToYBitmap.h"
#include "tests/graphics/drawer/detail/YShapeCoverage.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
using namespace YShapeCoverage;

// The worked rings: for each radius the offsets (a, b) of one octant with their coverage, which
// hold for (+-a, +-b) and (+-b, +-a); the four axis pixels get 255.
Map Ring(YPoint centre, int radius)
{
    static const std::vector<std::vector<std::array<int, 3>>> octants = {
        {},
        {{1, 1, 0}},
        {{1, 2, 186}, {1, 1, 69}},
        {{1, 3, 211}, {1, 2, 44}, {2, 3, 60}, {2, 2, 195}},
        {{1, 4, 222}, {1, 3, 33}, {2, 4, 118}, {2, 3, 137}, {3, 3, 164}},
        {{1, 5, 229}, {1, 4, 26}, {2, 5, 148}, {2, 4, 107}, {3, 5, 0}, {4, 4, 0}, {3, 4, 255}},
    };
    Map map;
    for (const YPoint axis : {YPoint{0, radius}, YPoint{0, -radius}, YPoint{radius, 0}, YPoint{-radius, 0}})
        map[YPoint{centre.x + axis.x, centre.y + axis.y}] = 255;
    for (const auto& [a, b, c] : octants[size_t(radius)])
        for (const int sa : {-1, 1})
            for (const int sb : {-1, 1})
            {
                map[YPoint{centre.x + sa * a, centre.y + sb * b}] = c;
                map[YPoint{centre.x + sb * b, centre.y + sa * a}] = c;
            }
    return map;
}

Draw CircleAt(YPoint centre, int32_t radius)
{
    return [=](YDrawer& drawer, const YColor& colour, int32_t mode) { drawer.Circle(centre, radius, colour, mode); };
}

Draw DiscAt(YPoint centre, int32_t radius)
{
    return [=](YDrawer& drawer, const YColor& colour, int32_t mode) { drawer.FillCircle(centre, radius, colour, mode); };
}

TEST(YDrawerCircles, OutlineWorkedValues)
{
    for (int radius = 1; radius <= 5; ++radius)
        ExpectMap(Measure(YSize{17, 17}, CircleAt(YPoint{8, 8}, radius)), Ring(YPoint{8, 8}, radius),
                  "radius " + std::to_string(radius));
    // A negative radius draws the same ring, but only when its square lies wholly inside the clip.
    ExpectMap(Measure(YSize{17, 17}, CircleAt(YPoint{8, 8}, -3)), Ring(YPoint{8, 8}, 3), "radius -3");
    EXPECT_TRUE(Measure(YSize{17, 17}, CircleAt(YPoint{8, 8}, -3), YRect{6, 0, 16, 16}).empty());
    // Clipped at the centre row: the lower half and that row only.
    Map lower;
    for (const auto& [p, c] : Ring(YPoint{8, 8}, 3))
        if (p.y >= 8)
            lower[p] = c;
    ExpectMap(Measure(YSize{17, 17}, CircleAt(YPoint{8, 8}, 3), YRect{0, 8, 16, 16}), lower, "clipped");
    // Radius 0 blends the centre four times: black under white at alpha 128 ends at 237.
    YBitmap target(YSize{5, 5});
    target.Fill(Bgra(0, 0, 0, 255));
    YDrawerToYBitmap(&target).Circle(YPoint{2, 2}, 0, Bgra(255, 255, 255, 128), 1);
    for (int32_t i = 0; i < 25; ++i)
        EXPECT_EQ(target.GetPixels()[i], i == 12 ? Bgra(237, 237, 237, 255) : Bgra(0, 0, 0, 255));
    // Far off, or too large, nothing.
    EXPECT_TRUE(Measure(YSize{17, 17}, CircleAt(YPoint{40, 8}, 5)).empty());
    EXPECT_TRUE(Measure(YSize{17, 17}, CircleAt(YPoint{8, 8}, 46341)).empty());
}

TEST(YDrawerCircles, OutlineInEveryMode)
{
    ExpectEveryMode(YSize{13, 12}, Ring(YPoint{6, 5}, 4), CircleAt(YPoint{6, 5}, 4), "circle");
    // Copy writes the pixels visited at coverage 0 too: the colour with alpha 0.
    YBitmap target(YSize{11, 11});
    target.Fill(Bgra(1, 1, 1, 1));
    YDrawerToYBitmap(&target).Circle(YPoint{5, 5}, 5, Bgra(40, 50, 60, 255), 12);
    EXPECT_EQ(target.GetPixels()[(5 + 4) + (5 + 4) * 11], Bgra(40, 50, 60, 0));
    EXPECT_EQ(target.GetPixels()[(5 + 3) + (5 + 4) * 11], Bgra(40, 50, 60, 255));
}

// The worked discs, rows from top to bottom; -1 marks a pixel that is not visited.
Map Disc(YPoint centre, int radius)
{
    static const std::vector<std::vector<std::vector<int>>> rows = {
        {},
        {{149, 255, 149}, {255, 255, 255}, {149, 255, 149}},
        {{-1, 195, 255, 195, -1}, {195, 255, 255, 255, 195}, {255, 255, 255, 255, 255}, {195, 255, 255, 255, 195},
         {-1, 195, 255, 195, -1}},
        {{-1, 101, 214, 255, 214, 101, -1}, {101, 255, 255, 255, 255, 255, 101}, {214, 255, 255, 255, 255, 255, 214},
         {255, 255, 255, 255, 255, 255, 255}, {214, 255, 255, 255, 255, 255, 214}, {101, 255, 255, 255, 255, 255, 101},
         {-1, 101, 214, 255, 214, 101, -1}},
    };
    Map map;
    for (int i = 0; i <= 2 * radius; ++i)
        for (int j = 0; j <= 2 * radius; ++j)
            if (const int c = rows[size_t(radius)][size_t(i)][size_t(j)]; c >= 0)
                map[YPoint{centre.x - radius + j, centre.y - radius + i}] = c;
    return map;
}

TEST(YDrawerCircles, FilledWorkedValues)
{
    for (int radius = 1; radius <= 3; ++radius)
        ExpectMap(Measure(YSize{9, 9}, DiscAt(YPoint{4, 4}, radius)), Disc(YPoint{4, 4}, radius),
                  "radius " + std::to_string(radius));
    for (const int32_t radius : {0, -3})
        EXPECT_TRUE(Measure(YSize{9, 9}, DiscAt(YPoint{4, 4}, radius)).empty());
    // Half widths of radius 4, rows -4 to 4: 2, 3, 4, 4, 4, 4, 4, 3, 2.
    const Map four = Measure(YSize{11, 11}, DiscAt(YPoint{5, 5}, 4));
    const int widths[] = {2, 3, 4, 4, 4, 4, 4, 3, 2};
    for (int i = -4; i <= 4; ++i)
    {
        int visited = 0;
        for (int j = -5; j <= 5; ++j)
            visited += int(four.count(YPoint{5 + j, 5 + i}));
        EXPECT_EQ(visited, 2 * widths[i + 4] + 1) << "row " << i;
    }
    // Cap rows under the clip, radius 8 centred at (10, 10): a first row above the centre and the
    // last row take their distance coverage.
    const YPoint c{10, 10};
    const auto at = [&](YRect clip, YPoint p) { return Measure(YSize{21, 21}, DiscAt(c, 8), clip).at(p); };
    EXPECT_EQ(at(YRect{0, 0, 20, 20}, YPoint{14, 3}), 255);
    EXPECT_EQ(at(YRect{0, 3, 20, 20}, YPoint{14, 3}), 239);
    EXPECT_EQ(at(YRect{0, 0, 20, 20}, YPoint{14, 17}), 255);
    EXPECT_EQ(at(YRect{0, 17, 20, 20}, YPoint{14, 17}), 255);
    EXPECT_EQ(at(YRect{0, 0, 20, 17}, YPoint{14, 17}), 239);
    // One visible row through the centre is a cap row: all seven pixels at full coverage there.
    Map row;
    AddRect(row, YRect{1, 4, 7, 4}, 255);
    ExpectMap(Measure(YSize{9, 9}, DiscAt(YPoint{4, 4}, 3), YRect{0, 4, 8, 4}), row, "centre row");
    // The clip's left edge through the disc: the edge pixels keep their coverage.
    Map right;
    for (const auto& [p, cov] : Disc(YPoint{4, 4}, 2))
        if (p.x >= 4)
            right[p] = cov;
    ExpectMap(Measure(YSize{9, 9}, DiscAt(YPoint{4, 4}, 2), YRect{4, 0, 8, 8}), right, "left half clipped");
}

TEST(YDrawerCircles, FilledInEveryMode)
{
    ExpectEveryMode(YSize{10, 9}, Disc(YPoint{5, 4}, 3), DiscAt(YPoint{5, 4}, 3), "disc");
}
} // namespace
