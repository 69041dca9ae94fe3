#pragma once

#include <cstdint>

/// The phase-sync record of one modulator: it lets a modulator's phase run on undisturbed across a
/// rate change until the block in which the change was taken has ended, so that modulators of one
/// sync group that change their rate together stay in phase.
///
/// A rate that differs from the stored one by 1e-10 or more is taken only when no change is pending,
/// or when the block counter has caught up with the counter at which the last change was taken.
/// Taking it stores the new rate and the phase and sets the end-of-block phase to the fractional
/// part of (block length x rate + phase). Otherwise the stored rate is handed back, and, once at
/// least one block has been counted, the stored phase with it; the end-of-block phase then follows
/// that phase at the stored rate. Each counted block moves the stored phase on to the end-of-block
/// phase, so a modulator that keeps its rate runs on continuously through the record.
///
/// Audio thread; never allocates, never waits.
class YModulatorPhaseSync
{
public:
    /// Rates closer than this count as the same rate.
    static constexpr double kRateTolerance = 1e-10;

    /// Offers the modulator's phase (cycles) and rate (cycles per sample) for a block of
    /// blockLength samples. Returns true when the rate was taken; otherwise rate (and, when the
    /// counter is not 0, phase) are replaced by the stored ones.
    bool Apply(double& phase, double& rate, int32_t blockLength) noexcept;
    /// Counts one block: the stored phase moves on to the end-of-block phase, and a change taken
    /// in an earlier block no longer holds a new one back.
    void NextBlock() noexcept
    {
        ++m_blockCounter;
        m_phase = m_endPhase;
        if (m_pending && m_blockCounter >= m_takenCounter)
            m_pending = false;
    }
    /// Forgets every change: nothing pending, counters 0, phase and rate 0.
    void Reset() noexcept;

    bool IsPending() const noexcept { return m_pending; }
    int32_t GetBlockCounter() const noexcept { return m_blockCounter; }
    int32_t GetTakenCounter() const noexcept { return m_takenCounter; }
    double GetPhase() const noexcept { return m_phase; }
    double GetEndPhase() const noexcept { return m_endPhase; }
    double GetRate() const noexcept { return m_rate; }

private:
    bool m_pending = false;
    int32_t m_blockCounter = 0;
    int32_t m_takenCounter = 0;
    double m_phase = 0.0;
    double m_endPhase = 0.0;
    double m_rate = 0.0;
};
