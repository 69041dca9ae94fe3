#pragma once

#include <cstdint>

/// The nine colours (0xAARRGGBB) of the graphs' rainbow mode, from dark red to violet.
inline constexpr int32_t kRainbowColorCount = 9;
inline constexpr uint32_t kRainbowColors[kRainbowColorCount] = {0xFF500000u, 0xFFFF0000u, 0xFFFF7600u,
                                                                0xFFFFE600u, 0xFF17B82Fu, 0xFF02DCF8u,
                                                                0xFF1D0298u, 0xFF8F2FE6u, 0xFFB40AEEu};
