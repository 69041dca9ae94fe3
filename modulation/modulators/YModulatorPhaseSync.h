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
    void NextBlock() noexcept { NextBlocks(1); }
    /// Counts blocks blocks (none for 0) as that many NextBlock calls do: the counter rises by
    /// blocks, the phase is the end-of-block phase after the first, and the pending change is
    /// released once the counter has reached the taken one, which it reaches last at the end.
    void NextBlocks(int32_t blocks) noexcept
    {
        if (blocks <= 0)
            return;
        m_blockCounter += blocks;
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

/// The phase-sync groups of one plug-in, which its modulators join by number. The blocks are
/// counted once for all of them, and each group counts those that passed since a modulator last
/// offered it a rate before it takes the next offer: a group that no modulator joins costs a block
/// nothing, and every group reads as it would had each block counted it at once.
///
/// Audio thread (Reset under the set-up's locks); never allocates, never waits.
class YModulatorPhaseSyncGroups
{
public:
    /// Groups of a plug-in.
    static constexpr int32_t kCount = 4;

    /// `YModulatorPhaseSync::Apply` of group index (0 to kCount - 1), after the blocks counted since
    /// its last offer.
    bool Apply(int32_t index, double& phase, double& rate, int32_t blockLength) noexcept
    {
        return CountedGroup(index).Apply(phase, rate, blockLength);
    }
    /// Group index (0 to kCount - 1) with every block counted so far.
    const YModulatorPhaseSync& Group(int32_t index) noexcept { return CountedGroup(index); }
    /// Counts one block for every group.
    void NextBlock() noexcept { ++m_blocks; }
    /// Every group forgets every change; no block counted.
    void Reset() noexcept { *this = YModulatorPhaseSyncGroups(); }

private:
    struct Record
    {
        YModulatorPhaseSync sync;
        /// The plug-in's count of blocks this group has counted up to.
        uint32_t countedBlocks = 0;
    };
    /// Group index after the blocks counted since it last counted.
    YModulatorPhaseSync& CountedGroup(int32_t index) noexcept
    {
        Record& record = m_records[index];
        record.sync.NextBlocks(static_cast<int32_t>(m_blocks - record.countedBlocks));
        record.countedBlocks = m_blocks;
        return record.sync;
    }

    Record m_records[kCount];
    uint32_t m_blocks = 0;
};
