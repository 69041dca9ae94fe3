#pragma once

#include "foundation/core/YColor.h"
#include "foundation/text/YString.h"
#include "graphics/raster/YRect.h"

#include <cstdint>

/// The fills of `YDrawer::FillGradient`: along y or x, from the first colour to the second or the
/// other way ("inverted"), or out to the middle and back ("double").
enum class YGradientType : int32_t
{
    Vertical = 0,
    VerticalInverted = 1,
    VerticalDouble = 2,
    VerticalDoubleInverted = 3,
    Horizontal = 4,
    HorizontalInverted = 5,
    HorizontalDouble = 6,
    HorizontalDoubleInverted = 7,
};

/// The corners and outline strips of `YDrawer::PaintShape`.
enum class YCornerType : int32_t
{
    Normal = 0,
    Round = 1,
    RoundExterior = 2,
    RoundLeftLine = 3,
    RoundRightLine = 4,
    RoundLeftRightLine = 5,
    RoundTopLine = 6,
    RoundBottomLine = 7,
    RoundTopBottomLine = 8,
    Triangle = 9,
    TriangleExterior = 10,
};

/// A styled shape as the style painters describe it for `YDrawer::PaintShape`: an outer
/// rectangle with a fill (a plain colour, or a gradient when the two fill colours differ in any
/// byte) and an outline of a line width with a corner type. A colour of alpha 0 switches its part
/// off.
struct YShape
{
    YRect rect;
    int32_t outlineMode = 0;   ///< `YBlendMode` of the outline
    int32_t fillMode = 0;      ///< `YBlendMode` of the fill
    int32_t lineWidth = 0;     ///< outline thickness in pixels
    int32_t cornerSize = 0;    ///< size of the rounded or cut corners in pixels
    YColor outlineColor;
    YColor fillColor;          ///< the fill, or the gradient's start
    YColor fillColor2;         ///< the gradient's end; equal to fillColor for a plain fill
    int32_t gradientType = 0;  ///< `YGradientType`
    int32_t cornerType = 0;    ///< `YCornerType`
};

/// The names styles write gradient types and corner types under ("Vertical double", "Round
/// exterior"); the first name for a value outside the table.
YString GradientTypeName(int32_t type);
YString CornerTypeName(int32_t type);
/// The value of a name, ignoring case and accents; unknown (0 unless given) for a name not in the
/// table (the style reader takes "Vertical double" and "Round" for names it does not know).
int32_t GradientTypeFromName(YStringRef name, int32_t unknown = 0);
int32_t CornerTypeFromName(YStringRef name, int32_t unknown = 0);
