#include "editor/graphs/YEnvelopeTypeIcons.h"
#include "tests/support/YTestPng.h"

#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numbers>

// The pictures of the 13 segment types: each sampled shape passes through the rows its formula
// gives at every column, the outlines of stairs and pulses run where their corners say, and the
// dots sit on the handles.

namespace
{

struct Icons
{
    YAlphaMask masks[YEnvelopePoint::kTypeCount];
    Icons() { DrawEnvelopeTypeIcons(masks); }
    uint8_t At(int32_t type, int32_t x, int32_t y) const
    {
        return masks[type].GetMask()[y * masks[type].GetWidth() + x];
    }
    // The most coverage in column x between rows y0 and y1.
    uint8_t MostIn(int32_t type, int32_t x, int32_t y0, int32_t y1) const
    {
        uint8_t most = 0;
        for (int32_t y = std::max(0, y0); y <= std::min(47, y1); ++y)
            most = std::max(most, At(type, x, y));
        return most;
    }
};

double Frac(double v)
{
    return v - std::floor(v);
}

// f of each sampled type at sample j (u = j / 42).
double F(int32_t type, int32_t j)
{
    const double u = j / 42.0;
    const auto power = [](double v, double p) { return 1 - std::pow(std::max(0.0, 1 - std::pow(v, p)), 1 / p); };
    switch (type)
    {
    case 0: return u * u;
    case 1: return std::pow(u, 4);
    case 2: return power(u, 14.879731724872837);
    case 3: { const double t = 1 - std::sqrt(1 - u); return 1.2 * t - 0.2 * t * t; }
    case 4: return u < 0.5 ? 0.5 * (0.9 * std::pow(2 * u, 4) + 0.2 * u)
                           : 0.5 + 0.5 * (-0.9 * std::pow(2 * u - 1, 4) + 3.6 * std::pow(2 * u - 1, 3) -
                                          5.4 * std::pow(2 * u - 1, 2) + 3.7 * (2 * u - 1));
    case 5: return u < 0.5 ? 0.5 * power(2 * u, 6.578813478960581) : 0.5 + 0.5 * power(2 * u - 1, 0.30102999566398114);
    case 6:
    case 7: return 3 * u * u * u - 4 * u * u + 2 * u;
    case 10: return Frac(j / 14.0);
    case 11: return 1 - std::abs(2 * Frac(j * 0.05952380952380952) - 1);
    case 12: return 0.5 + 0.5 * std::sin(j * 0.3739991254273563 - std::numbers::pi / 2);
    default: return 0;
    }
}

} // namespace

TEST(YEnvelopeTypeIcons, SampledShapesFollowTheirFormulas)
{
    const Icons icons;
    for (int32_t type : {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12})
    {
        SCOPED_TRACE(YEnvelopePoint::TypeName(type));
        ASSERT_EQ(icons.masks[type].GetWidth(), 48);
        ASSERT_EQ(icons.masks[type].GetHeight(), 48);
        // The walk of a steep last stretch may stop short of its end: samples 1 to 40.
        for (int32_t j = 1; j <= 40; ++j)
        {
            const int32_t y = static_cast<int32_t>(45 - 42 * F(type, j));
            // Steep stretches spread a sample over the column before.
            EXPECT_GT(std::max(icons.MostIn(type, j + 3, y - 1, y + 1), icons.MostIn(type, j + 2, y - 1, y + 1)), 100)
                << "column " << j + 3;
        }
        EXPECT_EQ(icons.MostIn(type, 0, 0, 47), 0) << "nothing left of x 3";
        EXPECT_EQ(icons.MostIn(type, 1, 0, 47), 0);
    }
    EXPECT_EQ(icons.At(0, 24, 34), 255) << "Mode 1 passes (24, 34.5) and its dot is centred at (24, 34)";
    EXPECT_EQ(icons.At(0, 22, 34), 255) << "the dot's radius is 2";
    EXPECT_EQ(icons.At(3, 45, 37), 255) << "Free 1 ends with a dot at (45, 37)";
    EXPECT_GT(icons.MostIn(2, 45, 2, 4), 100) << "Mode 3 ends at the upper right corner";
    EXPECT_EQ(icons.MostIn(6, 46, 0, 47), 0) << "the other sampled types end at x 44";
}

TEST(YEnvelopeTypeIcons, StairsAndPulsesAreOutlines)
{
    const Icons icons;
    const int32_t stairs = YEnvelopePoint::kStairs, pulses = YEnvelopePoint::kPulses;
    // Four levels of stairs: 45, 31.14, 17.28 and 3, with risers at x 13.5, 24 and 34.5.
    for (int32_t x = 4; x <= 12; ++x)
        EXPECT_EQ(icons.At(stairs, x, 45), 255) << x;
    for (int32_t x = 15; x <= 23; ++x)
        EXPECT_GT(icons.At(stairs, x, 31) + icons.At(stairs, x, 32), 240) << x;
    for (int32_t x = 25; x <= 33; ++x)
        EXPECT_GT(icons.At(stairs, x, 17) + icons.At(stairs, x, 18), 240) << x;
    for (int32_t x = 36; x <= 44; ++x)
        EXPECT_EQ(icons.At(stairs, x, 3), 255) << x;
    for (int32_t y = 33; y <= 44; ++y)
        EXPECT_GT(icons.At(stairs, 13, y) + icons.At(stairs, 14, y), 200) << y;
    EXPECT_EQ(icons.MostIn(stairs, 8, 0, 40), 0) << "nothing above the first step";

    // Two full pulses from x 3 to 13.5 and 24 to 34.5, then a vertical line at x 45.
    for (int32_t x = 4; x <= 12; ++x)
        EXPECT_EQ(icons.At(pulses, x, 3), 255) << x;
    for (int32_t x = 15; x <= 23; ++x)
        EXPECT_EQ(icons.At(pulses, x, 45), 255) << x;
    for (int32_t y = 3; y <= 45; ++y)
    {
        EXPECT_EQ(icons.At(pulses, 3, y), 255) << y;
        EXPECT_EQ(icons.At(pulses, 45, y), 255) << y;
    }
}

TEST(YEnvelopeTypeIcons, DrawsOnlyIntoEmptyMasksAndWritesThePicture)
{
    Icons icons;
    icons.masks[0].Fill(7);
    DrawEnvelopeTypeIcons(icons.masks);
    EXPECT_EQ(icons.At(0, 0, 0), 7) << "the first mask has a size: nothing is drawn";

    Icons fresh;
    YBitmap sheet(YSize{13 * 52, 52});
    YColor* pixels = sheet.GetPixels();
    for (int32_t i = 0; i < sheet.GetWidth() * sheet.GetHeight(); ++i)
        pixels[i] = YColor(0xFF202830u);
    for (int32_t type = 0; type < YEnvelopePoint::kTypeCount; ++type)
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 48; ++x)
            {
                const uint32_t c = fresh.At(type, x, y);
                const uint32_t v = 0x20 + (c * (0xFF - 0x20)) / 255;
                pixels[(y + 2) * sheet.GetWidth() + type * 52 + 2 + x] = YColor(0xFF000000u | (v << 16) | (v << 8) | v);
            }
    SaveTestPng(sheet, "envelope-type-icons");
}
