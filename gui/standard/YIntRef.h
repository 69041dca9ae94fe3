#pragma once

#include "gui/standard/YValueRef.h"

#include <cstdint>

/// The integer state of list boxes: the index of the current row (`YValueRef`).
using YIntRef = YValueRef<int32_t>;
