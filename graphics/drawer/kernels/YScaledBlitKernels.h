#pragma once

#include "foundation/core/YColor.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YRect.h"

#include <cstdint>

/// The software drawer's kernel families of the blits that change a source's shape: one instance
/// per painting mode M (1..26), each the same walk with the mode's pixel rule inside its loop. The
/// drawer picks the instance once per call (`DispatchBlendMode`).
///
/// Source positions are single-precision pixel positions (source pixel (x, y) at (x, y)); a source
/// part runs from its first to its last position, both inclusive. Each sample S is painted with
/// the weight ((S alpha + 1) x colour alpha) >> 8 (only the colour's alpha is read) by
/// `BlendPixel<M>`. Every kernel clips against the target's clip rectangle, works on its own copy
/// of dest, reads only pixels inside the source and the target's clipped destination, never fails
/// and never allocates; bitmaps in the palette form (or empty) are neither painted nor read. Only
/// the Copy members of `StretchBlt` and `RotatedBlt` (the bitmap's own `StretchCopy` and
/// `RotatedCopy`) set the target's `kChanged` mark.
template <YBlendMode M> struct YScaledBlitKernels
{
    /// The source part (sx0, sy0)..(sx1, sy1) scaled onto dest, geometry and clipping as
    /// `YBitmap::StretchCopy`, sampled by filter (`YBitmap::kFilterNearest`, `kFilterBilinear`,
    /// `kFilterBicubic`; nearest for a source narrower or lower than 2 pixels, nothing for another
    /// filter number).
    static void StretchBlt(YBitmap& target, YRect dest, const YBitmap& source, float sx0, float sy0, float sx1,
                           float sy1, const YColor& colour, int filter) noexcept;
    /// Columns sx0..sx1 scaled onto dest's width as in `StretchBlt`; the source rows top..bottom
    /// (held to the source) repeated downwards one to one, row `top` on dest's top edge as passed
    /// (a clipped top keeps the phase). Bilinear along the row for a source of at least 2 x 2,
    /// else the nearest column. Nothing for an empty dest, sx0 > sx1, bottom < top or rows that
    /// miss the source.
    static void StretchBltH(YBitmap& target, YRect dest, const YBitmap& source, float sx0, int32_t top, float sx1,
                            int32_t bottom, const YColor& colour) noexcept;
    /// The mirror of `StretchBltH`: rows sy0..sy1 scaled onto dest's height, the source columns
    /// left..right repeated to the right from dest's left edge as passed.
    static void StretchBltV(YBitmap& target, YRect dest, const YBitmap& source, int32_t left, float sy0, int32_t right,
                            float sy1, const YColor& colour) noexcept;
    /// The source part scaled onto dest and turned by angle (radians; positive turns
    /// counter-clockwise on screen) about dest's centre, sampled bilinearly, geometry as
    /// `YBitmap::RotatedCopy`; pixels whose turned position falls outside the part stay.
    static void RotatedBlt(YBitmap& target, YRect dest, const YBitmap& source, float sx0, float sy0, float sx1,
                           float sy1, float angle, const YColor& colour) noexcept;
    /// The source part scaled onto dest as in `StretchBlt`, read at the positions truncated (no
    /// filter), and painted only where a pixel's direction N about the centre of dest as passed
    /// lies within [min(angle1, angle2), max(angle1, angle2)]: N = atan2(dy, dx) + 3 pi / 2, less
    /// 2 pi when that exceeds 2 pi, so N runs clockwise on screen over (0, 2 pi] from straight
    /// down; the centre pixel counts as 3 pi / 2. Angles are not wrapped.
    static void StretchBltArc(YBitmap& target, YRect dest, const YBitmap& source, float sx0, float sy0, float sx1,
                              float sy1, double angle1, double angle2, const YColor& colour) noexcept;
};
