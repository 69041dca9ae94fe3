/*
 * Converts bitmap layouts to and from their names through one table, whose order must match the
 * enum because the index is the layout value.
 */
#include "graphics/drawer/YBitmapLayout.h"

#include "foundation/core/YStringSwitch.h"

namespace
{
constexpr int32_t kLayoutCount = 5;
constexpr const char* kBitmapLayoutNames[kLayoutCount] = {"Stretch", "HPattern", "VPattern", "Pattern", "Disabled"};

const YStringSwitch<kLayoutCount> s_bitmapLayouts(kBitmapLayoutNames);
} // namespace

YString BitmapLayoutName(int32_t layout)
{
    // Layout 4 gives "Disabled"; 5 and -1 give "Stretch".
    return YString::FromLiteral(kBitmapLayoutNames[layout >= 0 && layout < kLayoutCount ? layout : 0]);
}

int32_t BitmapLayoutFromName(YStringRef name, int32_t unknown)
{
    const int32_t index = s_bitmapLayouts.Find(name);
    return index < 0 ? unknown : index;
}
