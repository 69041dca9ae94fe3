#pragma once

#include "foundation/core/YColor.h"

#include <cstdint>

/// Module-wide values of the GUI that are fixed when the library is loaded: the audible frequency
/// range on a base-10 logarithmic axis, read by the frequency axes of the equaliser graphs and the
/// harmonics settings, and the ten band colours of the band displays. The random state that the
/// framework's randomisers share is `YGlobalRandom` (seeded at load, stepped atomically).
class YStartupValues
{
public:
    /// log10(20) and log10(20000): 20 Hz and 20 kHz on the logarithmic axis.
    static constexpr double kLowFrequencyLog = 1.3010299956639813;
    static constexpr double kHighFrequencyLog = 4.301029995663981;
    static constexpr int32_t kBandColorCount = 10;

    YStartupValues() = delete;

    /// Band colour index (0 .. 9; other indices wrap): pairs of a strong colour (value 120) and a
    /// dim one (value 60), saturation 255, alpha 255, their hues stepping down by 64 per pair.
    static YColor GetBandColor(int32_t index) noexcept;
};
