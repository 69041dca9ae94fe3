#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/// The largest magnitude measured over a block's channels, with the channels it read and the
/// block's length: a later reader of the same channels, unchanged since, takes the peak as it is
/// instead of measuring them again. Empty (no channels) when nothing is to be taken.
struct YChannelPeak
{
    /// The most channels a peak is kept for; a wider table is measured by every reader.
    static constexpr int32_t kMaxChannels = 8;

    std::array<const float*, kMaxChannels> channels{};
    int32_t count = 0;
    int32_t frames = 0;
    float peak = 0.0f;

    /// Whether the table's first count channels are the ones measured, over as many frames.
    bool Matches(float* const* table, int32_t blockFrames, int32_t channelCount) const noexcept
    {
        if (channelCount != count || blockFrames != frames || channelCount <= 0)
            return false;
        for (int32_t k = 0; k < channelCount; ++k)
            if (table[k] != channels[static_cast<std::size_t>(k)])
                return false;
        return true;
    }

    /// Keeps the peak of the table's first count channels (empty for more than kMaxChannels).
    void Set(float* const* table, int32_t channelCount, int32_t blockFrames, float value) noexcept
    {
        count = 0;
        if (channelCount > kMaxChannels)
            return;
        for (int32_t k = 0; k < channelCount; ++k)
            channels[static_cast<std::size_t>(k)] = table[k];
        count = channelCount;
        frames = blockFrames;
        peak = value;
    }

    /// Set for a table of the two channels first and second.
    void SetPair(const float* first, const float* second, int32_t blockFrames, float value) noexcept
    {
        channels[0] = first;
        channels[1] = second;
        count = 2;
        frames = blockFrames;
        peak = value;
    }

    void Clear() noexcept { count = 0; }
};
