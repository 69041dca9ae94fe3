#pragma once

#include "foundation/containers/YFloatArray.h"
#include "kernels/filters/YBiquadState.h"

#include <cstdint>

/// One resolution level of an analysis channel: the frame being collected and the state of the
/// half-band cascade that feeds the next, half-rate level.
struct YSpectrumLevel
{
    static constexpr int32_t kSections = 4;

    /// N samples once the level is set up, empty before.
    YFloatArray frame;
    /// Samples collected in the frame.
    int32_t fill = 0;
    YBiquadState halfBandState[kSections];
};
