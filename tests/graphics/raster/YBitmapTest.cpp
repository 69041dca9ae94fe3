#include "graphics/raster/YBitmap.h"

#include <gtest/gtest.h>

namespace
{
TEST(BitmapTest, EmptyBitmap)
{
    const YBitmap bitmap;
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(bitmap.GetHeight(), 0);
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
    EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, -1, -1}));
    EXPECT_EQ(bitmap.GetFlags(), YRaster::kScaleWithGui);
    EXPECT_EQ(bitmap.GetDensity(), 1);
    EXPECT_FALSE(bitmap.IsPaletteMode());
}

TEST(BitmapTest, SetSizeFillsWhiteAndSetsChanged)
{
    YBitmap bitmap(YSize{3, 2});
    EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, 2, 1}));
    EXPECT_EQ(bitmap.GetFlags(), YRaster::kScaleWithGui | YRaster::kChanged);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bitmap.GetPixels()[i].Value(), 0xFFFFFFFFu);

    bitmap.GetPixels()[0] = YColor(0x11223344u);
    bitmap.SetFlag(YRaster::kChanged, false);
    bitmap.SetSize(YSize{3, 2});
    EXPECT_EQ(bitmap.GetPixels()[0].Value(), 0x11223344u);
    EXPECT_NE(bitmap.GetFlags() & YRaster::kChanged, 0);

    bitmap.SetDensity(2);
    bitmap.SetSize(YSize{0, 5});
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(bitmap.GetHeight(), 0);
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
    EXPECT_EQ(bitmap.GetClipRect(), (YRect{0, 0, -1, -1}));
    EXPECT_EQ(bitmap.GetDensity(), 2);
}

TEST(BitmapTest, PaletteForm)
{
    YBitmap bitmap;
    bitmap.SetSizePalette(YSize{4, 3});
    ASSERT_TRUE(bitmap.IsPaletteMode());
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
    ASSERT_NE(bitmap.GetPalette(), nullptr);
    ASSERT_NE(bitmap.GetIndices(), nullptr);
    EXPECT_EQ(bitmap.GetIndices(), reinterpret_cast<uint8_t*>(bitmap.GetPalette()) + 1024 + sizeof(void*));
    bitmap.SetSize(YSize{4, 3});
    EXPECT_FALSE(bitmap.IsPaletteMode());
    EXPECT_EQ(bitmap.GetIndices(), nullptr);
}
} // namespace
