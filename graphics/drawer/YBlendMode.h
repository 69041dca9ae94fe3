#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// How a painted colour or source pixel combines with the pixel already in the target: the 27
/// blend modes of the drawers, by number. Drawing operations take the mode as an int32; 0 ("None")
/// and any number outside 1..26 paint nothing in the software drawer. The per-pixel rule of every
/// mode is `BlendPixel` (graphics/drawer/kernels/YBlendOperators.h).
enum class YBlendMode : int32_t
{
    None = 0,
    AlphaBlend = 1,
    Combine = 2,
    Modulate = 3,
    Screen = 4,
    ModulateScreen = 5,
    ScreenModulate = 6,
    Color = 7,
    ColorWithSaturation = 8,
    ColorMulSaturation = 9,
    CopyS = 10,
    CopyV = 11,
    Copy = 12,
    Overlay = 13,
    Invert = 14,
    Add = 15,
    Subtract = 16,
    Average = 17,
    Min = 18,
    Max = 19,
    Lighten = 20,
    Darken = 21,
    Difference = 22,
    IncContrast = 23,
    DecContrast = 24,
    LightenByContrast = 25,
    DarkenByContrast = 26,
};

/// Number of named modes (0 to 26).
inline constexpr int32_t kBlendModeCount = 27;

/// True for the modes that paint (1..26).
constexpr bool IsPaintingBlendMode(int32_t mode) noexcept
{
    return mode >= 1 && mode < kBlendModeCount;
}

/// The name under which styles and GUI descriptions write the mode ("AlphaBlend"); "None" for a
/// number outside 0..26.
YString BlendModeName(int32_t mode);
/// The mode of a name, ignoring case and accents; unknown (0, "None", unless given) for a name
/// that is not in the table: the graphs' "blend" attributes take 0, the style's "op" 1.
int32_t BlendModeFromName(YStringRef name, int32_t unknown = 0);
