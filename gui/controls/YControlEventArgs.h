#pragma once

#include "runtime/events/YEventArgs.h"

#include <cstdint>

class YControl;

/// The argument of a control's events: the control, the mouse position in the control's own
/// coordinates (clicks, presses) and, for the shortcut event, the key code.
struct YControlEventArgs : YEventArgs
{
    YControl* control = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t code = 0;
};
