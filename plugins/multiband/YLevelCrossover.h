#pragma once

#include "dsp/spectral/YLevelSplit.h"

#include <cstdint>

/// The "Level" crossover: the bands share the signal by its level, sample by sample. Band b's gain
/// at a level x (dB) is the sum of min(s (x - U_j), 0) over the crossover points below it and of
/// min(s (D_j - x), 0) over those from b up, U_j and D_j being the thresholds raised and lowered by
/// 6/s, so both bands next to a threshold are 6 dB down at it.
class YLevelCrossover
{
public:
    /// Band count, the bands - 1 thresholds in dB and the slope (its magnitude is used).
    /// Set-up; never allocates for up to eight bands.
    void Setup(int32_t bands, const double* thresholds, double slope);

    /// Band b's gain in dB at level x.
    double GainDb(int32_t band, double level) const noexcept;

    /// Multiplies n samples by band b's level-dependent gain, levels[i] being the level of sample i
    /// in dB. Equal first two levels take one gain from the first level for the whole block.
    /// Audio thread; never allocates, never waits.
    void ApplyBand(int32_t band, const float* input, float* output, int32_t frames, const float* levels) const noexcept;

    int32_t BandCount() const noexcept { return m_split.BandCount(); }
    double Slope() const noexcept { return m_split.Slope(); }
    double Raised(int32_t point) const noexcept { return m_split.Upper(point); }
    double Lowered(int32_t point) const noexcept { return m_split.Lower(point); }

private:
    YLevelSplit m_split;
};
