#pragma once

#include "dsp/dynamiceq/YBandDesign.h"
#include "dsp/dynamiceq/YBandDetectorState.h"
#include "dsp/dynamiceq/YBandList.h"
#include "foundation/containers/YSmallArray.h"
#include "kernels/filters/YBiquadState.h"

#include <cstdint>

/// The running signal state of the level-dependent equalizer on one channel: the filter memories
/// of every processing item's design, of the high-pass and low-pass side cascades, and a detector
/// state per item. The owner keeps one per channel (YBandChannelStateList) and the equalizer sizes
/// and clears it when it resets or prepares its channel states.
class YBandChannelState
{
public:
    /// Sections of each side cascade.
    static constexpr int32_t kSideSections = 10;

    YBandChannelState() = default;

    YBandChannelState(const YBandChannelState&) = delete;
    YBandChannelState& operator=(const YBandChannelState&) = delete;

    /// Empties every item's filter memories, their storage kept (YBandSectionStates::Silence).
    void SilenceItemStates() noexcept;
    /// Zeroes the side cascades' memories.
    void ZeroSideStates() noexcept;

    /// Per processing item: the memories of its design on this channel.
    YSmallArray<YBandSectionStates, 4> m_itemStates;
    YBiquadState m_highPass[kSideSections];
    YBiquadState m_lowPass[kSideSections];
    YBandDetectorStateList m_detectors;
};

/// The channel states of an equalizer, one per channel, owned; Resize(n, true) makes it exactly n long.
using YBandChannelStateList = YBandList<YBandChannelState, 2>;
