/*
 * Decides for each block offered whether a modulator's new rate is taken or the stored one is
 * handed back, and works out the phase at which the block ends.
 */
#include "modulation/modulators/YModulatorPhaseSync.h"

#include <cmath>

bool YModulatorPhaseSync::Apply(double& phase, double& rate, int32_t blockLength) noexcept
{
    const bool changed = std::fabs(rate - m_rate) >= kRateTolerance;
    if (changed && (!m_pending || m_blockCounter >= m_takenCounter))
    {
        m_rate = rate;
        m_phase = phase;
        // A phase of 0.9 at rate 0.001 over 200 samples ends at 1.1, which is kept as 0.1.
        const double end = static_cast<double>(blockLength) * rate + phase;
        m_endPhase = end - std::floor(end);
        m_pending = true;
        // The change holds others back until this block has been counted.
        m_takenCounter = m_blockCounter + 1;
        return true;
    }
    rate = m_rate;
    if (m_blockCounter != 0)
        phase = m_phase;
    const double end = static_cast<double>(blockLength) * rate + phase;
    m_endPhase = end - std::floor(end);
    return false;
}

void YModulatorPhaseSync::Reset() noexcept
{
    *this = YModulatorPhaseSync();
}
