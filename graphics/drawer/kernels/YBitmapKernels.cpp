#include "graphics/drawer/kernels/YBitmapKernels.h"

#include "graphics/drawer/YLineClip.h"
#include "graphics/drawer/kernels/YBlendOperators.h"
#include "graphics/drawer/kernels/YMaskCopyKernel.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YTextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

template <YBlendMode M>
void YBitmapKernels<M>::PatBlt(YBitmap& target, YRect dest, const YBitmap& pattern, YRect part, const YColor& colour,
                               int32_t anchorX, int32_t anchorY) noexcept
{
    YColor* pixels = target.GetPixels();
    const YColor* patternPixels = pattern.GetPixels();
    if (pixels == nullptr || patternPixels == nullptr || target.ClipRect(dest))
        return;
    // The walk reads the pattern without a per-pixel test, so the part must lie inside it.
    part.left = std::max(part.left, 0);
    part.top = std::max(part.top, 0);
    part.right = std::min(part.right, pattern.GetWidth() - 1);
    part.bottom = std::min(part.bottom, pattern.GetHeight() - 1);
    const int64_t tileWidth = int64_t{part.right} - part.left + 1;
    const int64_t tileHeight = int64_t{part.bottom} - part.top + 1;
    if (tileWidth <= 0 || tileHeight <= 0)
        return;
    // Clipping only moves the left and top edges inwards, so both differences are 0 or more
    // for an anchor at the caller's corner; a far anchor still lands on a pattern pixel.
    const auto wrap = [](int64_t offset, int64_t size) { return ((offset % size) + size) % size; };
    const int32_t firstColumn = part.left + static_cast<int32_t>(wrap(int64_t{dest.left} - anchorX, tileWidth));
    int32_t sourceRow = part.top + static_cast<int32_t>(wrap(int64_t{dest.top} - anchorY, tileHeight));
    const uint32_t opacity = colour.Alpha();
    const int32_t width = target.GetWidth();
    for (int32_t y = dest.top; y <= dest.bottom; ++y, ++sourceRow)
    {
        if (sourceRow > part.bottom)
            sourceRow = part.top;
        YColor* row = pixels + static_cast<int64_t>(y) * width;
        const YColor* patternRow = patternPixels + static_cast<int64_t>(sourceRow) * pattern.GetWidth();
        // Whole runs of the tile row at a time: the source column wraps only at the part's edge.
        int32_t column = firstColumn;
        for (int32_t x = dest.left; x <= dest.right;)
        {
            const int32_t run = std::min(part.right - column + 1, dest.right - x + 1);
            BlendSampleRow<M>(row + x, patternRow + column, run, opacity);
            x += run;
            column = part.left;
        }
    }
}

template <YBlendMode M>
void YBitmapKernels<M>::BitBlt(YBitmap& target, YRect dest, const YBitmap& source, YPoint origin,
                               const YColor& colour) noexcept
{
    YColor* pixels = target.GetPixels();
    const YColor* sourcePixels = source.GetPixels();
    if (pixels == nullptr || sourcePixels == nullptr || target.ClipBltRects(dest, source, origin))
        return;
    const int32_t count = dest.right - dest.left + 1;
    const uint32_t opacity = colour.Alpha();
    for (int32_t y = dest.top; y <= dest.bottom; ++y)
        BlendSampleRow<M>(pixels + static_cast<int64_t>(y) * target.GetWidth() + dest.left,
                          sourcePixels + static_cast<int64_t>(origin.y + (y - dest.top)) * source.GetWidth() + origin.x,
                          count, opacity);
}

template <YBlendMode M>
void YBitmapKernels<M>::AlphaMask(YBitmap& target, YRect& dest, const YAlphaMask& mask, YPoint& maskOrigin,
                                  const YColor& colour) noexcept
{
    YColor* pixels = target.GetPixels();
    const uint8_t* coverage = mask.GetMask();
    if (pixels == nullptr || coverage == nullptr || target.ClipBltRects(dest, mask, maskOrigin))
        return;
    if constexpr (M == YBlendMode::Copy)
        return AlphaMaskCopy(target, dest, mask, maskOrigin, colour, false);
    const int32_t count = dest.right - dest.left + 1;
    for (int32_t y = dest.top; y <= dest.bottom; ++y)
        BlendCoverageRow<M>(pixels + static_cast<int64_t>(y) * target.GetWidth() + dest.left,
                            coverage + static_cast<int64_t>(maskOrigin.y + (y - dest.top)) * mask.GetWidth() + maskOrigin.x,
                            count, colour);
}

template <YBlendMode M>
void YBitmapKernels<M>::AlignedTextOut(YBitmap& target, const YRect& rect, const YString& text, const YFont& font,
                                       uint8_t flags, const YColor& colour)
{
    if (font.GetFace() == nullptr)
        return;
    YPlainTextSource source(text, &font);
    YTextLayout layout(rect, source, flags);
    YLayoutGlyph glyph;
    while (layout.NextGlyph(glyph))
    {
        if (glyph.mask == nullptr)
            continue;
        YRect box{glyph.maskX, glyph.maskY, YRect::Held(int64_t{glyph.maskX} + glyph.mask->GetWidth() - 1),
                  YRect::Held(int64_t{glyph.maskY} + glyph.mask->GetHeight() - 1)};
        YPoint origin{};
        AlphaMask(target, box, *glyph.mask, origin, colour);
    }
}

namespace
{
// Blends the colour into pixel (x, y) with coverage c when the pixel lies inside the clip.
template <YBlendMode M>
inline void BlendCovered(YBitmap& target, const YRect& clip, int32_t x, int32_t y, uint32_t c, const YColor& colour) noexcept
{
    if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom)
        return;
    BlendPixel<M>(target.GetPixels()[static_cast<int64_t>(y) * target.GetWidth() + x], colour,
                  EffectiveAlpha(colour.Alpha(), c));
}

int32_t Sign(int32_t v) noexcept
{
    return (v > 0) - (v < 0);
}
} // namespace

template <YBlendMode M>
void YBitmapKernels<M>::Line(YBitmap& target, YPoint p1, YPoint p2, const YColor& colour) noexcept
{
    const YRect clip = target.GetClipRect();
    if (target.GetPixels() == nullptr || !ClipIntLineToRect(clip, p1, p2))
        return;
    const int32_t dx = p2.x - p1.x, dy = p2.y - p1.y;
    const int32_t sx = Sign(dx), sy = Sign(dy);
    const int64_t adx = std::abs(int64_t{dx}), ady = std::abs(int64_t{dy});
    int32_t x = p1.x, y = p1.y;
    // e = ((err + major) x 256) / (2 x major): where the ideal line passes between the step's pixel
    // and its neighbour; the two coverages sum to 255.
    const auto step = [&](int64_t err, int64_t major, int32_t nx, int32_t ny) {
        const int32_t e = static_cast<int32_t>(((err + major) * 256) / (2 * major));
        BlendCovered<M>(target, clip, x, y, static_cast<uint32_t>(255 - std::abs(e)), colour);
        if (e != 0)
            BlendCovered<M>(target, clip, e < 0 ? x - nx : x + nx, e < 0 ? y - ny : y + ny,
                            static_cast<uint32_t>(std::abs(e)), colour);
    };
    if (adx > ady)
    {
        const int32_t minor = dy == 0 ? 1 : sy;
        for (int64_t err = -adx; x != p2.x; x += sx)
        {
            step(err, adx, 0, minor);
            err += 2 * ady;
            if (err >= 0)
            {
                err -= 2 * adx;
                y += minor;
            }
        }
    }
    else if (ady > 0)
    {
        const int32_t minor = dx == 0 ? 1 : sx;
        for (int64_t err = -ady; y != p2.y; y += sy)
        {
            step(err, ady, minor, 0);
            err += 2 * adx;
            if (err >= 0)
            {
                err -= 2 * ady;
                x += minor;
            }
        }
    }
    BlendCovered<M>(target, clip, x, y, 255, colour);
}

template <YBlendMode M>
void YBitmapKernels<M>::LineF(YBitmap& target, YDoublePoint& p1, YDoublePoint& p2, const YColor& colour) noexcept
{
    const YRect clip = target.GetClipRect();
    const YDoubleRect limits{double(clip.left), double(clip.top), double(clip.right), double(clip.bottom)};
    if (target.GetPixels() == nullptr || !ClipLineToRect(limits, p1, p2))
        return;
    // The single-precision number nearest 1.2e-38, widened: the walk's tolerance at its far end.
    constexpr double kEnd = 1.199999978106707e-38;
    const auto sample = [&](double x, double y) {
        const auto ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
        const auto fx = static_cast<int32_t>((x - ix) * 255), fy = static_cast<int32_t>((y - iy) * 255);
        // Horizontal weights fx + 1 and 256 - fx, vertical fy and 255 - fy; below 256 nothing.
        const auto blend = [&](int32_t px, int32_t py, int32_t w) {
            if (w >= 256)
                BlendCovered<M>(target, clip, px, py, static_cast<uint32_t>(w >> 8), colour);
        };
        blend(ix + 1, iy + 1, (fx + 1) * fy);
        blend(ix + 1, iy, (fx + 1) * (255 - fy));
        blend(ix, iy + 1, (256 - fx) * fy);
        blend(ix, iy, (256 - fx) * (255 - fy));
    };
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // The unit step is the reciprocal of the length times each difference, not each difference
    // over the length: the two round differently, and the accumulated steps decide whether a
    // sample still falls on the far end ((0, 0) to (3, 4) gets five samples, where steps of 3 / 5
    // would give six).
    const double reciprocal = length > 0 ? 1.0 / length : 0.0;
    const double ux = length > 0 ? reciprocal * dx : 1.0, uy = length > 0 ? reciprocal * dy : 0.0;
    if (std::fabs(ux) >= 0.001)
    {
        for (double x = p1.x, y = p1.y; x <= p2.x + kEnd; x += ux, y += uy)
            sample(x, y);
        return;
    }
    // Within about 0.06 degrees of vertical the walk runs down from the upper end, with the same
    // step turned round when the line was given upwards.
    const bool downwards = p2.y >= p1.y;
    const YDoublePoint& upper = downwards ? p1 : p2;
    const YDoublePoint& lower = downwards ? p2 : p1;
    const double vx = downwards ? ux : -ux, vy = downwards ? uy : -uy;
    for (double x = upper.x, y = upper.y; y <= lower.y + kEnd; x += vx, y += vy)
        sample(x, y);
}

template struct YBitmapKernels<YBlendMode::AlphaBlend>;
template struct YBitmapKernels<YBlendMode::Combine>;
template struct YBitmapKernels<YBlendMode::Modulate>;
template struct YBitmapKernels<YBlendMode::Screen>;
template struct YBitmapKernels<YBlendMode::ModulateScreen>;
template struct YBitmapKernels<YBlendMode::ScreenModulate>;
template struct YBitmapKernels<YBlendMode::Color>;
template struct YBitmapKernels<YBlendMode::ColorWithSaturation>;
template struct YBitmapKernels<YBlendMode::ColorMulSaturation>;
template struct YBitmapKernels<YBlendMode::CopyS>;
template struct YBitmapKernels<YBlendMode::CopyV>;
template struct YBitmapKernels<YBlendMode::Copy>;
template struct YBitmapKernels<YBlendMode::Overlay>;
template struct YBitmapKernels<YBlendMode::Invert>;
template struct YBitmapKernels<YBlendMode::Add>;
template struct YBitmapKernels<YBlendMode::Subtract>;
template struct YBitmapKernels<YBlendMode::Average>;
template struct YBitmapKernels<YBlendMode::Min>;
template struct YBitmapKernels<YBlendMode::Max>;
template struct YBitmapKernels<YBlendMode::Lighten>;
template struct YBitmapKernels<YBlendMode::Darken>;
template struct YBitmapKernels<YBlendMode::Difference>;
template struct YBitmapKernels<YBlendMode::IncContrast>;
template struct YBitmapKernels<YBlendMode::DecContrast>;
template struct YBitmapKernels<YBlendMode::LightenByContrast>;
template struct YBitmapKernels<YBlendMode::DarkenByContrast>;
