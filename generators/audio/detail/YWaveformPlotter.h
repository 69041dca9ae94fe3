#pragma once

#include "foundation/core/YColor.h"
#include "graphics/raster/YPoint.h"

#include <cstdint>

class YBitmap;

/// The pixel operations of the waveform pictures on one bitmap: the half-and-half blend, spans
/// and Wu-style antialiased lines with 8-bit coverage, all limited to the clip rectangle.
class YWaveformPlotter
{
public:
    explicit YWaveformPlotter(YBitmap& bitmap) noexcept;

    /// Mixes the colour into the pixel at opacity k (0..255): a transparent pixel takes the
    /// colour with alpha k; any other mixes its B, G, R with m = (C + P) / 2 by k, alpha kept.
    static void Blend(YColor& pixel, YColor colour, int32_t k) noexcept;

    /// Blends the inclusive span from a to b across the row or column at position t (horizontal:
    /// column x = t, rows a..b; vertical: row y = t, columns a..b) with opacity k, then raises each
    /// pixel's alpha to at least 240.
    void Span(bool vertical, int32_t t, int32_t a, int32_t b, YColor colour, int32_t k) noexcept;

    /// An antialiased line between two pixel positions: along the major axis each step plots the
    /// two pixels straddling the ideal line with coverages w and 255 - w, blended at
    /// (A + 1) coverage / 256 with alpha raised to at least (coverageByte + 1) coverage / 256; the
    /// end point is plotted at full coverage.
    void LineAA(YPoint from, YPoint to, YColor colour, uint8_t coverageByte) noexcept;

private:
    void Plot(int32_t x, int32_t y, YColor colour, int32_t k, int32_t minimumAlpha) noexcept;

    YColor* m_pixels;
    int32_t m_width;
    int32_t m_left;
    int32_t m_top;
    int32_t m_right;
    int32_t m_bottom;
};
