#pragma once

#include "foundation/containers/YArray.h"

#include <cstdint>

struct YStoreContext;

/// The plug-in's surround record, used by the surround and ambisonics channel modes: per channel
/// an enabled switch and an output gain, the ambisonics order and the channel count of the custom
/// ambisonic layout.
class YSurroundSettings
{
public:
    /// Default channel count of the custom ambisonic layout.
    static constexpr int32_t kDefaultCustomChannels = 10;

    /// Sizes the record to count channels; new channels are enabled at unity gain, existing ones
    /// keep their settings.
    void SetChannelCount(int32_t count);
    int32_t GetChannelCount() const noexcept { return m_enabled.Count(); }

    bool IsChannelEnabled(int32_t channel) const noexcept { return m_enabled[channel] != 0; }
    void SetChannelEnabled(int32_t channel, bool enabled) noexcept { m_enabled[channel] = enabled ? 1 : 0; }
    double GetChannelGain(int32_t channel) const noexcept { return m_gains[channel]; }
    void SetChannelGain(int32_t channel, double gain) noexcept { m_gains[channel] = gain; }

    /// Saves or loads "SurroundChannelsEnable" (one "1" or "0" per channel, written only when a
    /// channel is disabled; channels beyond a shorter text keep their state), "AmbisonicsOrder",
    /// "AmbisonicsCustomChannels" and the element "SurroundVolume" of per-channel gains.
    void Store(const YStoreContext& context);

    int32_t m_ambisonicsOrder = 0;
    int32_t m_customChannels = kDefaultCustomChannels;

private:
    YArray<uint8_t> m_enabled;
    YArray<double> m_gains;
};
