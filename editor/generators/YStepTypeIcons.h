#pragma once

#include "foundation/core/YColor.h"
#include "graphics/raster/YBitmap.h"

#include <cstdint>

/// The 32 by 32 picture of step shape type (0..36) that the step sequence editor's type buttons
/// show: each column filled from the bottom up to the shape's sample in a bright or dark form of
/// the colour (white for black, lightened for dark colours, black for light ones), and the shape's
/// outline over it in the colour made opaque, on a ground of the colour at alpha 0.
YBitmap MakeStepTypeIcon(int32_t type, YColor colour);
