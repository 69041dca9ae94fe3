#pragma once

#include <cstdint>

/// One of the 16 analyzer taps of a plug-in: where processing leaves the signal an analysis slot
/// shows, and how many samples of it the current sub-block collected. The block engine hands the
/// collected samples to the slot's analyzer and tuner after every sub-block and empties the tap.
struct YAnalyzerTap
{
    /// Channels a tap can hold: the largest ambisonic layout.
    static constexpr int32_t kMaxChannels = 64;

    int32_t count = 0;                      ///< samples collected in the current sub-block
    float* channels[kMaxChannels] = {};     ///< the buffers the samples lie in, not owned
};
