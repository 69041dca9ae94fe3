#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// How one part of a bitmap fills a rectangle (`YDrawer::PaintBitmapPart`): stretched both ways,
/// tiled horizontally and stretched vertically, tiled vertically and stretched horizontally, tiled
/// both ways, or not painted. Styles keep it in a byte ("fill", "hfill", "vfill"); every value
/// with the bit of `Disabled` paints nothing.
enum class YBitmapLayout : uint8_t
{
    Stretch = 0,
    HPattern = 1,
    VPattern = 2,
    Pattern = 3,
    Disabled = 4,
};

/// The name styles write the layout under ("Stretch"); "Stretch" for a value outside 0..4.
YString BitmapLayoutName(int32_t layout);
/// The layout of a name, ignoring case and accents; unknown (0, "Stretch", unless given) for a
/// name not in the table.
int32_t BitmapLayoutFromName(YStringRef name, int32_t unknown = 0);
