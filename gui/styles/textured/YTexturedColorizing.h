#pragma once

#include "foundation/core/YColor.h"

#include <cstdint>

class YBaseStyle;
class YXMLNode;

/// How one part of a textured element (a fill and its outline, a knob's label or value text)
/// follows the user's colours: levels 0..255 toward each of the style's five main colours, for the
/// part's colour and for its second ("rectangle") colour, and the strength with which each follows
/// the colorize colour of the control being painted. A plain value inside the record that holds it.
struct YTexturedColorizing
{
    uint8_t colorLevels[5] = {};
    uint8_t rectangleLevels[5] = {};
    /// Strength of following the control's colorize colour; only the low byte counts, 0 or less is off.
    int32_t colorByColorize = 0;
    int32_t rectangleByColorize = 0;
    /// Keep the target's saturation when pulled toward a main colour, and when following the colorize colour.
    uint8_t saturation = 1;
    uint8_t colorizeSaturation = 1;
    uint8_t brightness = 1;
    /// 0 "Full brightness", 1 "Linear brightness", 2 "Brightness only saturated".
    int32_t algorithm = 0;

    /// Reads the attributes prefix + "changecolortomain0" .. "4", "changerectcolortomain0" .. "4",
    /// "changecolorbycolorize", "changerectcolorbycolorize", "colorizewithsaturation",
    /// "colorizewithsaturation2", "colorizewithbrightness" and "colorizationalgorithm" over the
    /// defaults. A by-colorize level that is absent or negative becomes the largest of the first
    /// four levels of its set; "colorizewithsaturation2" inverts the colorize saturation flag.
    void Read(YXMLNode& node, const YTexturedColorizing& defaults, const char* prefix);
    /// The colour pulled in turn toward main colours 0..4 by the colour levels (or the rectangle
    /// levels): each non-zero level recolours with the main colour whose alpha is
    /// ((alpha + 1) x level) >> 8, by the saturation and brightness flags and the algorithm.
    YColor ApplyMainColors(YColor colour, const YBaseStyle& style, bool rectangleSet) const noexcept;
    /// The colour recoloured once toward the control's colorize colour, when the set's by-colorize
    /// level is above 0 and that colour's alpha is not 0 (strength ((alpha + 1) x (level & 255)) >> 8,
    /// the colorize saturation flag); otherwise the colour unchanged. True when it was recoloured.
    bool ApplyColorize(YColor& colour, YColor colorize, bool rectangleSet) const noexcept;
};
