#pragma once

#include "foundation/core/YColor.h"
#include "graphics/drawer/YBlendMode.h"

#include <cstdint>

/// The pen of the line operations: colour, width in pixels (the OpenGL drawer's line width; the
/// software lines are about one pixel wide and read only colour and mode) and blend mode.
struct YPen
{
    YColor colour;
    int32_t width = 1;
    int32_t mode = static_cast<int32_t>(YBlendMode::AlphaBlend);
};
