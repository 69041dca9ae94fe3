#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// What a style or a window system tells about itself: two numbers, a name, a description and a
/// notice text.
struct YStyleInfo
{
    int32_t first = 0;
    int32_t second = 1;
    YString name;
    YString description;
    YString notice;
};
