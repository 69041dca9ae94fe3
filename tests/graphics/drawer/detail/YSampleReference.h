#pragma once

#include "foundation/core/YColor.h"
#include "graphics/raster/YBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The samplers and the stretched geometry of the scaled blits written out from their formulas with
// plain integers and floats, independently of the drawer's walks, for tests to compare against.
namespace YSampleReference
{
inline int32_t RoundEven(float v)
{
    return static_cast<int32_t>(std::nearbyint(v));
}

inline YColor At(const YBitmap& b, int32_t x, int32_t y)
{
    return b.GetPixels()[x + y * b.GetWidth()];
}

// Bilinear: both passes mix each byte with an 8-bit weight w over 256, w = 255 x fraction rounded
// half to even (mod 256); the integer part held to 0..size - 2.
inline YColor Bilinear(const YBitmap& s, float x, float y)
{
    int32_t ix = std::max(static_cast<int32_t>(x), 0);
    int32_t iy = std::max(static_cast<int32_t>(y), 0);
    if (s.GetWidth() >= 2)
        ix = std::min(ix, s.GetWidth() - 2);
    if (s.GetHeight() >= 2)
        iy = std::min(iy, s.GetHeight() - 2);
    const int wx = RoundEven(255.0f * (x - static_cast<float>(ix))) & 255;
    const int wy = RoundEven(255.0f * (y - static_cast<float>(iy))) & 255;
    const auto mix = [](int a, int b, int w) { return w == 255 ? b : (w == 0 ? a : (b * w + a * (255 - w)) >> 8); };
    uint32_t result = 0;
    for (int c = 0; c < 4; ++c)
    {
        const auto p = [&](int32_t px, int32_t py) { return int((At(s, px, py).Value() >> (8 * c)) & 255); };
        const bool wide = s.GetWidth() >= 2, tall = s.GetHeight() >= 2;
        const int top = wide ? mix(p(ix, iy), p(ix + 1, iy), wx) : p(ix, iy);
        const int bottom = tall ? (wide ? mix(p(ix, iy + 1), p(ix + 1, iy + 1), wx) : p(ix, iy + 1)) : top;
        result |= uint32_t(tall ? mix(top, bottom, wy) : top) << (8 * c);
    }
    return YColor(result);
}

// One axis of the stretched geometry: the destination span first..last after the clip span
// clipFirst..clipLast, for source positions s0..s1 in a source of size pixels; position(i) is where
// destination pixel i samples. Steps as the stretched copy states them.
struct Axis
{
    int32_t first, last;
    float start = 0, step = 0;

    Axis(int32_t f, int32_t l, int32_t clipFirst, int32_t clipLast, int32_t size, float s0, float s1) : first(f), last(l)
    {
        step = l == f ? 0.0f : (s1 - s0) / float(l - f);
        const float inverse = step == 0.0f ? 0.0f : 1.0f / step;
        if (clipFirst > first)
        {
            s0 = s0 + float(clipFirst - first) * step;
            first = clipFirst;
        }
        if (!(s0 >= 0))
        {
            first = first - int32_t(s0 * inverse);
            s0 = 0;
        }
        if (last > clipLast)
        {
            s1 = s1 - float(last - clipLast) * step;
            last = clipLast;
        }
        if (s1 >= float(size))
            last = first + int32_t((float(size - 1) - s0) * inverse);
        start = s0;
    }
    bool Contains(int32_t i) const { return i >= first && i <= last; }
    float Position(int32_t i) const { return float(i - first) * step + start; }
};
} // namespace YSampleReference
