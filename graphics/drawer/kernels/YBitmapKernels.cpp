#include "graphics/drawer/kernels/YBitmapKernels.h"

#include "graphics/drawer/kernels/YBlendOperators.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YTextLayout.h"

#include <algorithm>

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
        YRect box{glyph.maskX, glyph.maskY, glyph.maskX + glyph.mask->GetWidth() - 1,
                  glyph.maskY + glyph.mask->GetHeight() - 1};
        YPoint origin{};
        AlphaMask(target, box, *glyph.mask, origin, colour);
    }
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
