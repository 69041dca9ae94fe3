/*
 * Converts blend modes to and from their names; both directions share one table, so a name written
 * for a valid mode reads back as the same number.
 */
#include "graphics/drawer/YBlendMode.h"

#include "foundation/core/YStringSwitch.h"

namespace
{
// The position is the mode number, so "Copy" must stay at index 12; a name inserted earlier would
// shift every mode after it.
constexpr const char* kBlendModeNames[kBlendModeCount] = {
    "None",       "AlphaBlend",  "Combine",     "Modulate",          "Screen",           "ModulateScreen",
    "ScreenModulate", "Color",   "ColorWithSaturation", "ColorMulSaturation", "CopyS",   "CopyV",
    "Copy",       "Overlay",     "Invert",      "Add",               "Subtract",         "Average",
    "Min",        "Max",         "Lighten",     "Darken",            "Difference",       "IncContrast",
    "DecContrast", "LightenByContrast", "DarkenByContrast"};

const YStringSwitch<kBlendModeCount> s_blendModeSwitch(kBlendModeNames);
} // namespace

YString BlendModeName(int32_t mode)
{
    const int32_t index = mode >= 0 && mode < kBlendModeCount ? mode : 0;
    return YString::FromLiteral(kBlendModeNames[index]);
}

int32_t BlendModeFromName(YStringRef name, int32_t unknown)
{
    const int32_t index = s_blendModeSwitch.Find(name);
    // "None" is found at 0, so it stays distinct from a missing name when unknown is 1.
    return index < 0 ? unknown : index;
}
