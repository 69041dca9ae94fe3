#pragma once

#include "foundation/core/YColor.h"
#include "graphics/raster/YBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Pixels for the drawer's tests: colours by their bytes, bitmaps of varied pixels, and the check of
// a whole bitmap against its expected pixels.
namespace YDrawerTestPixels
{
inline YColor Bgra(int b, int g, int r, int a)
{
    return YColor::FromRGBA(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}

// Varied colours and alphas, 0 and 255 among them often (their weights are the exact cases); the
// same for the same seed.
inline void FillNoise(YBitmap& bitmap, uint32_t seed)
{
    std::mt19937 random(seed);
    YColor* pixels = bitmap.GetPixels();
    for (int32_t i = 0; i < bitmap.GetWidth() * bitmap.GetHeight(); ++i)
    {
        const uint32_t pick = random() % 4;
        const uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : random() & 255;
        pixels[i] = YColor((random() & 0x00FFFFFFu) | (alpha << 24));
    }
}

inline std::vector<YColor> PixelsOf(const YBitmap& bitmap)
{
    return std::vector<YColor>(bitmap.GetPixels(), bitmap.GetPixels() + bitmap.GetWidth() * bitmap.GetHeight());
}

// Every pixel of target against the expectation; the first few differences are reported.
inline void ExpectPixels(const YBitmap& target, const std::vector<YColor>& expected, const std::string& what)
{
    int failures = 0;
    for (int32_t y = 0; y < target.GetHeight(); ++y)
        for (int32_t x = 0; x < target.GetWidth(); ++x)
        {
            const YColor got = target.GetPixels()[x + y * target.GetWidth()];
            const YColor want = expected[size_t(x + y * target.GetWidth())];
            if (got != want && ++failures <= 3)
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex << got.Value()
                              << " instead of " << want.Value();
        }
    EXPECT_EQ(failures, 0) << what;
}
} // namespace YDrawerTestPixels
