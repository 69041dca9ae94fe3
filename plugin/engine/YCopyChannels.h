#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

/// Copies the first count channels of inputs to outputs, leaving a channel missing on either side
/// and one processed in place as it is: the plug-in's copy of its inputs, expanded where a block
/// calls it for a pair.
inline void CopyChannels(float* const* inputs, float* const* outputs, int32_t count, int32_t frames) noexcept
{
    for (int32_t c = 0; c < count; ++c)
        if (inputs[c] && outputs[c] && inputs[c] != outputs[c])
            std::memcpy(outputs[c], inputs[c], sizeof(float) * static_cast<std::size_t>(frames));
}
