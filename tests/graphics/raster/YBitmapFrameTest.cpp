/*
 * Draws rectangle outlines on a cleared 20 x 16 canvas and compares the set of pixels that changed
 * with the set expected. FrameRectCopy is called directly first, then reached through
 * YDrawerToYBitmap.
 */
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

// The outline written in blend mode Copy: pixels replaced, corners once, clipped per edge.

namespace
{

struct Canvas : YBitmap
{
    // Cleared to zero because Written takes any nonzero pixel as drawn; a colour of value 0 would
    // go unseen.
    Canvas() : YBitmap(YSize{20, 16}) { Fill(YColor(0u)); }
    std::set<std::pair<int32_t, int32_t>> Written() const
    {
        std::set<std::pair<int32_t, int32_t>> out;
        for (int32_t y = 0; y < GetHeight(); ++y)
            for (int32_t x = 0; x < GetWidth(); ++x)
                if (GetPixels()[y * GetWidth() + x].Value() != 0)
                    out.insert({x, y});
        return out;
    }
};

// Needs x0 <= x1 and y0 <= y1, or the loops add nothing. The set holds each corner once: (3, 5,
// 12, 10) gives 20 + 12 - 4 = 28 pixels.
std::set<std::pair<int32_t, int32_t>> Outline(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    std::set<std::pair<int32_t, int32_t>> out;
    for (int32_t x = x0; x <= x1; ++x)
        out.insert({x, y0}), out.insert({x, y1});
    for (int32_t y = y0; y <= y1; ++y)
        out.insert({x0, y}), out.insert({x1, y});
    return out;
}

} // namespace

TEST(YBitmapFrame, WritesTheOutlineUnblended)
{
    Canvas a;
    // An opaque white corner under the outline, where blending would leave a lighter colour than
    // the one given.
    a.GetPixels()[5 * 20 + 3] = YColor(0xFFFFFFFFu);
    EXPECT_EQ(a.FrameRectCopy(3, 5, 12, 10, YColor(0x80102030u)).Value(), 0x80102030u) << "alpha 128 stays";
    EXPECT_EQ(a.Written(), Outline(3, 5, 12, 10));
    EXPECT_EQ(a.GetPixels()[5 * 20 + 3].Value(), 0x80102030u) << "replaced, not blended";
    for (const uint32_t alpha : {0u, 255u})
        EXPECT_EQ(a.FrameRectCopy(3, 5, 12, 10, YColor((alpha << 24) | 0x123456u)).Alpha(), alpha);

    Canvas b;
    b.FrameRectCopy(12, 5, 3, 10, YColor(0xFF00FF00u));
    EXPECT_EQ(b.Written(), Outline(3, 5, 12, 10)) << "x given right to left";

    // y given bottom to top: the columns run from y1 - 1 to y0 + 1, a pixel beyond each row.
    Canvas c;
    c.FrameRectCopy(3, 10, 12, 5, YColor(0xFF00FF00u));
    std::set<std::pair<int32_t, int32_t>> expected = Outline(3, 5, 12, 10);
    // With y0 = 10 and y1 = 5 the columns span 4 to 11, which adds these four pixels to the usual
    // 28.
    expected.insert({3, 4}), expected.insert({12, 4}), expected.insert({3, 11}), expected.insert({12, 11});
    EXPECT_EQ(c.Written(), expected);
}

TEST(YBitmapFrame, ClipsEachEdgeAndBacksTheCopyRectangle)
{
    Canvas a;
    a.SetClip({5, 0, 19, 15});
    a.FrameRectCopy(2, 3, 10, 8, YColor(0xFFFFFFFFu));
    std::set<std::pair<int32_t, int32_t>> expected;
    // The rows start at the clip's left edge, 5, instead of 2, and no column is drawn there to
    // close the shape.
    for (int32_t x = 5; x <= 10; ++x)
        expected.insert({x, 3}), expected.insert({x, 8});
    for (int32_t y = 3; y <= 8; ++y)
        expected.insert({10, y});
    EXPECT_EQ(a.Written(), expected) << "the left column lies outside the clip";

    Canvas d;
    YDrawerToYBitmap drawer(&d);
    drawer.SetClipRect({0, 0, 19, 15});
    YRect r{4, 2, 9, 7};
    // Mode 12 must store the colour as given, with its alpha of 0x40 intact.
    drawer.Rectangle(r, YColor(0x40FF0000u), 12);
    EXPECT_EQ(d.Written(), Outline(4, 2, 9, 7));
    EXPECT_EQ(d.GetPixels()[2 * 20 + 4].Value(), 0x40FF0000u);
}
