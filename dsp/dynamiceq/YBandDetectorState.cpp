/*
 * Restarts a detector by overwriting its filter states and delay samples in place, without
 * resizing storage.
 */
#include "dsp/dynamiceq/YBandDetectorState.h"

void YBandDetectorState::Silence() noexcept
{
    m_designStates.Zero();
    m_bandPass[0] = YBiquadState();
    m_bandPass[1] = YBiquadState();
    m_transient.Reset();
    YFloatArray& line = m_delay.Buffer();
    for (float& sample : line)
        sample = 0.0f;
}
