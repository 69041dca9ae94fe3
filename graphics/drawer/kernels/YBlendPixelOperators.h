#pragma once

#include "graphics/drawer/kernels/YBlendOperators.h"
#include "graphics/raster/YBitmap.h"

#include <cstdint>

/// The one-pixel operators of the blend modes on a target bitmap, in the two forms the kernels
/// paint with: the colour form (a flat colour with coverage c, a = ((colour alpha + 1) x c) >> 8)
/// and the sample form (a source sample with the pen's opacity, a = ((sample alpha + 1) x opacity)
/// >> 8, which first stores a into the sample's alpha byte, so callers pass a scratch copy). Both
/// end in `BlendPixel`, the one table of pixel rules. The position must lie inside the target's
/// clip rectangle: nothing is clipped or checked. Never allocate.

/// The colour form of mode M at pixel (x, y).
template <YBlendMode M>
inline void BlendColorPixel(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendPixel<M>(target.GetPixels()[x + y * target.GetWidth()], colour, EffectiveAlpha(colour.Alpha(), coverage));
}

/// The sample form of mode M at pixel (x, y); only the pen's alpha (the opacity) is read.
template <YBlendMode M>
inline void BlendSamplePixel(const YColor& pen, YBitmap& target, int32_t x, int32_t y, YColor& sample) noexcept
{
    const uint32_t a = EffectiveAlpha(sample.Alpha(), pen.Alpha());
    sample = YColor((sample.Value() & 0x00FFFFFFu) | (a << 24));
    BlendPixel<M>(target.GetPixels()[x + y * target.GetWidth()], sample, a);
}


inline void BlendPixelAlphaBlend(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::AlphaBlend>(colour, target, x, y, coverage);
}

inline void BlendPixelCombine(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::Combine>(colour, target, x, y, coverage);
}

inline void BlendPixelModulate(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::Modulate>(colour, target, x, y, coverage);
}

inline void BlendPixelScreen(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::Screen>(colour, target, x, y, coverage);
}

inline void BlendPixelModulateScreen(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::ModulateScreen>(colour, target, x, y, coverage);
}

inline void BlendPixelScreenModulate(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::ScreenModulate>(colour, target, x, y, coverage);
}

inline void BlendPixelColor(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::Color>(colour, target, x, y, coverage);
}

inline void BlendPixelColorWithSaturation(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::ColorWithSaturation>(colour, target, x, y, coverage);
}

inline void BlendPixelColorMulSaturation(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::ColorMulSaturation>(colour, target, x, y, coverage);
}

inline void BlendPixelOverlay(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::Overlay>(colour, target, x, y, coverage);
}

inline void BlendPixelInvert(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::Invert>(colour, target, x, y, coverage);
}

inline void BlendPixelAdd(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::Add>(colour, target, x, y, coverage);
}

inline void BlendPixelSubtract(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::Subtract>(colour, target, x, y, coverage);
}

inline void BlendPixelAverage(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::Average>(colour, target, x, y, coverage);
}

inline void BlendPixelMin(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::Min>(colour, target, x, y, coverage);
}

inline void BlendPixelMax(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::Max>(colour, target, x, y, coverage);
}

inline void BlendPixelLighten(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::Lighten>(colour, target, x, y, coverage);
}

inline void BlendPixelDarken(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::Darken>(colour, target, x, y, coverage);
}

inline void BlendPixelDifference(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::Difference>(colour, target, x, y, coverage);
}

inline void BlendPixelIncContrast(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::IncContrast>(colour, target, x, y, coverage);
}

inline void BlendPixelDecContrast(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::DecContrast>(colour, target, x, y, coverage);
}

inline void BlendPixelLightenByContrast(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::LightenByContrast>(colour, target, x, y, coverage);
}

inline void BlendPixelDarkenByContrast(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::DarkenByContrast>(colour, target, x, y, coverage);
}

inline void BlendPixelCopySWithCoverage(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::CopyS>(colour, target, x, y, coverage);
}

inline void BlendPixelCopyVWithCoverage(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept
{
    BlendColorPixel<YBlendMode::CopyV>(colour, target, x, y, coverage);
}

inline void BlendSampleCombine(const YColor& pen, YBitmap& target, int32_t x, int32_t y, YColor& sample) noexcept
{
    BlendSamplePixel<YBlendMode::Combine>(pen, target, x, y, sample);
}

inline void BlendSampleScreen(const YColor& pen, YBitmap& target, int32_t x, int32_t y, YColor& sample) noexcept
{
    BlendSamplePixel<YBlendMode::Screen>(pen, target, x, y, sample);
}

inline void BlendSampleModulateScreen(const YColor& pen, YBitmap& target, int32_t x, int32_t y, YColor& sample) noexcept
{
    BlendSamplePixel<YBlendMode::ModulateScreen>(pen, target, x, y, sample);
}

inline void BlendSampleScreenModulate(const YColor& pen, YBitmap& target, int32_t x, int32_t y, YColor& sample) noexcept
{
    BlendSamplePixel<YBlendMode::ScreenModulate>(pen, target, x, y, sample);
}

inline void BlendSampleColor(const YColor& pen, YBitmap& target, int32_t x, int32_t y, YColor& sample) noexcept
{
    BlendSamplePixel<YBlendMode::Color>(pen, target, x, y, sample);
}

inline void BlendSampleColorWithSaturation(const YColor& pen, YBitmap& target, int32_t x, int32_t y, YColor& sample) noexcept
{
    BlendSamplePixel<YBlendMode::ColorWithSaturation>(pen, target, x, y, sample);
}

inline void BlendSampleColorMulSaturation(const YColor& pen, YBitmap& target, int32_t x, int32_t y, YColor& sample) noexcept
{
    BlendSamplePixel<YBlendMode::ColorMulSaturation>(pen, target, x, y, sample);
}

/// The third form of CopyS and CopyV: the colour's alpha byte already holds the weight a; its
/// blue, green and red are overwritten with the recombined colour (so it is a scratch copy), which
/// is then mixed into the pixel by a.
inline void BlendPixelCopyS(YColor* pixel, YColor* colour) noexcept
{
    RecombineHSV<YBlendMode::CopyS>(*pixel, *colour);
    YBlendDetail::MixColour(*pixel, *colour, colour->Alpha());
}

inline void BlendPixelCopyV(YColor* pixel, YColor* colour) noexcept
{
    RecombineHSV<YBlendMode::CopyV>(*pixel, *colour);
    YBlendDetail::MixColour(*pixel, *colour, colour->Alpha());
}
