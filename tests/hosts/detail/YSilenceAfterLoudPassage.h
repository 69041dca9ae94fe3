#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

/// Runs a loud passage (16 blocks of 512 frames of a constant 0.5) through a test host's stereo
/// blocks, then the reset between (a callable, may do nothing), then 8 silent blocks; answers the
/// largest output magnitude of the silent blocks. What a plug-in's delays still held of the loud
/// passage shows there.
template <typename Host, typename Reset> float SilenceAfterLoudPassage(Host& host, Reset reset)
{
    for (int32_t b = 0; b < 16; ++b)
        host.Process(512, 0.5f);
    reset();
    float peak = 0.0f;
    for (int32_t b = 0; b < 8; ++b)
    {
        host.Process(512, 0.0f);
        for (const std::vector<float>& channel : host.out)
            for (float sample : channel)
                peak = std::max(peak, std::abs(sample));
    }
    return peak;
}
