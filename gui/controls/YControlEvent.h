#pragma once

#include <cstdint>

class YControl;

/// The input event record that the window procedure hands to the control tree and that travels
/// down it (passed by address; handlers may change it). Fields that an event does not set are 0.
struct YControlEvent
{
    /// Event kinds. Kinds below 13 are mouse kinds (routed by position), 13 to 15 keyboard kinds
    /// (they follow the focus path); the others go to the control they are sent to.
    static constexpr int32_t kLeftDown = 0, kRightDown = 1, kMiddleDown = 2, kLeftUp = 3, kRightUp = 4,
                             kMiddleUp = 5, kLeftDoubleClick = 6, kRightDoubleClick = 7, kMiddleDoubleClick = 8,
                             kMouseMove = 9, kWheel = 10, kMouseEnter = 11, kMouseLeave = 12, kKeyDown = 13,
                             kKeyUp = 14, kCharacter = 15, kFocusGained = 16, kFocusLost = 17, kActivation = 18,
                             kHidden = 19, kActivationReturned = 21, kMenuClosed = 22;
    /// Bits of the modifier byte.
    static constexpr uint8_t kLeftButton = 0x01, kMiddleButton = 0x02, kRightButton = 0x04, kControl = 0x10,
                             kAlt = 0x20, kShift = 0x40;

    /// The control the event was first given to (the root for system input).
    YControl* window = nullptr;
    /// The event kind; an input-hook handler sets -1 to consume the event.
    int32_t kind = 0;
    /// Mouse position in window client pixels (also filled for keyboard events).
    int32_t x = 0;
    int32_t y = 0;
    /// Buttons and modifier keys (the k... bits above).
    uint8_t modifiers = 0;
    /// Virtual-key code (key kinds) or wheel delta, a multiple of 120 per notch (wheel kind).
    int32_t code = 0;
    /// The typed UTF-16 unit (character kind).
    char16_t character = 0;
    /// Touch contact number + 1 for touch input, 0 for the mouse.
    int32_t touch = 0;
    /// Activation kind: non-zero when the window became active.
    int64_t flag = 0;
    /// Activation kind: the control whose window takes the activation (or the popup that closed);
    /// menu-closed kind: the menu, with flag 1 (a row chosen) or 2 (cancelled).
    YControl* other = nullptr;
};
