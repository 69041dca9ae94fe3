#pragma once

#include "gui/standard/YValueRef.h"

#include <cstdint>

/// The one-byte state of buttons and check boxes (`YValueRef`).
using YBoolRef = YValueRef<int8_t>;
