#pragma once

// Whole buses of a bus-major channel table (channel k of bus b is entry b x stride + k), copied,
// added or zeroed; for the modular plug-in's block roads only.

#include "platform/primitives/YVec.h"

#include <cstddef>
#include <cstdint>

namespace YModularBuses
{

/// The output buses a block road writes at most.
constexpr int32_t kMaxOutputBuses = 64;

inline float* Channel(float** table, int32_t bus, int32_t stride, int32_t channel) noexcept
{
    return table[static_cast<std::ptrdiff_t>(bus) * stride + channel];
}

/// Writes bus from of the source table into bus to of the destination table: copied, or added
/// with add; where the two are the same buffer a copy has nothing to do.
inline void PutBus(float** source, int32_t from, float** destination, int32_t to, int32_t channels, int32_t stride,
                   int32_t frames, bool add) noexcept
{
    for (int32_t k = 0; k < channels; ++k)
    {
        const float* src = Channel(source, from, stride, k);
        float* dst = Channel(destination, to, stride, k);
        if (!src || !dst)
            continue;
        if (add)
            YVec::Add(src, dst, frames);
        else if (src != dst)
            YVec::Copy(src, dst, frames);
    }
}

inline void ZeroBus(float** table, int32_t bus, int32_t channels, int32_t stride, int32_t frames) noexcept
{
    for (int32_t k = 0; k < channels; ++k)
        if (float* dst = Channel(table, bus, stride, k))
            YVec::Zero(dst, frames);
}

} // namespace YModularBuses
