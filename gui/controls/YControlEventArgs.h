#pragma once

#include "runtime/events/YEventArgs.h"

#include <cstdint>

class YControl;
struct YControlEvent;

/// The argument of a control's events: the control, the mouse position in the control's own
/// coordinates (clicks, presses) and, for the shortcut event, the key code. The input-hook event
/// also carries a copy of the input record, which a handler consumes by setting its kind to -1.
struct YControlEventArgs : YEventArgs
{
    YControl* control = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t code = 0;
    YControlEvent* event = nullptr;
};
