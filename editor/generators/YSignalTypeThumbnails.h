#pragma once

#include "foundation/core/YColor.h"
#include "graphics/raster/YBitmap.h"

#include <cstdint>

/// The small picture of one of the generator's 16 signal types that its type menu shows: one cycle
/// of the type's wave table on a transparent ground, centred on the middle row, its area to the
/// centre in the colour at a quarter of its alpha and its line over it, both laid on with the
/// overlay mode. width and height are the window's scaled 60 and 40 design pixels; both are made
/// odd, and the curve reaches half the even height up and down.
YBitmap MakeSignalTypeThumbnail(int32_t type, int32_t width, int32_t height, YColor colour);
