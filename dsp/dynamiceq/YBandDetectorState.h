#pragma once

#include "dsp/delay/YDelayLine.h"
#include "dsp/dynamics/YEnvelopeFollower.h"
#include "dsp/dynamics/YTransientDetector.h"
#include "dsp/dynamiceq/YBandDesign.h"
#include "dsp/dynamiceq/YBandList.h"
#include "kernels/filters/YBiquadState.h"

/// The running detector state of one processing item on one channel: the follower's channel
/// state, the detector delay line, the filter memories of the item's detector design and of its
/// detector band-pass sections, and the transient detector's windows. Created and sized where the
/// equalizer prepares its channel states; the processing pass only runs it.
class YBandDetectorState
{
public:
    /// Silence: follower level reset, no delay, no filter memories.
    YBandDetectorState() = default;

    YBandDetectorState(const YBandDetectorState&) = delete;
    YBandDetectorState& operator=(const YBandDetectorState&) = delete;

    /// Returns every memory to silence, keeping the storage (the delay line keeps its length).
    /// Audio thread; never allocates, never waits.
    void Silence() noexcept;

    YEnvelopeFollowerChannel m_follower;
    YDelayLine m_delay;
    YBandSectionStates m_designStates;
    /// States of the detector high-pass (0) and low-pass (1) sections.
    YBiquadState m_bandPass[2];
    YTransientDetector m_transient;
};

/// The detector states of one channel, one per processing item.
using YBandDetectorStateList = YBandList<YBandDetectorState>;
