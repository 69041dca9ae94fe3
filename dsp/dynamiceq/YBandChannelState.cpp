/*
 * Clears one channel's filter memories in two independent steps, leaving m_detectors untouched.
 */
#include "dsp/dynamiceq/YBandChannelState.h"

void YBandChannelState::SilenceItemStates() noexcept
{
    // Also sets m_clearedFor to 0, so a later Prepare with sections zeroes again.
    for (YBandSectionStates& entry : m_itemStates)
        entry.Silence();
}

void YBandChannelState::ZeroSideStates() noexcept
{
    for (int32_t k = 0; k < kSideSections; ++k)
    {
        m_highPass[k] = YBiquadState();
        m_lowPass[k] = YBiquadState();
    }
}
