/*
 * Draws onto one bitmap through its raw pixels: Span and LineAA break their shapes into single
 * pixels, Plot clips each one and sets a floor for its alpha, and Blend mixes the colour. The
 * pixel pointer, width and clip rectangle are read once in the constructor, so the bitmap must
 * outlive the plotter and keep its pixels and clip meanwhile.
 */
#include "generators/audio/detail/YWaveformPlotter.h"

#include "graphics/raster/YBitmap.h"

#include <algorithm>
#include <cstdlib>

YWaveformPlotter::YWaveformPlotter(YBitmap& bitmap) noexcept
    : m_pixels(bitmap.GetPixels()), m_width(bitmap.GetWidth()), m_left(bitmap.GetClipRect().left),
      m_top(bitmap.GetClipRect().top), m_right(bitmap.GetClipRect().right), m_bottom(bitmap.GetClipRect().bottom)
{
}

void YWaveformPlotter::Blend(YColor& pixel, YColor colour, int32_t k) noexcept
{
    // Tested before k <= 0, so a transparent pixel takes the colour's B, G, R even at k = 0.
    if (pixel.Alpha() == 0)
    {
        pixel = YColor((colour.Value() & 0x00FFFFFFu) | static_cast<uint32_t>(k) << 24);
        return;
    }
    if (k <= 0)
        return;
    const auto mix = [k](int32_t p, int32_t c) {
        const int32_t m = (c + p) / 2;
        // With p = 100, c = 200 and k = 128, m is 150 and the result (100 * 127 + 150 * 128) / 256
        // = 124.
        return k >= 255 ? m : (p * (255 - k) + m * k) / 256;
    };
    pixel = YColor::FromRGBA(static_cast<uint8_t>(mix(pixel.Red(), colour.Red())),
                             static_cast<uint8_t>(mix(pixel.Green(), colour.Green())),
                             static_cast<uint8_t>(mix(pixel.Blue(), colour.Blue())), pixel.Alpha());
}

void YWaveformPlotter::Plot(int32_t x, int32_t y, YColor colour, int32_t k, int32_t minimumAlpha) noexcept
{
    if (x < m_left || x > m_right || y < m_top || y > m_bottom || m_pixels == nullptr)
        return;
    YColor& pixel = m_pixels[static_cast<int64_t>(y) * m_width + x];
    Blend(pixel, colour, k);
    // Blend keeps the alpha of a pixel that was not transparent, so the floor is applied
    // afterwards.
    if (pixel.Alpha() < minimumAlpha)
        pixel = YColor((pixel.Value() & 0x00FFFFFFu) | static_cast<uint32_t>(minimumAlpha) << 24);
}

void YWaveformPlotter::Span(bool vertical, int32_t t, int32_t a, int32_t b, YColor colour, int32_t k) noexcept
{
    if (a > b)
        std::swap(a, b);
    const int32_t low = vertical ? m_left : m_top;
    const int32_t high = vertical ? m_right : m_bottom;
    // A span wholly outside the clip ends up with a > b and draws nothing.
    a = std::max(a, low);
    b = std::min(b, high);
    for (int32_t v = a; v <= b; ++v)
    {
        if (vertical)
            Plot(v, t, colour, k, 240);
        else
            Plot(t, v, colour, k, 240);
    }
}

void YWaveformPlotter::LineAA(YPoint from, YPoint to, YColor colour, uint8_t coverageByte) noexcept
{
    const int32_t alpha = colour.Alpha();
    const int32_t dx = to.x - from.x;
    const int32_t dy = to.y - from.y;
    const bool steep = std::abs(dy) > std::abs(dx);
    const int32_t steps = steep ? std::abs(dy) : std::abs(dx);
    const int32_t direction = (steep ? dy : dx) < 0 ? -1 : 1;
    // The minor coordinate in 16.16 fixed point, stepping by the slope.
    const int64_t slope = steps == 0 ? 0 : (static_cast<int64_t>(steep ? dx : dy) << 16) / steps;
    int64_t minor = static_cast<int64_t>(steep ? from.x : from.y) << 16;
    const int32_t start = steep ? from.y : from.x;
    for (int32_t i = 0; i < steps; ++i, minor += slope)
    {
        const int32_t major = start + i * direction;
        const auto whole = static_cast<int32_t>(minor >> 16);
        // From (0, 0) to (4, 1) the slope is 16384, so at i = 1 w is 64 and the two rows get
        // coverages 191 and 64.
        const auto w = static_cast<int32_t>((minor & 0xFFFF) >> 8);
        const int32_t coverages[2] = {255 - w, w};
        for (int32_t side = 0; side < 2; ++side)
        {
            const int32_t coverage = coverages[side];
            if (coverage == 0)
                continue;
            const int32_t k = (alpha + 1) * coverage / 256;
            const int32_t minimumAlpha = (coverageByte + 1) * coverage / 256;
            if (steep)
                Plot(whole + side, major, colour, k, minimumAlpha);
            else
                Plot(major, whole + side, colour, k, minimumAlpha);
        }
    }
    // The loop stops one step short, so the end lands on its exact position, and a line of no
    // length still draws one pixel.
    Plot(to.x, to.y, colour, (255 * alpha + 255) / 256, (255 * coverageByte + 255) / 256);
}
