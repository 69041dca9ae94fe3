#pragma once

// Whole buses of a bus-major channel table (channel k of bus b is entry b x stride + k): copied,
// added or zeroed, and blocks longer than a plug-in's buffers run in parts that fit them; for the
// block roads of the plug-ins that run other plug-ins.

#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace YChannelTable
{

/// The channel slots a table of the block roads holds at most.
constexpr int32_t kMaxSlots = 256;

inline float* Channel(float** table, int32_t bus, int32_t stride, int32_t channel) noexcept
{
    return table[static_cast<std::ptrdiff_t>(bus) * stride + channel];
}

/// Writes bus from of the source table into bus to of the destination table: copied, or added
/// with add; where the two are the same buffer a copy has nothing to do.
/// Audio thread; never allocates, never waits.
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

/// Audio thread; never allocates, never waits.
inline void ZeroBus(float** table, int32_t bus, int32_t channels, int32_t stride, int32_t frames) noexcept
{
    for (int32_t k = 0; k < channels; ++k)
        if (float* dst = Channel(table, bus, stride, k))
            YVec::Zero(dst, frames);
}

/// Runs part(inputs, outputs, n) over the block in pieces of at most length frames, the tables'
/// first inputSlots and outputSlots entries moved on by the frames done (inputs may be null). A
/// part that answers false ends the block. Audio thread; never allocates, never waits.
template <typename Part>
inline void RunInParts(float** inputs, float** outputs, int32_t frames, int32_t length, int32_t inputSlots,
                       int32_t outputSlots, Part&& part)
{
    if (length <= 0 || frames <= length)
    {
        part(inputs, outputs, frames);
        return;
    }
    const int32_t inputCount = inputs ? std::min(inputSlots, kMaxSlots) : 0;
    const int32_t outputCount = std::min(outputSlots, kMaxSlots);
    float* partInputs[kMaxSlots];
    float* partOutputs[kMaxSlots];
    for (int32_t done = 0; done < frames; done += length)
    {
        for (int32_t i = 0; i < inputCount; ++i)
            partInputs[i] = inputs[i] ? inputs[i] + done : nullptr;
        for (int32_t i = 0; i < outputCount; ++i)
            partOutputs[i] = outputs[i] ? outputs[i] + done : nullptr;
        if (!part(inputs ? partInputs : nullptr, partOutputs, std::min(length, frames - done)))
            return;
    }
}

} // namespace YChannelTable
