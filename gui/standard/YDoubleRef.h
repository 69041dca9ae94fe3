#pragma once

#include "gui/standard/YValueRef.h"

/// The real state of zoom bars and splitter tracks: a length or position (`YValueRef`).
using YDoubleRef = YValueRef<double>;
