/*
 * Reads colourizing settings from prefixed XML attributes and applies them to single colours. Read
 * settles the levels and flags, taking missing ones from the defaults or deriving them, and the
 * two Apply methods then work from the stored fields alone. Both turn a level into the alpha of
 * the target colour, which sets how strongly it pulls.
 */
#include "gui/styles/textured/YTexturedColorizing.h"

#include "gui/styles/YBaseStyle.h"
#include "gui/styles/YStyleNames.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

namespace
{

// The attribute prefix + suffix (+ digit), read as an integer; false when the node lacks it.
bool ReadInt(YXMLNode& node, const char* prefix, const char* suffix, int32_t digit, int32_t& value)
{
    YString name(prefix);
    name.Append(YString::FromLiteral(suffix).Ref());
    static constexpr const char* kDigits[] = {"0", "1", "2", "3", "4"};
    // A negative digit leaves the name without a number; otherwise it must be 0 to 4, the range of
    // the table.
    if (digit >= 0)
        name.Append(YString::FromLiteral(kDigits[digit]).Ref());
    // On a miss value stays untouched, so callers preload it with their default.
    if (!node.HasAttribute(YHashedName(name)))
        return false;
    value = node.GetAttribute().GetInt();
    return true;
}

YColor WithStrength(YColor target, int32_t level)
{
    // Adding 1 lets level 255 keep the alpha whole: alpha 255 gives (256 x 255) >> 8 = 255, and
    // level 128 gives 128.
    const uint32_t alpha = ((uint32_t{target.Alpha()} + 1) * uint32_t(level & 0xFF)) >> 8;
    return YColor((target.Value() & 0x00FFFFFFu) | (alpha << 24));
}

} // namespace

void YTexturedColorizing::Read(YXMLNode& node, const YTexturedColorizing& defaults, const char* prefix)
{
    for (int32_t i = 0; i < 5; ++i)
    {
        int32_t value = defaults.colorLevels[i];
        ReadInt(node, prefix, "changecolortomain", i, value);
        // The cast keeps the low byte: 256 is stored as 0, which switches the level off.
        colorLevels[i] = static_cast<uint8_t>(value);
        value = defaults.rectangleLevels[i];
        ReadInt(node, prefix, "changerectcolortomain", i, value);
        rectangleLevels[i] = static_cast<uint8_t>(value);
    }
    colorByColorize = -1;
    ReadInt(node, prefix, "changecolorbycolorize", -1, colorByColorize);
    // The preset -1 stands for an absent attribute. Levels 0, 40, 0, 10, 200 then yield 40, as the
    // fifth is not counted; an explicit 0 stays 0 and keeps this off.
    if (colorByColorize < 0)
        colorByColorize = *std::max_element(colorLevels, colorLevels + 4);
    rectangleByColorize = -1;
    ReadInt(node, prefix, "changerectcolorbycolorize", -1, rectangleByColorize);
    if (rectangleByColorize < 0)
        rectangleByColorize = *std::max_element(rectangleLevels, rectangleLevels + 4);
    int32_t value = defaults.saturation;
    ReadInt(node, prefix, "colorizewithsaturation", -1, value);
    // Both flags start equal, so the inversion below touches only the colorize one. The inversion
    // itself is not inherited: defaults.colorizeSaturation is not consulted.
    saturation = colorizeSaturation = static_cast<uint8_t>(value);
    value = 0;
    if (ReadInt(node, prefix, "colorizewithsaturation2", -1, value) && value != 0)
        colorizeSaturation = colorizeSaturation == 0 ? 1 : 0;
    value = defaults.brightness;
    ReadInt(node, prefix, "colorizewithbrightness", -1, value);
    brightness = static_cast<uint8_t>(value);
    YString name(prefix);
    name.Append(YString::FromLiteral("colorizationalgorithm").Ref());
    algorithm = YStyleNames::ReadColorizationAlgorithm(node, name, defaults.algorithm);
}

YColor YTexturedColorizing::ApplyMainColors(YColor colour, const YBaseStyle& style, bool rectangleSet) const noexcept
{
    const uint8_t* levels = rectangleSet ? rectangleLevels : colorLevels;
    // Order matters, because each step recolours the result of the one before.
    for (int32_t i = 0; i < 5; ++i)
        if (levels[i] != 0)
            colour.Colorize(WithStrength(style.GetMainColor(i), levels[i]), saturation != 0, brightness != 0, algorithm);
    return colour;
}

bool YTexturedColorizing::ApplyColorize(YColor& colour, YColor colorize, bool rectangleSet) const noexcept
{
    const int32_t level = rectangleSet ? rectangleByColorize : colorByColorize;
    if (level <= 0 || colorize.Alpha() == 0)
        return false;
    colour.Colorize(WithStrength(colorize, level), colorizeSaturation != 0, brightness != 0, algorithm);
    return true;
}
