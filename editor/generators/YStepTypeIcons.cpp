/*
 * Paints a step shape into a 32 by 32 bitmap in one pass over the columns: each column is filled
 * at once, while its exact height is collected for the outline drawn last. Fill and outline come
 * from the same sample but differ in colour.
 */
#include "editor/generators/YStepTypeIcons.h"

#include "generators/generator/YGeneratorShapeTables.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/drawer/YPen.h"
#include "graphics/raster/YPointArrays.h"

#include <algorithm>

namespace
{
constexpr int32_t kOverlay = 13;
constexpr int32_t kSize = 32;

// White for black, each channel raised by 255 / m for dark colours (largest channel m < 128),
// black for light ones; the colour's alpha kept.
YColor FillColourOf(YColor c) noexcept
{
    const uint32_t m = std::max({c.Red(), c.Green(), c.Blue()});
    if (m == 0)
        return YColor::FromRGBA(255, 255, 255, c.Alpha());
    if (m >= 128)
        return YColor::FromRGBA(0, 0, 0, c.Alpha());
    // Scales the largest channel to 255 and keeps the ratios: (64, 32, 0) becomes (255, 127, 0).
    const auto lift = [m](uint32_t v) { return static_cast<uint8_t>(std::min<uint32_t>(v * 255 / m, 255)); };
    return YColor::FromRGBA(lift(c.Red()), lift(c.Green()), lift(c.Blue()), c.Alpha());
}

} // namespace

YBitmap MakeStepTypeIcon(int32_t type, YColor colour)
{
    const YGeneratorShapeTables& tables = YGeneratorShapeTables::BuildShapeTables();
    // A type outside the table is held to the nearest valid one.
    const float* shape = tables.StepShapeTables[std::clamp(type, 0, YGeneratorShapeTables::kStepShapeCount - 1)];
    YBitmap bitmap(YSize{kSize, kSize});
    bitmap.Fill(YColor::FromRGBA(colour.Red(), colour.Green(), colour.Blue(), 0));
    YDrawerToYBitmap drawer(&bitmap);
    drawer.SetClipRect(YRect{0, 0, kSize - 1, kSize - 1});

    const YColor fill = FillColourOf(colour);
    YDoublePointArray outline;
    outline.Add(YDoublePoint{0.0, double(kSize - 1)});
    for (int32_t i = 0; i < kSize; ++i)
    {
        // Takes every 32nd sample, up to index 31 * 32 = 992.
        const double s = shape[i * kSize];
        // A sample of 0.5 gives 31 - 15 = 16, filling rows 16 to 31. The min keeps a negative
        // sample on the bottom row, so each column has at least one pixel.
        const int32_t top = std::min(kSize - 1 - static_cast<int32_t>((kSize - 1) * s), kSize - 1);
        YRect column{i, top, i, kSize - 1};
        drawer.FillRectangle(column, fill, kOverlay);
        outline.Add(YDoublePoint{double(i), (kSize - 1) - (kSize - 1) * s});
    }
    outline.Add(YDoublePoint{double(kSize - 1), double(kSize - 1)});
    YPen pen;
    pen.colour = YColor((colour.Value() & 0xFFFFFFu) | 0xFF000000u);
    pen.width = 1;
    pen.mode = kOverlay;
    drawer.PolyLineF(outline, pen, YPoint{0, 0});
    return bitmap;
}
