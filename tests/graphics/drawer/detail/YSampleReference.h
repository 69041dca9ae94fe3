#pragma once

#include "foundation/core/YColor.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YPoint.h"
#include "graphics/raster/YRect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

// The samplers and the geometry of the blits written out from their formulas with plain integers
// and floats, independently of the drawer's walks, for tests to compare against.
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
// half to even (mod 256); the integer part held to 0..size - 2 (to 0 for a size of 1).
inline YColor Bilinear(const YBitmap& s, float x, float y)
{
    // A bitmap one pixel wide (high) has its one column (row) only.
    const int32_t ix = std::clamp(static_cast<int32_t>(x), 0, std::max(s.GetWidth() - 2, 0));
    const int32_t iy = std::clamp(static_cast<int32_t>(y), 0, std::max(s.GetHeight() - 2, 0));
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

// The sample that lands on a target pixel, or none when the pixel is not painted.
using SampleAt = std::function<std::optional<YColor>(int32_t x, int32_t y)>;

// StretchBlt: each destination pixel inside both clipped axes samples the bilinear value at its
// position (the nearest pixel for a source narrower or lower than 2 pixels).
inline SampleAt StretchReference(const YBitmap& target, const YBitmap& source, const YRect& dest, const YRect& part)
{
    const YRect clip = target.GetClipRect();
    const Axis ax(dest.left, dest.right, clip.left, clip.right, source.GetWidth(), float(part.left), float(part.right));
    const Axis ay(dest.top, dest.bottom, clip.top, clip.bottom, source.GetHeight(), float(part.top), float(part.bottom));
    const bool nearest = source.GetWidth() < 2 || source.GetHeight() < 2;
    const bool valid = !dest.IsEmpty() && part.left <= part.right && part.top <= part.bottom;
    return [=, &source](int32_t x, int32_t y) -> std::optional<YColor> {
        if (!valid || !ax.Contains(x) || !ay.Contains(y))
            return std::nullopt;
        const float sx = ax.Position(x), sy = ay.Position(y);
        if (nearest)
            return At(source, std::clamp(YSampleReference::RoundEven(sx), 0, source.GetWidth() - 1),
                      std::clamp(YSampleReference::RoundEven(sy), 0, source.GetHeight() - 1));
        return YSampleReference::Bilinear(source, sx, sy);
    };
}

// StretchBltH: columns as the stretch, rows only clipped and repeated from the unclipped top.
inline SampleAt HorizontalReference(const YBitmap& target, const YBitmap& source, const YRect& dest, const YRect& part)
{
    const YRect clip = target.GetClipRect();
    const Axis ax(dest.left, dest.right, clip.left, clip.right, source.GetWidth(), float(part.left), float(part.right));
    const int32_t r0 = std::max(part.top, 0);
    const int32_t n = std::min(part.bottom, source.GetHeight() - 1) - r0 + 1;
    const bool nearest = source.GetWidth() < 2 || source.GetHeight() < 2;
    const bool valid = !dest.IsEmpty() && part.left <= part.right && part.top <= part.bottom && n >= 1;
    return [=, &source](int32_t x, int32_t y) -> std::optional<YColor> {
        if (!valid || !ax.Contains(x) || y < dest.top || y > dest.bottom)
            return std::nullopt;
        const int32_t row = r0 + (y - dest.top) % n;
        const float sx = ax.Position(x);
        if (nearest)
            return At(source, std::clamp(YSampleReference::RoundEven(sx), 0, source.GetWidth() - 1), row);
        return YSampleReference::Bilinear(source, sx, float(row));
    };
}

// StretchBltV: the mirror image.
inline SampleAt VerticalReference(const YBitmap& target, const YBitmap& source, const YRect& dest, const YRect& part)
{
    const YRect clip = target.GetClipRect();
    const Axis ay(dest.top, dest.bottom, clip.top, clip.bottom, source.GetHeight(), float(part.top), float(part.bottom));
    const int32_t c0 = std::max(part.left, 0);
    const int32_t n = std::min(part.right, source.GetWidth() - 1) - c0 + 1;
    const bool nearest = source.GetWidth() < 2 || source.GetHeight() < 2;
    const bool valid = !dest.IsEmpty() && part.left <= part.right && part.top <= part.bottom && n >= 1;
    return [=, &source](int32_t x, int32_t y) -> std::optional<YColor> {
        if (!valid || !ay.Contains(y) || x < dest.left || x > dest.right)
            return std::nullopt;
        const int32_t col = c0 + (x - dest.left) % n;
        const float sy = ay.Position(y);
        if (nearest)
            return At(source, col, std::clamp(YSampleReference::RoundEven(sy), 0, source.GetHeight() - 1));
        return YSampleReference::Bilinear(source, float(col), sy);
    };
}

// BitBlt: the source pixel origin + (x - left, y - top) on each pixel of dest inside the clip and
// over the source.
inline SampleAt BitBltReference(const YBitmap& target, const YBitmap& source, const YRect& dest, YPoint origin)
{
    const YRect clip = target.GetClipRect();
    return [=, &source](int32_t x, int32_t y) -> std::optional<YColor> {
        const int32_t sx = origin.x + (x - dest.left), sy = origin.y + (y - dest.top);
        if (x < dest.left || x > dest.right || y < dest.top || y > dest.bottom || x < clip.left || x > clip.right ||
            y < clip.top || y > clip.bottom || sx < 0 || sy < 0 || sx >= source.GetWidth() || sy >= source.GetHeight())
            return std::nullopt;
        return At(source, sx, sy);
    };
}

// PatBlt: the part (inside the source) tiled from dest's top-left corner over dest inside the clip.
inline SampleAt PatBltReference(const YBitmap& target, const YBitmap& source, const YRect& dest, const YRect& part)
{
    const YRect clip = target.GetClipRect();
    const int32_t w = part.right - part.left + 1, h = part.bottom - part.top + 1;
    return [=, &source](int32_t x, int32_t y) -> std::optional<YColor> {
        if (w < 1 || h < 1 || x < dest.left || x > dest.right || y < dest.top || y > dest.bottom || x < clip.left ||
            x > clip.right || y < clip.top || y > clip.bottom)
            return std::nullopt;
        return At(source, part.left + (x - dest.left) % w, part.top + (y - dest.top) % h);
    };
}
} // namespace YSampleReference
