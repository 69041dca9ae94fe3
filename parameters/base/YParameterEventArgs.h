#pragma once

#include "runtime/events/YEventArgs.h"

#include <cstdint>

class YBoundControl;
class YParameterBase;

/// The argument of a parameter's GUI-update, changed, automate, change-request and edited events:
/// the parameter, between two empty fields.
struct YParameterEventArgs : YEventArgs
{
    YParameterBase* parameter = nullptr;
    void* extra = nullptr;
};

/// A gesture that a parameter control reports: kind 0 begin, 3 end, 4 click; a handler sets the
/// kind to -1 to mark the gesture handled. The flags carry the modifier bits 0x10, 0x20 and 0x40.
struct YParameterGesture
{
    static constexpr int32_t kBegin = 0;
    static constexpr int32_t kEnd = 3;
    static constexpr int32_t kClick = 4;
    static constexpr int32_t kHandled = -1;

    YBoundControl* target = nullptr;
    int32_t kind = kBegin;
    uint8_t flags = 0;
};

/// The argument of a parameter's touch event: the parameter and the gesture.
struct YParameterTouchArgs : YEventArgs
{
    YParameterBase* parameter = nullptr;
    YParameterGesture gesture;
};
