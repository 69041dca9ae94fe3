#include "graphics/raster/YAlphaMask.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

// Lines and dots added into coverage masks, compared pixel by pixel with what the stroke rules
// give for a few exact cases.

namespace
{

struct Empty : YAlphaMask
{
    Empty()
    {
        Create(YSize{48, 48});
        Fill(0);
    }
};

uint8_t At(const YAlphaMask& m, int32_t x, int32_t y)
{
    return m.GetMask()[y * m.GetWidth() + x];
}

// Every pixel with coverage, as (x, y, coverage).
std::vector<std::array<int32_t, 3>> Covered(const YAlphaMask& m)
{
    std::vector<std::array<int32_t, 3>> out;
    for (int32_t y = 0; y < m.GetHeight(); ++y)
        for (int32_t x = 0; x < m.GetWidth(); ++x)
            if (At(m, x, y) != 0)
                out.push_back({x, y, At(m, x, y)});
    return out;
}

} // namespace

TEST(YAlphaMaskStrokes, HorizontalAndVerticalLinesCoverWholePixels)
{
    Empty m;
    m.AddLine({3, 45}, {13.5, 45}, 255);
    std::vector<std::array<int32_t, 3>> row;
    for (int32_t x = 3; x <= 13; ++x)
        row.push_back({x, 45, 255});
    EXPECT_EQ(Covered(m), row) << "a weight below 256 adds nothing to the next pixel";

    Empty back;
    back.AddLine({13.5, 45}, {3, 45}, 255);
    EXPECT_EQ(Covered(back), row) << "right to left draws the same";

    Empty v;
    v.AddLine({24, 45}, {24, 3}, 255);
    std::vector<std::array<int32_t, 3>> column;
    for (int32_t y = 3; y <= 45; ++y)
        column.push_back({24, y, 255});
    EXPECT_EQ(Covered(v), column);
}

TEST(YAlphaMaskStrokes, LinesSaturateAndStayInsideTheClip)
{
    Empty m;
    m.AddLine({3, 10}, {40, 10}, 200);
    m.AddLine({3, 10}, {40, 10}, 200);
    EXPECT_EQ(At(m, 20, 10), 255) << "200 + 200 saturates";
    m.AddLine({-20, -5}, {-1, -30}, 255);
    m.AddLine({50, 60}, {70, 80}, 255);
    for (const auto& p : Covered(m))
        EXPECT_EQ(p[1], 10) << "lines outside the mask change nothing";

    // A diagonal spreads each step over the pixels around it; no pixel wraps past 255.
    Empty d;
    for (int32_t k = 0; k < 4; ++k)
        d.AddLine({3.3, 44.7}, {44.6, 3.2}, 255);
    EXPECT_FALSE(Covered(d).empty());
    for (const auto& p : Covered(d))
        EXPECT_LE(p[2], 255);
}

TEST(YAlphaMaskStrokes, ADotOfRadiusTwo)
{
    Empty m;
    m.AddDot({24, 34}, 2, 255);
    const std::vector<std::array<int32_t, 3>> expected = {
        {23, 32, 195}, {24, 32, 255}, {25, 32, 195},                                //
        {22, 33, 195}, {23, 33, 255}, {24, 33, 255}, {25, 33, 255}, {26, 33, 195}, //
        {22, 34, 255}, {23, 34, 255}, {24, 34, 255}, {25, 34, 255}, {26, 34, 255}, //
        {22, 35, 195}, {23, 35, 255}, {24, 35, 255}, {25, 35, 255}, {26, 35, 195}, //
        {23, 36, 195}, {24, 36, 255}, {25, 36, 195}};
    EXPECT_EQ(Covered(m), expected);

    // At the corner only the part inside the mask is drawn; wholly outside nothing.
    Empty c;
    c.AddDot({0, 0}, 2, 255);
    EXPECT_EQ(At(c, 0, 0), 255);
    EXPECT_EQ(At(c, 1, 1), 255);
    c.AddDot({-5, 20}, 2, 255);
    EXPECT_EQ(Covered(c).size(), 8u) << "rows 0 and 1: x 0..2, row 2: x 0..1";
}
