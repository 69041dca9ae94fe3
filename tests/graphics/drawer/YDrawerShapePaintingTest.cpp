/*
 * Pins down which basic calls the fitted-bitmap, gradient and shape painters make, in what order
 * and with which rectangles. Each painter runs on a YRecordingDrawer and its list of calls is
 * compared as text, so a changed order fails just as a changed rectangle does. The Shape helper
 * supplies a common starting shape from which the cases differ by a few fields. One last shape is
 * painted on a real bitmap and compared pixel by pixel, including the border it must not touch.
 */
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/drawer/YShape.h"
#include "graphics/raster/YBitmap.h"
#include "tests/graphics/drawer/detail/YDrawerTestPixels.h"
#include "tests/graphics/drawer/detail/YRecordingDrawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The shape painters read through the calls they make on a recording drawer (rectangles as
// (left, top, right, bottom), colours as hexadecimal words), and one shape painted for real.
namespace
{
using Calls = std::vector<std::string>;

TEST(YDrawerShapePainting, BitmapFittedToAWidth)
{
    const YBitmap bitmap(YSize{10, 4});
    YRecordingDrawer drawer;
    // 20 columns wide: 8 rows of bitmap, the rest filled with the colour at alpha (0x80 + 1) x 200 >> 8.
    drawer.PaintBitmapFitWidth(YRect{0, 0, 19, 29}, bitmap, 0, YColor(0x80102030u), 200, 1);
    EXPECT_EQ(drawer.calls, (Calls{"StretchBlt (0, 0, 19, 7) (0, 0, 9, 3) 200 1", "FillRectangle (0, 8, 19, 29) 64102030 1"}));
    // One footer row: the bitmap's last row is stretched over the rest.
    drawer.calls.clear();
    // The footer row is left out of the scaled part: 3 of the 4 source rows become 3 x 20 / 10 = 6
    // target rows, 0 to 5, and source row 3 covers rows 6 to 29.
    drawer.PaintBitmapFitWidth(YRect{0, 0, 19, 29}, bitmap, 1, YColor(0x80102030u), 200, 1);
    EXPECT_EQ(drawer.calls, (Calls{"StretchBlt (0, 0, 19, 5) (0, 0, 9, 2) 200 1", "StretchBlt (0, 6, 19, 29) (0, 3, 9, 3) 200 1"}));
    // A rectangle no taller than the bitmap, or a colour of alpha 0, ends after the bitmap.
    drawer.calls.clear();
    // The scaled bitmap needs all 8 rows of this rectangle, so nothing is left for the colour.
    drawer.PaintBitmapFitWidth(YRect{0, 0, 19, 7}, bitmap, 0, YColor(0x80102030u), 200, 1);
    drawer.PaintBitmapFitWidth(YRect{0, 0, 19, 29}, bitmap, 0, YColor(0x00102030u), 200, 1);
    EXPECT_EQ(drawer.calls, (Calls{"StretchBlt (0, 0, 19, 7) (0, 0, 9, 3) 200 1", "StretchBlt (0, 0, 19, 7) (0, 0, 9, 3) 200 1"}));
    drawer.calls.clear();
    // Without pixels even the colour fill is dropped, although the whole rectangle is free.
    drawer.PaintBitmapFitWidth(YRect{0, 0, 19, 29}, YBitmap(), 0, YColor(0x80102030u), 200, 1);
    EXPECT_TRUE(drawer.calls.empty());
}

TEST(YDrawerShapePainting, GradientsByType)
{
    const YRect rect{0, 0, 9, 19};
    const YColor c1(0xFF000000u), c2(0xFFFFFFFFu);
    // The type reads as three bits: 1 swaps the colours, 2 splits the rectangle into two mirrored
    // halves, 4 turns the direction from 0 to 1. Type 7 has all three: the left half runs from c2
    // to c1 and the right half back from c1 to c2. Type 8 is out of range and paints nothing.
    const Calls expected[] = {
        {"FillRectangleGradient (0, 0, 9, 19) ff000000 ffffffff 0 3"},
        {"FillRectangleGradient (0, 0, 9, 19) ffffffff ff000000 0 3"},
        {"FillRectangleGradient (0, 0, 9, 9) ff000000 ffffffff 0 3", "FillRectangleGradient (0, 10, 9, 19) ffffffff ff000000 0 3"},
        {"FillRectangleGradient (0, 0, 9, 9) ffffffff ff000000 0 3", "FillRectangleGradient (0, 10, 9, 19) ff000000 ffffffff 0 3"},
        {"FillRectangleGradient (0, 0, 9, 19) ff000000 ffffffff 1 3"},
        {"FillRectangleGradient (0, 0, 9, 19) ffffffff ff000000 1 3"},
        {"FillRectangleGradient (0, 0, 4, 19) ff000000 ffffffff 1 3", "FillRectangleGradient (5, 0, 9, 19) ffffffff ff000000 1 3"},
        {"FillRectangleGradient (0, 0, 4, 19) ffffffff ff000000 1 3", "FillRectangleGradient (5, 0, 9, 19) ff000000 ffffffff 1 3"},
        {},
    };
    for (int32_t type = 0; type <= 8; ++type)
    {
        YRecordingDrawer drawer;
        drawer.FillGradient(rect, c1, c2, type, 3);
        EXPECT_EQ(drawer.calls, expected[type]) << "type " << type;
    }
    YRecordingDrawer drawer;
    // The direction is handed on unchanged, and it decides the split: 2 halves the rectangle into
    // rows 0 to 9 and 10 to 19, 1 into columns 0 to 4 and 5 to 9.
    drawer.FillGradientMirrored(rect, c1, c2, 2, 3);
    drawer.FillGradientMirrored(rect, c1, c2, 1, 3);
    EXPECT_EQ(drawer.calls, (Calls{"FillRectangleGradient (0, 0, 9, 9) ff000000 ffffffff 2 3",
                                   "FillRectangleGradient (0, 10, 9, 19) ffffffff ff000000 2 3",
                                   "FillRectangleGradient (0, 0, 4, 19) ff000000 ffffffff 1 3",
                                   "FillRectangleGradient (5, 0, 9, 19) ffffffff ff000000 1 3"}));
}

// A 41 x 41 shape with an opaque outline and a half-transparent fill, for the cases to vary.
YShape Shape(int32_t cornerType, int32_t cornerSize, int32_t lineWidth)
{
    YShape shape;
    shape.rect = YRect{10, 20, 50, 60};
    // The outline and fill modes differ, so the mode in a recorded call shows which of the two it
    // came from.
    shape.outlineMode = 4;
    shape.fillMode = 1;
    shape.lineWidth = lineWidth;
    shape.cornerSize = cornerSize;
    shape.outlineColor = YColor(0xFF112233u);
    shape.fillColor = YColor(0x80445566u);
    // Equal fill colours ask for a plain fill; a case that wants a gradient changes this one.
    shape.fillColor2 = shape.fillColor;
    shape.cornerType = cornerType;
    return shape;
}

TEST(YDrawerShapePainting, ShapesByCornerType)
{
    struct Case
    {
        const char* what;
        YShape shape;
        Calls calls;
    };
    // The outline's alpha is 0, so only the fill is recorded. Type 4 is the single gradient in
    // direction 1.
    YShape gradient = Shape(0, 0, 0);
    gradient.outlineColor = YColor(0x00112233u);
    gradient.fillColor2 = YColor(0x81445566u); // differs in alpha only
    gradient.gradientType = 4;
    // Has a corner size and a line width, so the alphas alone keep it from painting.
    YShape invisible = Shape(1, 4, 2);
    invisible.outlineColor = YColor(0x00112233u);
    invisible.fillColor = YColor(0x00445566u);
    // On the plain path the fill stays a line width inside the rectangle: for width 3, columns 10
    // + 3 = 13 to 50 - 3 = 47. The side strips take the full height and the top and bottom strips
    // only the columns between them, so no pixel is blended twice. An octagon cuts the corner size
    // off along both axes: size 6 turns the corner (10, 20) into the points (10, 26) and (16, 20).
    const Case cases[] = {
        {"round without a corner size: the plain path with strips", Shape(1, 0, 3),
         {"FillRectangle (13, 23, 47, 57) 80445566 1", "FillRectangle (10, 20, 12, 60) ff112233 4",
          "FillRectangle (48, 20, 50, 60) ff112233 4", "FillRectangle (13, 20, 47, 22) ff112233 4",
          "FillRectangle (13, 58, 47, 60) ff112233 4"}},
        {"triangle with a line wider than its corners: the fill only", Shape(9, 4, 6),
         {"FillRectangle (16, 26, 44, 54) 80445566 1"}},
        {"normal with line width 0: a one-pixel outline", Shape(0, 0, 0),
         {"FillRectangle (10, 20, 50, 60) 80445566 1", "Rectangle (10, 20, 50, 60) ff112233 4"}},
        {"fill colours differing in alpha: a gradient", gradient,
         {"FillRectangleGradient (10, 20, 50, 60) 80445566 81445566 1 1"}},
        {"round", Shape(1, 5, 1),
         {"FillRoundRectangle (10, 20, 50, 60) 5 80445566 1", "RoundRectangle (10, 20, 50, 60) 5 ff112233 4"}},
        {"triangle, thin line: an octagon and its closed outline", Shape(9, 6, 1),
         {"FillPolygon [(10, 26) (10, 54) (16, 60) (44, 60) (50, 54) (50, 26) (44, 20) (16, 20)] 80445566 1 (0, 0)",
          "PolyLine [(10, 26) (10, 54) (16, 60) (44, 60) (50, 54) (50, 26) (44, 20) (16, 20) (10, 26)] ff112233 1 4 (0, 0)"}},
        {"triangle, wide line: the inner octagon, four corner pieces and the strips", Shape(9, 8, 3),
         {"FillPolygon [(13, 28) (13, 52) (18, 57) (42, 57) (48, 52) (48, 28) (42, 22) (18, 22)] 80445566 1 (0, 0)",
          "FillPolygon [(10, 28) (13, 28) (19, 23) (19, 20)] ff112233 4 (0, 0)",
          "FillPolygon [(10, 51) (13, 51) (19, 57) (19, 60)] ff112233 4 (0, 0)",
          "FillPolygon [(50, 51) (47, 51) (42, 57) (42, 60)] ff112233 4 (0, 0)",
          "FillPolygon [(50, 28) (47, 28) (42, 23) (42, 20)] ff112233 4 (0, 0)",
          "FillRectangle (10, 29, 12, 51) ff112233 4", "FillRectangle (48, 29, 50, 51) ff112233 4",
          "FillRectangle (19, 20, 41, 22) ff112233 4", "FillRectangle (19, 58, 41, 60) ff112233 4"}},
        {"round exterior: a disc in each corner square, then the strips", Shape(2, 0, 4),
         {"FillRectangle (14, 24, 46, 56) 80445566 1", "SetClipRect (10, 20, 13, 23)",
          "FillCircle (14, 24) 4 ff112233 4 clip (10, 20, 13, 23)", "SetClipRect (10, 57, 13, 60)",
          "FillCircle (14, 56) 4 ff112233 4 clip (10, 57, 13, 60)", "SetClipRect (47, 57, 50, 60)",
          "FillCircle (46, 56) 4 ff112233 4 clip (47, 57, 50, 60)", "SetClipRect (47, 20, 50, 23)",
          "FillCircle (46, 24) 4 ff112233 4 clip (47, 20, 50, 23)", "SetClipRect (0, 0, 999, 999)",
          "FillRectangle (10, 24, 13, 56) ff112233 4", "FillRectangle (47, 24, 50, 56) ff112233 4",
          "FillRectangle (14, 20, 46, 23) ff112233 4", "FillRectangle (14, 57, 46, 60) ff112233 4"}},
        {"left and right lines", Shape(5, 0, 2),
         {"FillRectangle (12, 22, 48, 58) 80445566 1", "FillRectangle (10, 22, 11, 58) ff112233 4",
          "FillRectangle (49, 22, 50, 58) ff112233 4"}},
        {"triangle exterior: rows narrowing outwards, then the sides", Shape(10, 0, 3),
         {"FillRectangle (13, 23, 47, 57) 80445566 1", "FillRectangle (12, 20, 47, 20) ff112233 4",
          "FillRectangle (12, 60, 47, 60) ff112233 4", "FillRectangle (11, 21, 48, 21) ff112233 4",
          "FillRectangle (11, 59, 48, 59) ff112233 4", "FillRectangle (10, 22, 49, 22) ff112233 4",
          "FillRectangle (10, 58, 49, 58) ff112233 4", "FillRectangle (10, 23, 12, 57) ff112233 4",
          "FillRectangle (48, 23, 50, 57) ff112233 4"}},
        {"bottom line with a thin line: the plain path's named strip", Shape(7, 0, 1),
         {"FillRectangle (11, 21, 49, 59) 80445566 1", "FillRectangle (11, 60, 49, 60) ff112233 4"}},
        {"both colours of alpha 0", invisible, {}},
    };
    for (const Case& c : cases)
    {
        YRecordingDrawer drawer;
        // Nothing is drawn for a part whose colour has alpha 0, which is why the last case expects
        // an empty list.
        drawer.PaintShape(c.shape);
        EXPECT_EQ(drawer.calls, c.calls) << c.what;
    }
    // A corner square outside the clip is skipped, and the clip comes back.
    YRecordingDrawer drawer;
    // The clip ends at column 30, while the two right-hand corner squares only start at column 47.
    drawer.clip = YRect{0, 0, 30, 999};
    // Line width 4 gives 4 x 4 corner squares such as (10, 20, 13, 23). Each shows a quarter of a
    // disc of radius 4 centred diagonally just inside it, here at (14, 24), with the clip cutting
    // off the rest.
    YShape exterior = Shape(2, 0, 4);
    // Without a fill the first recorded call is the first corner's clip, which the indexes below
    // count on.
    exterior.fillColor = YColor(0u);
    drawer.PaintShape(exterior);
    EXPECT_EQ(drawer.calls[0], "SetClipRect (10, 20, 13, 23)");
    EXPECT_EQ(drawer.calls[2], "SetClipRect (10, 57, 13, 60)");
    // The clip from before the shape is back ahead of the strips, which are not confined to a
    // corner.
    EXPECT_EQ(drawer.calls[4], "SetClipRect (0, 0, 30, 999)");
    // Two calls for each of the two visible corners, one to restore the clip and four strips: 4 +
    // 1 + 4 = 9. The right strip is still sent, as only the corner squares are tested against the
    // clip.
    EXPECT_EQ(drawer.calls.size(), 9u);
}

// The plain path painted for real in Copy: the fill inside the line width, four strips around.
TEST(YDrawerShapePainting, APlainShapeInPixels)
{
    YBitmap target(YSize{12, 10});
    target.Fill(YColor(0u));
    YDrawerToYBitmap drawer(&target);
    YShape shape;
    // Leaves a border one pixel wide around the shape, so painting too far on any side shows up.
    shape.rect = YRect{1, 1, 10, 8};
    shape.outlineMode = shape.fillMode = 12;
    shape.lineWidth = 2;
    shape.outlineColor = YColor(0xFF0000FFu);
    // Both fill colours are the same, which keeps this a plain fill and not a gradient.
    shape.fillColor = shape.fillColor2 = YColor(0xFF00FF00u);
    drawer.PaintShape(shape);
    const auto at = [&](int32_t x, int32_t y) { return target.GetPixels()[x + 12 * y].Value(); };
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 12; ++x)
        {
            // The expected areas are written out as numbers: the rectangle itself, and the same
            // rectangle drawn in by the line width, 1 + 2 = 3 to 10 - 2 = 8 across and 3 to 8 - 2
            // = 6 down.
            const bool inside = x >= 1 && x <= 10 && y >= 1 && y <= 8;
            const bool fill = x >= 3 && x <= 8 && y >= 3 && y <= 6;
            // Copy writes the colour with alpha ((255 + 1) x 255) >> 8 = 255.
            EXPECT_EQ(at(x, y), !inside ? 0u : fill ? 0xFF00FF00u : 0xFF0000FFu) << x << ", " << y;
        }
}
} // namespace
