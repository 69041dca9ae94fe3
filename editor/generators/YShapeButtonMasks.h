#pragma once

#include "graphics/raster/YAlphaMask.h"

#include <cstdint>

/// The pictures of the signal generator editor's four shape buttons, drawn at twice the size
/// they take on screen (pixel density 2): 0 a sine, 1 a triangle, 2 a rectangle, 3 a saw.
void MakeShapeButtonMask(int32_t which, YAlphaMask& mask);
