#include "dsp/dynamiceq/YBandChannelState.h"

void YBandChannelState::ReleaseItemStates() noexcept
{
    for (YBandSectionStates& entry : m_itemStates)
        entry.Release();
}

void YBandChannelState::ZeroSideStates() noexcept
{
    for (int32_t k = 0; k < kSideSections; ++k)
    {
        m_highPass[k] = YBiquadState();
        m_lowPass[k] = YBiquadState();
    }
}
