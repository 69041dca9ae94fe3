#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YDoublePoint.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YPoint.h"
#include "graphics/raster/YRect.h"

#include <cstdint>

class YFont;

/// The software drawer's kernel families on a target bitmap: one instance per painting mode M
/// (1..26), each the same walk with the mode's pixel rule (`BlendPixel<M>`) inside its loops.
/// The drawer picks the instance once per call (`DispatchBlendMode`). Kernels clip against the
/// target's clip rectangle, never fail and do not set the target's `kChanged`
/// mark. Bitmaps in the palette form (or empty) are not painted and not read.
template <YBlendMode M> struct YBitmapKernels
{
    /// Tiles part of the pattern over dest (clipped), the tiling anchored so that the part's
    /// top-left pixel lands on (anchorX, anchorY); each pattern pixel S is painted with the weight
    /// ((S alpha + 1) x colour alpha) >> 8. A part that reaches outside the pattern is cut to it.
    static void PatBlt(YBitmap& target, YRect dest, const YBitmap& pattern, YRect part, const YColor& colour,
                       int32_t anchorX, int32_t anchorY) noexcept;
    /// Copies the source 1:1 into dest, origin being the source pixel that lands on dest's top-left
    /// corner, clipped with `YBitmap::ClipBltRects`; each source pixel S is painted with the weight
    /// ((S alpha + 1) x colour alpha) >> 8. Source and target may be one bitmap only when the two
    /// areas do not overlap.
    static void BitBlt(YBitmap& target, YRect dest, const YBitmap& source, YPoint origin, const YColor& colour) noexcept;
    /// Paints the colour's blue, green and red through the mask into dest (clipped in place with
    /// `YBitmap::ClipBltRects`, the mask point moved with it): a mask byte m weighs
    /// ((colour alpha + 1) x m) >> 8. Only the mask's size and bytes are read, and in Copy mode its
    /// runs (`AlphaMaskCopy`: a mask with runs writes only their pixels).
    static void AlphaMask(YBitmap& target, YRect& dest, const YAlphaMask& mask, YPoint& maskOrigin,
                          const YColor& colour) noexcept;
    /// Lays the text out in rect by the alignment flags (`YTextLayout` over a `YPlainTextSource`)
    /// and paints every glyph mask with `AlphaMask` at its place, mask point (0, 0). The text is
    /// not clipped to rect, only to the target's clip rectangle. Nothing when the font has no
    /// face. Allocates only the copy of the text's reference; glyphs are the font's cached ones.
    static void AlignedTextOut(YBitmap& target, const YRect& rect, const YString& text, const YFont& font,
                               uint8_t flags, const YColor& colour);
    /// The antialiased one-pixel line from p1 to p2, both end pixels included, clipped with
    /// `ClipIntLineToRect`: an integer walk along the major axis gives each step's pixel and its
    /// neighbour across the line coverages summing to 255; the end pixel gets 255. A pixel of
    /// coverage c is painted with ((colour alpha + 1) x c) >> 8.
    static void Line(YBitmap& target, YPoint p1, YPoint p2, const YColor& colour) noexcept;
    /// The fractional line from p1 to p2 (rewritten by `ClipLineToRect`): samples one unit of
    /// length apart, the step (1 / length) x (dx, dy) added up from the left end (from the upper
    /// end for a line within 0.06 degrees of vertical) for as long as the far end is not passed,
    /// each spread over its 2 x 2 pixels with bilinear weights.
    static void LineF(YBitmap& target, YDoublePoint& p1, YDoublePoint& p2, const YColor& colour) noexcept;
};
