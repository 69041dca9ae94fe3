#pragma once

#include "foundation/core/YColor.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YPoint.h"
#include "graphics/raster/YRect.h"

/// Paints the colour through the mask into dest in Copy mode: the mask's coverage becomes the
/// pixels' alpha. dest is clipped with `YBitmap::ClipBltRects`, origin (the mask byte that lands on
/// dest's top-left corner) moved with it; a coverage m gives the colour's blue, green and red with
/// alpha ((colour alpha + 1) x m) >> 8, or with invert ((colour alpha + 1) x (255 - m)) >> 8.
/// Without invert, a mask with runs writes only the pixels of its runs and leaves the others; any
/// other call writes every pixel of the clipped rectangle. The kernel of text and masks in Copy
/// mode; never allocates or fails.
void AlphaMaskCopy(YBitmap& target, YRect dest, const YAlphaMask& mask, YPoint origin, YColor colour,
                   bool invert) noexcept;
