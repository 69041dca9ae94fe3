#include "dsp/dynamiceq/YBandChannelState.h"

#include <memory>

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

void YBandChannelStateList::Resize(int32_t n)
{
    n = n < 0 ? 0 : n;
    if (n < Count())
    {
        Truncate(n, false);
        return;
    }
    while (Count() < n)
    {
        auto state = std::make_unique<YBandChannelState>();
        Add(state.get());
        state.release();
    }
}
