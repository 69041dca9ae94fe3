/*
 * Prepare brings the shaper memories and detector records to one channel count and resets both, so
 * it has to run before Channel or ShaperStates is used.
 */
#include "modules/distortion/YDistortionState.h"

#include <algorithm>

YDistortionState::YDistortionState()
{
    m_shaper.Setup(0, 0.0, true, false);
}

YDistortionState::~YDistortionState() = default;

void YDistortionState::Prepare(YCompressorCore& detector, const YCompressorLimits& limits, int32_t channels)
{
    const int32_t n = std::max(channels, 0);
    m_shaperStates.SetCount(n);
    std::fill(m_shaperStates.begin(), m_shaperStates.end(), YShaperChannelState{});
    if (n != m_channelCount)
    {
        // The count drops to 0 before the allocation, so a throwing make_unique cannot leave a
        // count without records.
        m_channels.reset();
        m_channelCount = 0;
        if (n > 0)
            m_channels = std::make_unique<YCompressorChannel[]>(static_cast<std::size_t>(n));
        m_channelCount = n;
    }
    if (n == 0)
        return;
    detector.ReserveChannels(limits, n, m_channels.get());
    for (int32_t c = 0; c < n; ++c)
        detector.m_follower.ResetChannel(m_channels[c].follower);
}
