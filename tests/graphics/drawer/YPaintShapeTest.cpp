#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/drawer/YShape.h"
#include "tests/graphics/drawer/detail/YShapeCoverage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace YShapeCoverage;

// A shape painted with the software drawer's own operations, each part in Copy so that every
// pixel shows which part reached it last: the fill (0, 0, 255), the outline (255, 0, 0), both
// opaque, over (0, 0, 0, 77).
std::vector<YColor> Paint(YSize size, YShape shape, bool fill = true, bool outline = true)
{
    YBitmap target(size);
    target.Fill(Bgra(0, 0, 0, 77));
    shape.fillMode = shape.outlineMode = 12;
    shape.fillColor = shape.fillColor2 = fill ? Bgra(255, 0, 0, 255) : Bgra(0, 0, 0, 0);
    shape.outlineColor = outline ? Bgra(0, 0, 255, 255) : Bgra(0, 0, 0, 0);
    YDrawerToYBitmap drawer(&target);
    drawer.PaintShape(shape);
    return PixelsOf(target);
}

YShape Shape(YRect rect, int32_t cornerType, int32_t cornerSize, int32_t lineWidth)
{
    YShape shape;
    shape.rect = rect;
    shape.cornerType = cornerType;
    shape.cornerSize = cornerSize;
    shape.lineWidth = lineWidth;
    return shape;
}

const YColor kFill = Bgra(255, 0, 0, 255), kOutline = Bgra(0, 0, 255, 255), kBack = Bgra(0, 0, 0, 77);

// The plain path: a fill moved in by the line width and four strips around it that do not overlap.
TEST(YPaintShape, PlainShapesFillInsideTheirStrips)
{
    const YRect r{2, 1, 12, 9};
    for (const int32_t cornerType : {0, 1})
    {
        const std::vector<YColor> pixels = Paint(YSize{15, 11}, Shape(r, cornerType, 0, 3));
        for (int32_t y = 0; y < 11; ++y)
            for (int32_t x = 0; x < 15; ++x)
            {
                const bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
                const bool inner = x >= r.left + 3 && x <= r.right - 3 && y >= r.top + 3 && y <= r.bottom - 3;
                EXPECT_EQ(pixels[size_t(x + y * 15)], !inside ? kBack : inner ? kFill : kOutline)
                    << "corner type " << cornerType << " at " << x << "," << y;
            }
    }
    // Line width 0 still gets the one-pixel outline.
    const std::vector<YColor> thin = Paint(YSize{15, 11}, Shape(r, 0, 0, 0), false);
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 15; ++x)
        {
            const bool border = (x == r.left || x == r.right) && y >= r.top && y <= r.bottom;
            const bool edge = (y == r.top || y == r.bottom) && x >= r.left && x <= r.right;
            EXPECT_EQ(thin[size_t(x + y * 15)], border || edge ? kOutline : kBack) << x << "," << y;
        }
}

// Round shapes are the rounded fill under the rounded outline: the worked coverages of both.
TEST(YPaintShape, RoundShapesAreRoundedFillsUnderRoundedOutlines)
{
    const YShape round = Shape(YRect{0, 0, 10, 10}, 1, 3, 1);
    const auto measure = [&](bool fill, bool outline) {
        return Measure(YSize{12, 12}, [&](YDrawer& drawer, const YColor& colour, int32_t mode) {
            YShape s = round;
            s.fillMode = s.outlineMode = mode;
            s.fillColor = s.fillColor2 = fill ? colour : Bgra(0, 0, 0, 0);
            s.outlineColor = outline ? colour : Bgra(0, 0, 0, 0);
            drawer.PaintShape(s);
        });
    };
    // The outline's worked bottom-right corner; the fill's corner pixel (x1, y1 + 1) at 101.
    const Map outline = measure(false, true);
    EXPECT_EQ(outline.at(YPoint{8, 10}), 211);
    EXPECT_EQ(outline.at(YPoint{9, 10}), 60);
    EXPECT_EQ(outline.at(YPoint{9, 9}), 195);
    EXPECT_EQ(outline.count(YPoint{10, 10}), 0u);
    EXPECT_EQ(outline.count(YPoint{5, 5}), 0u);
    const Map fill = measure(true, false);
    EXPECT_EQ(fill.at(YPoint{0, 1}), 101);
    EXPECT_EQ(fill.at(YPoint{5, 5}), 255);
    EXPECT_EQ(fill.count(YPoint{0, 0}), 0u);
    // Both: the outline is painted over the fill.
    const std::vector<YColor> both = Paint(YSize{11, 11}, round);
    EXPECT_EQ(both[5 + 10 * 11], kOutline);
    EXPECT_EQ(both[5 + 5 * 11], kFill);
}

// Cut corners: the octagon filled and closed by a one-pixel polyline.
TEST(YPaintShape, TriangleCornersCutTheOctagon)
{
    const YRect r{1, 1, 13, 11};
    const std::vector<YColor> pixels = Paint(YSize{15, 13}, Shape(r, 9, 4, 1));
    EXPECT_EQ(pixels[1 + 1 * 15], kBack);            // the cut corner
    EXPECT_EQ(pixels[(1 + 4) + 1 * 15], kOutline);   // where the cut meets the top edge
    EXPECT_EQ(pixels[1 + (1 + 4) * 15], kOutline);   // and the left edge
    EXPECT_EQ(pixels[3 + 3 * 15], kOutline);         // on the 45-degree cut
    EXPECT_EQ(pixels[7 + 6 * 15], kFill);
    EXPECT_EQ(pixels[2 + 2 * 15], kBack);            // outside the cut
    // Without an outline the octagon's pixels are the fill's, the cut corner untouched.
    const std::vector<YColor> filled = Paint(YSize{15, 13}, Shape(r, 9, 4, 1), true, false);
    EXPECT_EQ(filled[3 + 3 * 15], kFill);
    EXPECT_EQ(filled[1 + 1 * 15], kBack);
}

// Round exterior: the four corners of the outline are quarter discs of the line width.
TEST(YPaintShape, RoundExteriorCornersAreDiscs)
{
    const YRect r{0, 0, 12, 12};
    const std::vector<YColor> pixels = Paint(YSize{13, 13}, Shape(r, 2, 0, 3), false);
    // The disc of radius 3 about (3, 3) misses (0, 0) and covers (1, 1).
    EXPECT_EQ(pixels[0], kBack);
    EXPECT_NE(pixels[1 + 1 * 13], kBack);
    EXPECT_EQ(pixels[12 + 12 * 13], kBack);
    EXPECT_EQ(pixels[6 + 0 * 13], kOutline);
    EXPECT_EQ(pixels[0 + 6 * 13], kOutline);
    EXPECT_EQ(pixels[6 + 6 * 13], kBack);
}
} // namespace
