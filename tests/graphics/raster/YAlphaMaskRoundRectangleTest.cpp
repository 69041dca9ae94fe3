#include "graphics/raster/YAlphaMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// Rounded rectangles written into masks: full bands, antialiased corners that mirror each other,
// the radius held to the rectangle and the clip obeyed.
namespace
{
uint8_t At(const YAlphaMask& m, int x, int y)
{
    return m.GetMask()[y * m.GetWidth() + x];
}

TEST(YAlphaMaskRoundRectangleTest, CornersAreAntialiasedMirrorImagesAroundFullBands)
{
    YAlphaMask mask;
    mask.Create(YSize{20, 16});
    mask.Fill(0);
    mask.FillRoundRectangle(YRect{2, 1, 17, 14}, 4, 255);
    for (int y = 1; y <= 14; ++y)
        for (int x = 2; x <= 17; ++x)
        {
            // Mirror images left to right and top to bottom.
            EXPECT_EQ(At(mask, x, y), At(mask, 19 - x, y)) << x << "," << y;
            EXPECT_EQ(At(mask, x, y), At(mask, x, 15 - y)) << x << "," << y;
        }
    EXPECT_EQ(At(mask, 10, 1), 255);  // top band
    EXPECT_EQ(At(mask, 2, 8), 255);   // middle band, full width
    EXPECT_EQ(At(mask, 10, 8), 255);
    EXPECT_EQ(At(mask, 1, 8), 0);     // outside
    EXPECT_LT(At(mask, 2, 1), 64);    // the corner pixel itself is nearly bare
    // The top row's corner pixels take the coverage min(1, r + 1 - distance) of their offset from
    // the corner centre (6, 5): (4, 1) is (-2, -4) from it, (5, 1) is (-1, -4).
    const auto coverage = [](double dx, double dy) {
        return static_cast<int>((256 * std::lrint(std::clamp(5 - std::hypot(dx, dy), 0.0, 1.0) * 255)) >> 8);
    };
    EXPECT_EQ(At(mask, 4, 1), coverage(-2, -4));
    EXPECT_EQ(At(mask, 5, 1), coverage(-1, -4));
    EXPECT_EQ(At(mask, 3, 1), 0);
}

TEST(YAlphaMaskRoundRectangleTest, TheRadiusIsHeldAndTheClipObeyed)
{
    YAlphaMask a, b;
    for (YAlphaMask* m : {&a, &b})
    {
        m->Create(YSize{12, 8});
        m->Fill(0);
    }
    a.FillRoundRectangle(YRect{0, 0, 11, 5}, 50, 200); // held to (5 - 0) / 2 = 2
    b.FillRoundRectangle(YRect{0, 0, 11, 5}, 2, 200);
    for (int i = 0; i < 12 * 8; ++i)
        ASSERT_EQ(a.GetMask()[i], b.GetMask()[i]) << i;
    EXPECT_EQ(At(a, 6, 3), (200 * 255 + 255) >> 8);
    EXPECT_EQ(At(a, 6, 7), 0);

    YAlphaMask clipped;
    clipped.Create(YSize{12, 8});
    clipped.Fill(7);
    clipped.FillRoundRectangle(YRect{-5, -5, 20, 20}, 0, 255); // radius 0: the whole rectangle, cut to the mask
    for (int i = 0; i < 12 * 8; ++i)
        ASSERT_EQ(clipped.GetMask()[i], 255) << i;
}
} // namespace
