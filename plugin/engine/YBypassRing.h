#pragma once

#include <cstdint>
#include <vector>

/// The last latency-many input samples of one processed channel, so that a bypassed plug-in
/// outputs its input delayed by exactly its latency and the bypass crossfade meets the processed
/// signal in time. Sized by the plug-in's latency buffers at set-up; the audio thread only reads
/// and writes samples.
struct YBypassRing
{
    std::vector<float> samples;
    int32_t length = 0;   ///< samples, the plug-in's latency in host samples
    int32_t position = 0; ///< next write place, 0 <= position < length

    /// Sizes the ring to length silent samples, position 0. Set-up work; allocates.
    void Resize(int32_t newLength)
    {
        length = newLength > 0 ? newLength : 0;
        samples.assign(static_cast<std::size_t>(length), 0.0f);
        position = 0;
    }

    /// Gives the stored sample at the position, stores x in its place and moves on.
    /// Audio thread; never allocates, never waits.
    float Exchange(float x) noexcept
    {
        const float out = samples[static_cast<std::size_t>(position)];
        samples[static_cast<std::size_t>(position)] = x;
        if (++position >= length)
            position = 0;
        return out;
    }

    /// dst = src delayed by the length (the blocks may be the same).
    /// Audio thread; never allocates, never waits.
    void Delay(const float* src, float* dst, int32_t n) noexcept
    {
        for (int32_t i = 0; i < n; ++i)
            dst[i] = Exchange(src[i]);
    }

    /// Stores a block without reading: circularly from the position when the ring is longer than
    /// the block, else the block's last length samples from the start with the position at 0.
    /// Audio thread; never allocates, never waits.
    void Feed(const float* src, int32_t n) noexcept;
};
