/*
 * Draws the picture of a signal type from its shape table, sampling once per pixel column, filling
 * between centre row and curve, and stroking the outline last so that it lies on top.
 */
#include "editor/generators/YSignalTypeThumbnails.h"

#include "generators/generator/YGeneratorShapeTables.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/drawer/YPen.h"
#include "graphics/raster/YPointArrays.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kOverlay = 13;
}

YBitmap MakeSignalTypeThumbnail(int32_t type, int32_t width, int32_t height, YColor colour)
{
    const YGeneratorShapeTables& tables = YGeneratorShapeTables::BuildShapeTables();
    const float* s = tables.WaveTables[std::clamp(type, 0, YGeneratorShapeTables::kWaveCount - 1)];
    constexpr int32_t kLength = YGeneratorShapeTables::kWaveLength;
    // Odd sizes give an exact centre row: height 24 becomes 25, with y0 and amplitude 12, so
    // samples of 1 and -1 land on rows 0 and 24.
    const int32_t w = std::max(width, 0) | 1;
    const int32_t h = std::max(height, 0) | 1;
    YBitmap bitmap(YSize{w, h});
    bitmap.Fill(YColor::FromRGBA(colour.Red(), colour.Green(), colour.Blue(), 0));
    YDrawerToYBitmap drawer(&bitmap);
    drawer.SetClipRect(YRect{0, 0, w - 1, h - 1});

    const int32_t y0 = h / 2;
    const double amplitude = (std::max(height, 0) & ~1) * 0.5;
    const YColor area = YColor((colour.Value() & 0xFFFFFFu) | ((((colour.Alpha() + 1u) / 4u) & 0x7Fu) << 24));
    YDoublePointArray points;
    points.SetCount(w + 2);
    // Shares x = 0 with the next point, so the jump from the cycle's end to its start shows as a
    // vertical line.
    points[0] = YDoublePoint{0.0, y0 - s[kLength - 1] * amplitude};
    for (int32_t x = 0; x < w; ++x)
    {
        // In very wide pictures rounding can reach kLength; the modulo wraps that to sample 0.
        const int32_t j = static_cast<int32_t>(std::lround(static_cast<double>(x) * kLength / w)) % kLength;
        const double y = y0 - s[j] * amplitude;
        points[x + 1] = YDoublePoint{static_cast<double>(x), y};
        const auto row = static_cast<int32_t>(std::lround(y));
        YRect column{x, std::min(y0, row), x, std::max(y0, row)};
        drawer.FillRectangle(column, area, kOverlay);
    }
    points[w + 1] = YDoublePoint{static_cast<double>(w), y0 - s[0] * amplitude};
    YPen pen;
    pen.colour = YColor((colour.Value() & 0xFFFFFFu) | 0xFF000000u);
    pen.width = 1;
    pen.mode = kOverlay;
    drawer.PolyLineF(points, pen, YPoint{0, 0});
    return bitmap;
}
