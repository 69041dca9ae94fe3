#include "graphics/drawer/YBitmapLayout.h"
#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/drawer/YShape.h"
#include "foundation/core/YException.h"
#include "graphics/raster/YBitmap.h"
#include "tests/graphics/drawer/detail/YDrawerTestPixels.h"
#include "tests/graphics/drawer/detail/YRecordingDrawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The bitmap layout painters, read through the calls they make on a recording drawer, and one
// nine-part bitmap painted for real.
namespace
{
using Calls = std::vector<std::string>;

TEST(YDrawerLayout, StretchBltCenteredPlacesTheSizeAroundTheCentre)
{
    const YBitmap bitmap(YSize{7, 3});
    YRecordingDrawer drawer;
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
    for (const uint8_t layout : {0, 1, 2, 3, 4, 5, 6, 7, 12})
        drawer.PaintBitmapPart(dest, bitmap, part, layout, 99, 3);
    EXPECT_EQ(drawer.calls, (Calls{"StretchBlt (1, 2, 30, 40) (2, 2, 5, 5) 99 3", "StretchBltV (1, 2, 30, 40) (2, 2, 5, 5) 99 3",
                                   "StretchBltH (1, 2, 30, 40) (2, 2, 5, 5) 99 3", "PatBlt (1, 2, 30, 40) (2, 2, 5, 5) 99 3"}));
    for (const uint8_t layout : {8, 9, 11, 16, 19})
    {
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
    drawer.PaintBitmapPart(dest, YBitmap(), part, 8, 99, 3);
    EXPECT_TRUE(drawer.calls.empty());
    EXPECT_EQ(BitmapLayoutFromName(YString("vpattern")), 2);
    EXPECT_EQ(BitmapLayoutFromName(YString("Tiled")), 0);
    EXPECT_EQ(BitmapLayoutName(3), YString("Pattern"));
}

TEST(YDrawerLayout, NinePartBitmaps)
{
    const YBitmap bitmap(YSize{20, 20});
    const YRect part{0, 0, 19, 19};
    struct Case
    {
        const char* what;
        YRect dest;
        YPoint corners;
        double scale;
        double returned;
        Calls calls;
    };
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
        YRecordingDrawer drawer;
        // fill Pattern, hfill VPattern (stretched across), vfill HPattern (stretched down).
        const double s = drawer.PaintBitmapLayout(c.dest, bitmap, part, c.corners, 3, 2, 1, 255, 1, c.scale);
        EXPECT_EQ(s, c.returned) << c.what;
        EXPECT_EQ(drawer.calls, c.calls) << c.what;
    }
    YRecordingDrawer drawer;
    EXPECT_EQ(drawer.PaintBitmapLayout(YRect{0, 0, 9, 9}, YBitmap(), part, YPoint{2, 2}, 0, 0, 0, 255, 1, 1.0), 1.0);
    EXPECT_TRUE(drawer.calls.empty());
    EXPECT_THROW(drawer.PaintBitmapLayout(YRect{0, 0, 49, 29}, bitmap, part, YPoint{4, 3}, 8, 2, 1, 255, 1, 1.0),
                 YException);
}

// A nine-part frame painted for real: corners copied, edges stretched along, the middle tiled.
TEST(YDrawerLayout, NinePartPixels)
{
    YBitmap frame(YSize{6, 6});
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x)
            frame.GetPixels()[x + 6 * y] = YDrawerTestPixels::Bgra(x, y, 7, 255);
    YBitmap target(YSize{12, 10});
    target.Fill(YDrawerTestPixels::Bgra(0, 0, 0, 255));
    YDrawerToYBitmap drawer(&target);
    drawer.PaintBitmapLayout(YRect{1, 1, 10, 8}, frame, YRect{0, 0, 5, 5}, YPoint{2, 2}, 3, 3, 3, 255, 12, 1.0);
    const auto at = [&](int32_t x, int32_t y) { return target.GetPixels()[x + 12 * y]; };
    EXPECT_EQ(at(1, 1), YDrawerTestPixels::Bgra(0, 0, 7, 255));
    EXPECT_EQ(at(10, 8), YDrawerTestPixels::Bgra(5, 5, 7, 255));
    EXPECT_EQ(at(9, 1), YDrawerTestPixels::Bgra(4, 0, 7, 255));
    // The top edge tiles source columns 2 and 3 from x = 3 on; the middle tiles both ways.
    EXPECT_EQ(at(3, 1), YDrawerTestPixels::Bgra(2, 0, 7, 255));
    EXPECT_EQ(at(6, 1), YDrawerTestPixels::Bgra(3, 0, 7, 255));
    EXPECT_EQ(at(5, 5), YDrawerTestPixels::Bgra(2, 2, 7, 255));
    EXPECT_EQ(at(0, 0), YDrawerTestPixels::Bgra(0, 0, 0, 255));
    EXPECT_EQ(at(11, 9), YDrawerTestPixels::Bgra(0, 0, 0, 255));
}

TEST(YDrawerLayout, ClipGuardSetKeepsTheSavedClip)
{
    YRecordingDrawer drawer;
    drawer.clip = YRect{10, 10, 50, 50};
    {
        YClipGuard guard(drawer, YRect{0, 0, 5, 5}, true);
        EXPECT_TRUE(guard.IsEmpty());
        EXPECT_EQ(drawer.clip, (YRect{10, 10, 50, 50}));
        guard.Set(YRect{20, 0, 60, 30}, true);
        EXPECT_FALSE(guard.IsEmpty());
        EXPECT_EQ(drawer.clip, (YRect{20, 10, 50, 30}));
        // Intersected with the saved clip, not the current one.
        guard.Set(YRect{12, 12, 15, 15}, true);
        EXPECT_EQ(drawer.clip, (YRect{12, 12, 15, 15}));
        guard.Set(YRect{60, 60, 70, 70}, true);
        EXPECT_TRUE(guard.IsEmpty());
        EXPECT_EQ(drawer.clip, (YRect{12, 12, 15, 15}));
        guard.Set(YRect{0, 0, 99, 99}, false);
        EXPECT_EQ(drawer.clip, (YRect{0, 0, 99, 99}));
    }
    EXPECT_EQ(drawer.clip, (YRect{10, 10, 50, 50}));
}

TEST(YDrawerLayout, ShapeNameTables)
{
    EXPECT_EQ(GradientTypeFromName(YString("horizontal DOUBLE inverted")), 7);
    EXPECT_EQ(GradientTypeFromName(YString("Diagonal")), 0);
    EXPECT_EQ(CornerTypeFromName(YString("Round left & right line")), 5);
    EXPECT_EQ(CornerTypeFromName(YString("triangle exterior")), 10);
    EXPECT_EQ(CornerTypeName(2), YString("Round exterior"));
    EXPECT_EQ(GradientTypeName(99), YString("Vertical"));
}
} // namespace
