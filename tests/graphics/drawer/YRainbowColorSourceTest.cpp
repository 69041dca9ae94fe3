#include "graphics/drawer/YRainbowColorSource.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
YColor Rgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return YColor::FromRGBA(r, g, b, a);
}
} // namespace

// The rainbow runs from dark red at the left of a graph to violet at its right; between two stops
// every channel is mixed in 255ths: at 0.0625 (a = 0.5625 steps) the first two stops with weight
// 143. Its alpha is the given one; scaling it reaches every stop and the plain colour the
// single-colour drawers fill with.
TEST(YRainbowColorSource, BlendsItsStopsAlongTheGraph)
{
    YRainbowColorSource rainbow(255, Rgb(10, 20, 30, 200));
    EXPECT_TRUE(rainbow.ColorsBaseLine());
    struct Case
    {
        double position;
        YColor expected;
    };
    const auto mix = [](uint32_t low, uint32_t high, uint32_t f) { return uint8_t((high * f + low * (255 - f)) >> 8); };
    const Case cases[] = {
        {-1.0, Rgb(80, 0, 0)},
        {0.0, Rgb(80, 0, 0)},
        {0.0625, Rgb(mix(80, 255, 143), 0, 0, mix(255, 255, 143))},
        {4.0 / 9.0, Rgb(23, 184, 47)},
        // a = 4.5: halfway from green to cyan, f = 128 (127.5 rounds up).
        {0.5, Rgb(mix(23, 2, 128), mix(184, 220, 128), mix(47, 248, 128), mix(255, 255, 128))},
        {1.0, Rgb(180, 10, 238)},
        {2.0, Rgb(180, 10, 238)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(rainbow.ColorAt(c.position).Value(), c.expected.Value()) << c.position;
        YColor along;
        rainbow.GetColorAt(along, static_cast<float>(c.position));
        EXPECT_EQ(along.Value(), rainbow.ColorAt(static_cast<float>(c.position)).Value()) << c.position;
    }
    YColor plain;
    rainbow.GetColor(plain, 0.7);
    EXPECT_EQ(plain.Value(), Rgb(10, 20, 30, 200).Value());

    EXPECT_EQ(rainbow.ScaleAlpha(0.3), 76u) << "trunc(255 x 0.3)";
    EXPECT_EQ(rainbow.ColorAt(0.0).Value(), Rgb(80, 0, 0, 76).Value());
    EXPECT_EQ(rainbow.PlainColor().Value(), Rgb(10, 20, 30, 60).Value());
    EXPECT_EQ(rainbow.ScaleAlpha(10.0), 255u) << "held at 255";
    EXPECT_EQ(YRainbowColorSource(100, Rgb(0, 0, 0)).ColorAt(4.0 / 9.0).Alpha(), 100);
}
