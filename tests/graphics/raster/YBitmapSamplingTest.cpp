#include "graphics/raster/YBitmap.h"

#include "tests/graphics/drawer/detail/YSampleReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

// The resampling operations checked pixel by pixel against the filter formulas worked out here.
namespace
{
uint8_t Byte(YColor c, int channel)
{
    return static_cast<uint8_t>(c.Value() >> (8 * channel));
}

YColor Pattern(int32_t x, int32_t y, bool translucent)
{
    const uint8_t blue = static_cast<uint8_t>(x * 37 + y * 11);
    const uint8_t green = static_cast<uint8_t>(x * x * 5 + y * 29);
    const uint8_t red = static_cast<uint8_t>((x * 53) ^ (y * 7));
    const uint8_t alpha = translucent ? static_cast<uint8_t>(255 - ((x * y * 13) & 127)) : 255;
    return YColor::FromRGBA(red, green, blue, alpha);
}

YBitmap PatternBitmap(YSize size, bool translucent)
{
    YBitmap bitmap(size);
    for (int32_t y = 0; y < size.height; ++y)
        for (int32_t x = 0; x < size.width; ++x)
            bitmap.GetPixels()[y * size.width + x] = Pattern(x, y, translucent);
    return bitmap;
}

// Bilinear: both passes mix with an 8-bit weight w over 256, w = 255 x fraction rounded half to even.
uint8_t BilinearChannel(const YBitmap& s, float x, float y, int channel)
{
    int32_t ix = std::max(static_cast<int32_t>(x), 0);
    int32_t iy = std::max(static_cast<int32_t>(y), 0);
    if (s.GetWidth() >= 2)
        ix = std::min(ix, s.GetWidth() - 2);
    if (s.GetHeight() >= 2)
        iy = std::min(iy, s.GetHeight() - 2);
    const int wx = static_cast<int>(std::nearbyint(255.0f * (x - static_cast<float>(ix)))) & 255;
    const int wy = static_cast<int>(std::nearbyint(255.0f * (y - static_cast<float>(iy)))) & 255;
    const auto p = [&](int32_t px, int32_t py) { return int{Byte(s.GetPixels()[py * s.GetWidth() + px], channel)}; };
    const auto mix = [](int a, int b, int w) { return w == 255 ? b : (w == 0 ? a : (b * w + a * (255 - w)) >> 8); };
    const int top = mix(p(ix, iy), p(ix + 1, iy), wx);
    const int bottom = mix(p(ix, iy + 1), p(ix + 1, iy + 1), wx);
    return static_cast<uint8_t>(mix(top, bottom, wy));
}

float Cubic(float p0, float p1, float p2, float p3, float t)
{
    return p1 + t * (0.5f * (p2 - p0) + t * (2.0f * p2 + p0 + 0.5f * (-5.0f * p1 - p3 + t * (p3 - p0 + 3.0f * (p1 - p2)))));
}

float ToByte(float v)
{
    return v <= 0.0f ? 0.0f : (v >= 255.0f ? 255.0f : std::trunc(v));
}

uint8_t BicubicChannel(const YBitmap& s, float x, float y, int channel)
{
    const int32_t ix = static_cast<int32_t>(x);
    const int32_t iy = static_cast<int32_t>(y);
    const float tx = std::clamp(x - static_cast<float>(ix), 0.0f, 1.0f);
    const float ty = std::clamp(y - static_cast<float>(iy), 0.0f, 1.0f);
    const auto p = [&](int32_t px, int32_t py) {
        px = std::clamp(px, 0, s.GetWidth() - 1);
        py = std::clamp(py, 0, s.GetHeight() - 1);
        return static_cast<float>(Byte(s.GetPixels()[py * s.GetWidth() + px], channel));
    };
    float rows[4];
    for (int k = 0; k < 4; ++k)
        rows[k] = ToByte(Cubic(p(ix - 1, iy - 1 + k), p(ix, iy - 1 + k), p(ix + 1, iy - 1 + k), p(ix + 2, iy - 1 + k), tx));
    return static_cast<uint8_t>(ToByte(Cubic(rows[0], rows[1], rows[2], rows[3], ty)));
}

uint8_t NearestChannel(const YBitmap& s, float x, float y, int channel)
{
    const int32_t px = static_cast<int32_t>(std::nearbyint(x));
    const int32_t py = static_cast<int32_t>(std::nearbyint(y));
    return Byte(s.GetPixels()[py * s.GetWidth() + px], channel);
}

// Halving: a 2 x 2 block averaged; with any transparency the colours weighted by alpha.
uint8_t HalveChannel(const YBitmap& s, int32_t x, int32_t y, int channel)
{
    const YColor block[4] = {s.GetPixels()[2 * y * s.GetWidth() + 2 * x], s.GetPixels()[2 * y * s.GetWidth() + 2 * x + 1],
                             s.GetPixels()[(2 * y + 1) * s.GetWidth() + 2 * x],
                             s.GetPixels()[(2 * y + 1) * s.GetWidth() + 2 * x + 1]};
    uint32_t alphaSum = 0;
    uint32_t sum = 0;
    uint32_t weighted = 0;
    for (const YColor& c : block)
    {
        alphaSum += c.Alpha();
        sum += Byte(c, channel);
        weighted += uint32_t{Byte(c, channel)} * c.Alpha();
    }
    if (channel == 3)
        return static_cast<uint8_t>(alphaSum >> 2);
    if (alphaSum == 4 * 255)
        return static_cast<uint8_t>(sum >> 2);
    return alphaSum == 0 ? Byte(block[0], channel) : static_cast<uint8_t>(weighted / alphaSum);
}

struct ResizeCase
{
    YSize source;
    YSize target;
    int filter;
    bool translucent;
};

TEST(BitmapSamplingTest, ResizeMatchesTheFilterFormulasAtEveryPixel)
{
    const ResizeCase cases[] = {
        {{8, 6}, {5, 4}, YBitmap::kFilterNearest, false},  {{8, 6}, {16, 11}, YBitmap::kFilterNearest, false},
        {{8, 6}, {6, 5}, YBitmap::kFilterBilinear, true},  {{8, 6}, {13, 9}, YBitmap::kFilterBicubic, false},
        {{8, 6}, {3, 2}, YBitmap::kFilterBicubic, true},   {{8, 6}, {4, 3}, YBitmap::kFilterBicubic, true},
        {{9, 7}, {4, 3}, YBitmap::kFilterNearest, false},  {{1, 6}, {3, 4}, YBitmap::kFilterBicubic, false},
        {{64, 64}, {32, 32}, YBitmap::kFilterBilinear, true}, {{5, 5}, {31, 7}, YBitmap::kFilterBicubic, true},
    };
    for (const ResizeCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.source.width << "x" << c.source.height << " to " << c.target.width << "x"
                                        << c.target.height << " filter " << c.filter);
        const YBitmap source = PatternBitmap(c.source, c.translucent);
        YBitmap result;
        result.SetDensity(2);
        result.ResizeInto(source, c.target, c.filter);
        ASSERT_EQ(result.GetWidth(), c.target.width);
        ASSERT_EQ(result.GetHeight(), c.target.height);
        EXPECT_NE(result.GetFlags() & YRaster::kChanged, 0);
        EXPECT_EQ(result.GetDensity(), 2);
        const bool halves = c.target == YSize{c.source.width / 2, c.source.height / 2};
        // An enlarged width filters at least bilinearly; a source under 2 pixels takes the nearest.
        int filter = (c.target.width > c.source.width && c.filter < YBitmap::kFilterBicubic) ? YBitmap::kFilterBilinear : c.filter;
        if (c.source.width < 2 || c.source.height < 2)
            filter = YBitmap::kFilterNearest;
        const float stepX = c.target.width == 1 ? 0.0f : static_cast<float>(c.source.width - 1) / static_cast<float>(c.target.width - 1);
        const float stepY = c.target.height == 1 ? 0.0f : static_cast<float>(c.source.height - 1) / static_cast<float>(c.target.height - 1);
        int wrong = 0;
        for (int32_t y = 0; y < c.target.height; ++y)
            for (int32_t x = 0; x < c.target.width; ++x)
            {
                const float sx = static_cast<float>(x) * stepX;
                const float sy = static_cast<float>(y) * stepY;
                const YColor got = result.GetPixels()[y * c.target.width + x];
                for (int channel = 0; channel < 4; ++channel)
                {
                    uint8_t expected;
                    if (halves)
                        expected = HalveChannel(source, x, y, channel);
                    else if (filter == YBitmap::kFilterNearest)
                        expected = NearestChannel(source, sx, sy, channel);
                    else if (filter == YBitmap::kFilterBilinear)
                        expected = BilinearChannel(source, sx, sy, channel);
                    else
                        expected = BicubicChannel(source, sx, sy, channel);
                    // The colour argument of the resize has alpha 255: alpha ((a + 1) x 255) >> 8.
                    if (channel == 3 && !halves)
                        expected = static_cast<uint8_t>(((expected + 1) * 255) >> 8);
                    if (Byte(got, channel) != expected && ++wrong <= 5)
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << channel << ": "
                                      << int{Byte(got, channel)} << " instead of " << int{expected};
                }
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(BitmapSamplingTest, BilinearEdges)
{
    YBitmap bitmap(YSize{2, 1});
    bitmap.GetPixels()[0] = YColor(0x00000000u);
    bitmap.GetPixels()[1] = YColor(0xFFFFFFFFu);
    // 128 of 255 toward white: (255 x 128 + 0 x 127) >> 8.
    EXPECT_EQ(bitmap.SampleBilinear(128.0f / 255.0f, 0).Value(), 0x7F7F7F7Fu);
    EXPECT_EQ(bitmap.SampleBilinear(1.0f, 0).Value(), 0xFFFFFFFFu);
    EXPECT_EQ(bitmap.SampleBilinear(0.0f, 0).Value(), 0u);
    YBitmap white(YSize{2, 2});
    EXPECT_EQ(white.SampleBilinear(0.5f, 0.0f).Value(), 0xFEFEFEFEu);
    YBitmap one(YSize{1, 1});
    one.GetPixels()[0] = YColor(0x12345678u);
    EXPECT_EQ(one.SampleBilinear(0, 0).Value(), 0x12345678u);
}

// The bilinear sampler against its formula over a fine grid of positions, the exact weights 0 and
// 255 among them, and beyond every edge (where the weight of the held integer part wraps modulo
// 256), for bitmaps of both forms of the sampler: at least 2 x 2, and one pixel wide or high.
TEST(BitmapSamplingTest, BilinearMatchesItsFormulaEverywhere)
{
    for (const YSize size : {YSize{7, 5}, YSize{2, 2}, YSize{1, 6}, YSize{6, 1}})
    {
        const YBitmap bitmap = PatternBitmap(size, true);
        for (float y = -1.5f; y <= float(size.height) + 0.5f; y += 0.125f)
            for (float x = -1.5f; x <= float(size.width) + 0.5f; x += 1.0f / 51.0f)
                ASSERT_EQ(bitmap.SampleBilinear(x, y).Value(), YSampleReference::Bilinear(bitmap, x, y).Value())
                    << size.width << " x " << size.height << " at (" << x << ", " << y << ")";
    }
}

TEST(BitmapSamplingTest, BicubicClampsAndRepeatsEdges)
{
    YBitmap flat(YSize{4, 4});
    flat.Fill(YColor(0x80402010u));
    EXPECT_EQ(flat.SampleBicubic(1.3f, 2.7f).Value(), 0x80402010u);
    EXPECT_EQ(flat.SampleBicubic(-7.0f, 40.5f).Value(), 0x80402010u);
    // A step from 0 to 255 overshoots on both sides of the edge: clamped to the byte range.
    YBitmap step(YSize{4, 1});
    for (int32_t x = 0; x < 4; ++x)
        step.GetPixels()[x] = YColor(x < 2 ? 0xFF000000u : 0xFFFFFFFFu);
    EXPECT_EQ(step.SampleBicubic(0.5f, 0).Blue(), 0);
    EXPECT_EQ(step.SampleBicubic(2.5f, 0).Blue(), 255);
}

TEST(BitmapSamplingTest, StretchCopyClipsAndRefusesBadRequests)
{
    const YBitmap source = PatternBitmap(YSize{10, 10}, false);
    YBitmap target(YSize{20, 20});
    target.SetClip(YRect{5, 5, 19, 19});
    YRect dest{0, 0, 19, 19};
    target.StretchCopy(dest, source, 0, 0, 9, 9, YColor(0xFF000000u), YBitmap::kFilterNearest);
    EXPECT_EQ(dest, (YRect{5, 5, 19, 19}));
    // The first written column reads source position 5 x 9 / 19.
    const float first = 5.0f * (9.0f / 19.0f);
    EXPECT_EQ(target.GetPixels()[5 * 20 + 5].Value(), Pattern(static_cast<int32_t>(std::nearbyint(first)),
                                                               static_cast<int32_t>(std::nearbyint(first)), false).Value());
    EXPECT_EQ(target.GetPixels()[4 * 20 + 4].Value(), 0xFFFFFFFFu);

    YBitmap untouched(YSize{4, 4});
    const YRect request{0, 0, 3, 3};
    YRect reversed = request;
    untouched.StretchCopy(reversed, source, 5, 0, 4, 9, YColor(0xFF000000u), YBitmap::kFilterBilinear);
    YRect unknown = request;
    untouched.StretchCopy(unknown, source, 0, 0, 9, 9, YColor(0xFF000000u), 3);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(untouched.GetPixels()[i].Value(), 0xFFFFFFFFu);
    // A source one pixel wide takes the nearest pixel whatever the filter, 3 included; the alpha is
    // scaled by the colour's.
    YBitmap column(YSize{1, 2});
    column.GetPixels()[0] = YColor(0xFF010203u);
    column.GetPixels()[1] = YColor(0xFF040506u);
    YRect all = request;
    untouched.StretchCopy(all, column, 0, 0, 0, 1, YColor(0x80000000u), 3);
    EXPECT_EQ(untouched.GetPixels()[0].Value(), 0x80010203u);
    EXPECT_EQ(untouched.GetPixels()[15].Value(), 0x80040506u);
}

TEST(BitmapSamplingTest, StretchCopyHoldsAPartBeyondTheSourceToIt)
{
    // A part from -2 to 7 of a 5-pixel row at one pixel per pixel: the destination's left edge moves
    // right by the 2 pixels before the source (left -= (int)(sx0 / step)), and its right edge stops at
    // the source's last column (right = left + (int)((width - 1 - sx0) / step)).
    const YBitmap source = PatternBitmap(YSize{5, 2}, false);
    YBitmap target(YSize{10, 2});
    YRect dest{0, 0, 9, 0};
    target.StretchCopy(dest, source, -2.0f, 0.0f, 7.0f, 0.0f, YColor(0xFF000000u), YBitmap::kFilterNearest);
    EXPECT_EQ(dest, (YRect{2, 0, 6, 0}));
    for (int32_t x = 0; x < 10; ++x)
        EXPECT_EQ(target.GetPixels()[x].Value(), x >= 2 && x <= 6 ? Pattern(x - 2, 0, false).Value() : 0xFFFFFFFFu) << x;
    // Against a clip on both sides the part's ends move by whole steps of the source.
    YBitmap clipped(YSize{10, 2});
    clipped.SetClip(YRect{3, 0, 5, 1});
    YRect wide{0, 0, 9, 0};
    clipped.StretchCopy(wide, source, 0.0f, 0.0f, 4.5f, 0.0f, YColor(0xFF000000u), YBitmap::kFilterBilinear);
    EXPECT_EQ(wide, (YRect{3, 0, 5, 0}));
    const float step = 4.5f / 9.0f;
    for (int32_t x = 3; x <= 5; ++x)
        EXPECT_EQ(clipped.GetPixels()[x].Red(), BilinearChannel(source, static_cast<float>(x - 3) * step + 3.0f * step, 0.0f, 2)) << x;
}

TEST(BitmapSamplingTest, RotatedCopy)
{
    const YBitmap source = PatternBitmap(YSize{6, 4}, true);
    YBitmap target(YSize{6, 4});
    target.Fill(YColor(0u));
    YRect dest{0, 0, 5, 3};
    target.RotatedCopy(dest, source, 0, 0, 5, 3, 0.0f, YColor(0xFF000000u));
    for (int32_t i = 0; i < 24; ++i)
    {
        const YColor s = source.GetPixels()[i];
        EXPECT_EQ(target.GetPixels()[i].Value(), (s.Value() & 0xFFFFFFu) | (((s.Alpha() + 1u) * 255u) >> 8 << 24));
    }
    // A half turn about the centre reads the mirrored position; a quarter turn of a wide part leaves
    // the corners whose source falls outside untouched.
    YBitmap half(YSize{6, 4});
    YRect halfDest{0, 0, 5, 3};
    half.RotatedCopy(halfDest, source, 0, 0, 5, 3, 3.14159265f, YColor(0xFF000000u));
    const YColor expected = source.SampleBilinear(5.0f - 1.0f, 3.0f - 2.0f);
    EXPECT_NEAR(half.GetPixels()[2 * 6 + 1].Red(), expected.Red(), 2);
    YBitmap quarter(YSize{6, 4});
    quarter.Fill(YColor(0x11223344u));
    YRect quarterDest{0, 0, 5, 3};
    quarter.RotatedCopy(quarterDest, source, 0, 0, 5, 3, 1.5707963f, YColor(0xFF000000u));
    EXPECT_EQ(quarter.GetPixels()[0].Value(), 0x11223344u);
    YRect line{0, 1, 5, 1};
    quarter.RotatedCopy(line, source, 0, 0, 5, 3, 0.0f, YColor(0xFF000000u));
    EXPECT_EQ(quarter.GetPixels()[6].Value(), 0x11223344u);
}

TEST(BitmapSamplingTest, HalveAndResizeRules)
{
    YBitmap block(YSize{2, 2});
    block.GetPixels()[0] = YColor(0xFFFFFFFFu);
    block.GetPixels()[1] = YColor(0xFFFFFFFFu);
    block.GetPixels()[2] = YColor(0x00000000u);
    block.GetPixels()[3] = YColor(0x00000000u);
    YBitmap half;
    half.Halve(block);
    EXPECT_EQ(half.GetPixels()[0].Value(), 0x7FFFFFFFu);
    block.Fill(YColor(0x00123456u));
    block.GetPixels()[0] = YColor(0x00ABCDEFu);
    half.Halve(block);
    EXPECT_EQ(half.GetPixels()[0].Value(), 0x00ABCDEFu);

    YBitmap palette;
    palette.SetSizePalette(YSize{4, 3});
    for (int i = 0; i < 12; ++i)
        palette.GetIndices()[i] = static_cast<uint8_t>(i);
    palette.GetPalette()[6] = YColor(0x66666666u);
    YBitmap halfPalette;
    halfPalette.Halve(palette);
    ASSERT_TRUE(halfPalette.IsPaletteMode());
    EXPECT_EQ(halfPalette.GetWidth(), 2);
    EXPECT_EQ(halfPalette.GetHeight(), 1);
    EXPECT_EQ(halfPalette.GetIndices()[1], 2);
    EXPECT_EQ(halfPalette.GetPalette()[6].Value(), 0x66666666u);
    // Any other size of a palette bitmap is stretched from its expanded colours.
    YBitmap stretched;
    stretched.ResizeInto(palette, YSize{3, 3}, YBitmap::kFilterNearest);
    EXPECT_FALSE(stretched.IsPaletteMode());
    // Target (1, 1) reads source (round(1.5), 1), index 6.
    EXPECT_EQ(stretched.GetPixels()[1 * 3 + 1].Value(), 0x66666666u);

    YBitmap same = PatternBitmap(YSize{5, 3}, false);
    same.SetFlag(YRaster::kChanged, false);
    same.Resize(YSize{5, 3}, YBitmap::kFilterBicubic);
    EXPECT_EQ(same.GetFlags() & YRaster::kChanged, 0);
    same.SetClip(YRect{1, 1, 1, 1});
    same.Resize(YSize{10, 6}, YBitmap::kFilterNearest);
    EXPECT_EQ(same.GetClipRect(), (YRect{0, 0, 9, 5}));
    EXPECT_NE(same.GetFlags() & YRaster::kChanged, 0);
    EXPECT_EQ(same.GetPixels()[59].Value(), Pattern(4, 2, false).Value());
}

TEST(BitmapSamplingTest, BleedColorsFillsTransparentPixelsFromTheirNeighbours)
{
    YBitmap image(YSize{5, 5});
    image.Fill(YColor(0x00000000u));
    image.GetPixels()[2 * 5 + 2] = YColor::FromRGBA(255, 0, 0, 255);
    image.GetPixels()[0] = YColor::FromRGBA(0, 0, 255, 10); // a faint blue in the corner
    image.BleedColors();
    // The opaque red lends red 254 to its eight neighbours, then the diagonals carry it on.
    EXPECT_EQ(image.GetPixels()[1 * 5 + 2].Value(), 0x00FE0000u);
    EXPECT_EQ(image.GetPixels()[3 * 5 + 3].Value(), 0x00FE0000u);
    EXPECT_EQ(image.GetPixels()[4 * 5 + 4].Value(), 0x00FE0000u);
    // The corner's neighbours: (1, 1) sees the red with the larger alpha, (1, 0) only the blue.
    EXPECT_EQ(image.GetPixels()[1 * 5 + 1].Value(), 0x00FE0000u);
    EXPECT_EQ(image.GetPixels()[1].Value(), 0x000000FFu);
    // Pixels that nothing reached keep the marker; alphas never change.
    EXPECT_EQ(image.GetPixels()[2 * 5 + 2].Value(), 0xFFFF0000u);
    EXPECT_EQ(image.GetPixels()[0].Value(), 0x0A0000FFu);
    YBitmap alone(YSize{2, 1});
    alone.Fill(YColor(0x00123456u));
    alone.BleedColors();
    EXPECT_EQ(alone.GetPixels()[1].Value(), 0x00FF0000u);
}
} // namespace
