#pragma once

#include "analyzers/YAnalyzerTap.h"

#include <cstdint>

/// The engine settings a top-level plug-in shares with its modules: the modulation block limits,
/// the per-sub-block accumulators, the analyzer taps that processing anywhere in the tree fills
/// for the top's analyzers, and what the top's set-up tells its modules about the channel mode.
/// A module embedded without settings of its own points at its parent's record, so modules and
/// parent read and write one record; all of it is touched under the tree's processing lock.
struct YSharedPluginSettings
{
    /// Feature switches the hosting plug-in reads from its description document's root attributes
    /// (each named by its attribute; an absent one keeps the default here) and gives every module
    /// of its tree. The reserved fields belong to module kinds this product does not hold.
    struct FeatureSwitches
    {
        /// Copied into every parameter section of the plug-in.
        bool oscAutomateStepSequencer = false;
        bool oscAutomateCustomShape = false;
        bool oscAutomateTransform = false;
        bool oscAutomateShapeHarmonics = false;
        bool oscAutomateHarmonics = false;
        /// "ModulatorAutomateShape": read by the modulators.
        bool modulatorAutomateShape = false;
        /// "ModularExMods", "ModularExMPs": modulator and multiparameter counts of a product
        /// plug-in embedded as a module.
        int32_t modularExMods = 1;
        int32_t modularExMPs = 0;
        bool reserved1 = false;
        /// "DynamicsAutomateCustomShape", "DynamicsAutomateEq": read by the compressor/gate
        /// module's parameter set-up.
        bool dynamicsAutomateCustomShape = false;
        bool dynamicsAutomateEq = false;
        bool reserved2 = false;
        bool reserved3 = false;
        /// "FerroluneAutomateMPRanges": the multiparameters' range parameters are automatable.
        bool ferroluneAutomateMPRanges = false;
        /// "FerroluneAutomateFollowerEq": the followers' side-chain equalizers reach the host list.
        bool ferroluneAutomateFollowerEq = false;
        /// "FerroluneAutomateFollowerTransform": the followers' transformation curves reach it.
        bool ferroluneAutomateFollowerTransform = false;
        /// "FerroluneModulators": the modulator count of the multi-follower compressor.
        int32_t ferroluneModulators = 0;
        int32_t reservedCount = 0;
        bool reserved4 = false;
        bool reserved5 = false;
        bool reserved6 = false;
    };

    /// A running count over one sub-block: modules add to it while the tree processes.
    struct Accumulator
    {
        uint8_t flag = 0;
        int32_t count = 0;
        int32_t limit = 0;
        double current = 0.0;
        double start = 0.0;
        int64_t sum = 0;

        /// Starts the next sub-block: a count that never reached its limit clears the flag.
        /// Audio thread; never allocates, never waits.
        void Reset() noexcept
        {
            if (count < limit)
                flag = 0;
            current = start;
            sum = 0;
            count = 0;
        }
    };

    static constexpr int32_t kAccumulatorCount = 4;
    static constexpr int32_t kAnalyzerTapCount = 16;

    /// Accumulator i (0 <= i < kAccumulatorCount) for a write: every write of an accumulator takes
    /// it here, so the next reset knows it has work. Audio thread; never allocates, never waits.
    Accumulator& WriteAccumulator(int32_t i) noexcept
    {
        m_accumulatorsWritten = true;
        return m_accumulators[i];
    }
    /// Accumulator i (0 <= i < kAccumulatorCount) as it stands.
    const Accumulator& GetAccumulator(int32_t i) const noexcept { return m_accumulators[i]; }
    /// Resets every accumulator. A reset leaves a count of 0 and its current at its start, so a
    /// second reset with nothing written since changes nothing, unless it clears a flag the first
    /// one kept (a count of 0 is below a limit above 0): only then, or after a write, has the next
    /// reset work. Audio thread; never allocates, never waits.
    void ResetAccumulators() noexcept
    {
        if (!m_accumulatorsWritten)
            return;
        bool flagKept = false;
        for (Accumulator& accumulator : m_accumulators)
        {
            accumulator.Reset();
            flagKept = flagKept || (accumulator.flag != 0 && accumulator.limit > 0);
        }
        m_accumulatorsWritten = flagKept;
    }

    int32_t maxLFOBlockSize = 2048;        ///< "MaxLFOBlockSize": longest sub-block while modulating
    int32_t maxLFOBlockSizeOffline = 2048; ///< "MaxLFOBlockSizeOffline": the same while rendering offline
    YAnalyzerTap analyzerTaps[kAnalyzerTapCount];
    FeatureSwitches features;
    /// Set by the top's set-up: its channel mode hands the effect mid and side, not left and right.
    bool midSideMode = false;
    /// The tree runs its voices without the processing lock (the caller serialises them).
    bool withoutProcessingLock = false;
    /// The parameter interpolation steps (realtime and offline) a product's description sets
    /// ("smartinterpolation").
    int32_t interpolationStep = 32;
    int32_t interpolationStepOffline = 32;

private:
    Accumulator m_accumulators[kAccumulatorCount];
    /// Some accumulator was taken for a write since the last reset, or that reset kept a flag the
    /// next one clears.
    bool m_accumulatorsWritten = false;
};
