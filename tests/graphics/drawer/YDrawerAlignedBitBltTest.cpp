/*
 * Checks where AlignedBitBlt places an image in a target rectangle and whether it copies the image
 * 1:1 or stretches it. A drawer that counts its blits and still paints lets each case be checked
 * three ways: the returned rectangle, the kind of blit used and the pixels changed. Rectangles
 * include their right and bottom edges, so an extent is one less than the pixel count.
 */
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"

#include <gtest/gtest.h>

namespace
{

// Records which blit the placement chose, and still paints.
class RecordingDrawer : public YDrawerToYBitmap
{
public:
    using YDrawerToYBitmap::YDrawerToYBitmap;
    using YDrawerToYBitmap::StretchBlt;
    void BitBltForward(const YRect& dest, const YBitmap& source, YPoint origin, uint8_t alpha, int32_t mode) override
    {
        ++bitBlts;
        YDrawerToYBitmap::BitBltForward(dest, source, origin, alpha, mode);
    }
    // Overrides the integer version alone; the using declaration above keeps the base class's
    // other StretchBlt overloads visible, which this one would otherwise hide.
    void StretchBlt(const YRect& dest, const YBitmap& source, const YRect& part, uint8_t alpha, int32_t mode) override
    {
        ++stretches;
        YDrawerToYBitmap::StretchBlt(dest, source, part, alpha, mode);
    }
    int32_t bitBlts = 0;
    int32_t stretches = 0;
};

YBitmap Filled(int32_t w, int32_t h, uint32_t colour)
{
    YBitmap bitmap(YSize{w, h});
    bitmap.Fill(YColor(colour));
    return bitmap;
}

bool Same(const YRect& a, const YRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST(YDrawerAlignedBitBltTest, PlacesAndShrinksByTheAlignmentFlags)
{
    // For the first case the width extent 99 shrinks to 39 and the height extent to 49 * 39 / 99 =
    // 19. Centring adds (39 - 19 + 1) / 2 = 10 to the top, which gives rows 30 to 49.
    struct Case
    {
        YSize image;
        YSize size; // display size, width -1 for the image's own
        YRect target;
        // In the cases below 0 centres, 0x01 | 0x08 places at the top left, 0x02 | 0x10 at the
        // bottom right, and 0x04 | 0x20 fills the target.
        uint8_t flags;
        YRect result;
        bool stretched;
    };
    const Case cases[] = {
        // Extents 99 x 49 into 39 x 39: shrunk to 39 x 19, centred vertically.
        {{100, 50}, {-1, -1}, {10, 20, 49, 59}, 0, {10, 30, 49, 49}, true},
        {{100, 50}, {-1, -1}, {10, 20, 49, 59}, 0x04 | 0x20, {10, 20, 49, 59}, true},
        // Fits: drawn 1:1, centred ((tw - ew + 1) / 2).
        {{10, 6}, {-1, -1}, {0, 0, 19, 19}, 0, {5, 7, 14, 12}, false},
        {{10, 6}, {-1, -1}, {0, 0, 19, 19}, 0x01 | 0x08, {0, 0, 9, 5}, false},
        {{10, 6}, {-1, -1}, {0, 0, 19, 19}, 0x02 | 0x10, {10, 14, 19, 19}, false},
        // A display size other than the image's stretches.
        {{10, 6}, {20, 12}, {0, 0, 39, 39}, 0x01 | 0x08, {0, 0, 19, 11}, true},
        // A one-pixel image and a one-pixel target draw one pixel.
        {{1, 1}, {-1, -1}, {3, 4, 9, 9}, 0x01 | 0x08, {3, 4, 3, 4}, false},
        {{1, 5}, {-1, -1}, {2, 2, 2, 20}, 0, {2, 9, 2, 13}, false},
        {{4, 4}, {-1, -1}, {6, 6, 6, 6}, 0, {6, 6, 6, 6}, true},
        {{1, 8}, {-1, -1}, {0, 0, 0, 3}, 0, {0, 0, 0, 3}, true},
        {{3, 3}, {1, 1}, {0, 0, 9, 9}, 0x01 | 0x08, {0, 0, 0, 0}, true},
    };
    for (const Case& c : cases)
    {
        // Opaque black under an opaque white image: a pixel that is no longer black has been
        // painted.
        YBitmap target = Filled(64, 64, 0xFF000000u);
        // A new drawer for each case, so both counters start at 0.
        RecordingDrawer drawer(&target);
        const YBitmap image = Filled(c.image.width, c.image.height, 0xFFFFFFFFu);
        const YRect part{0, 0, c.image.width - 1, c.image.height - 1};
        const YRect result = drawer.AlignedBitBlt(c.target, image, part, c.flags, 255, 1, c.size);
        EXPECT_TRUE(Same(result, c.result)) << c.image.width << "x" << c.image.height << " flags " << int(c.flags)
                                            << " got " << result.left << "," << result.top << "," << result.right
                                            << "," << result.bottom;
        EXPECT_EQ(drawer.stretches, c.stretched ? 1 : 0);
        EXPECT_EQ(drawer.bitBlts, c.stretched ? 0 : 1);
        // Every pixel of the result is painted, none outside it.
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 64; ++x)
            {
                const bool inside = x >= c.result.left && x <= c.result.right && y >= c.result.top && y <= c.result.bottom;
                const uint32_t pixel = target.GetPixels()[y * 64 + x].Value();
                if (inside != (pixel != 0xFF000000u))
                {
                    ADD_FAILURE() << "pixel " << x << "," << y << " of case " << c.image.width << "x" << c.image.height;
                    // Ends the outer loop as well, so a misplaced image reports one pixel and not
                    // thousands.
                    y = 64;
                    break;
                }
            }
    }
}

TEST(YDrawerAlignedBitBltTest, NothingIsDrawnForAnEmptyImageOrTarget)
{
    YBitmap target = Filled(8, 8, 0xFF000000u);
    RecordingDrawer drawer(&target);
    const YBitmap image = Filled(4, 4, 0xFFFFFFFFu);
    const YRect part{0, 0, 3, 3};
    // Four ways to be empty: display width 0, display height 0, a target whose left 4 lies past
    // its right 3, and a source part ending at -1.
    EXPECT_TRUE(drawer.AlignedBitBlt(YRect{0, 0, 7, 7}, image, part, 0, 255, 1, YSize{0, 4}).IsEmpty());
    EXPECT_TRUE(drawer.AlignedBitBlt(YRect{0, 0, 7, 7}, image, part, 0, 255, 1, YSize{4, 0}).IsEmpty());
    EXPECT_TRUE(drawer.AlignedBitBlt(YRect{4, 0, 3, 7}, image, part, 0, 255, 1).IsEmpty());
    EXPECT_TRUE(drawer.AlignedBitBlt(YRect{0, 0, 7, 7}, image, YRect{0, 0, -1, -1}, 0, 255, 1).IsEmpty());
    // An empty result alone would not show that no blit was called with an empty rectangle.
    EXPECT_EQ(drawer.bitBlts + drawer.stretches, 0);
}
