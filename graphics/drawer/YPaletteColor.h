#pragma once

#include "foundation/core/YColor.h"

#include <cstdint>

/// The colour at a position 0..1 of a palette of count (2 or more) colours spread over count
/// steps: a = clamp(count x position, 0, count - 1), k = min(trunc a, count - 2), and colours k
/// and k + 1 mixed by w = (a - k) x 255 to the nearest integer. w = 0 gives colour k, w = 255
/// colour k + 1, otherwise each channel and the alpha are (c(k + 1) x w + c(k) x (255 - w)) >> 8.
YColor PaletteColorAt(const YColor* palette, int32_t count, double position) noexcept;
