/*
 * Fills in a button description from its arguments and gives the three other captions fresh
 * objects.
 */
#include "gui/standard/YToolbarButton.h"

YToolbarButton::YToolbarButton(const YString& buttonName, const YSharedCaption& buttonCaption, bool isStoredSwitch,
                               const YBoolRef& value)
    : caption(buttonCaption), secondCaption(YSharedCaption::Make()), thirdCaption(YSharedCaption::Make()),
      fourthCaption(YSharedCaption::Make()), switchValue(value), name(buttonName)
{
    colour = YColor(0x00808080u);
    // The default flags 0xD3 lack kSwitch (0x20), so a switch ends up with 0xF3.
    if (isStoredSwitch)
        flags = static_cast<uint8_t>(flags | kSwitch);
}
