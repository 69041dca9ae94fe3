#pragma once

#include "foundation/containers/YSmallArray.h"

#include <cstdint>

/// Soft band boundaries on a level axis: for each crossover level c and slope B the band above is
/// fully open from c + 6/B dB and the band below up to c - 6/B dB.
class YLevelSplit
{
public:
    /// Stores the band count and |slope| and makes the bandCount - 1 thresholds from the levels
    /// (bandCount entries kept, the unused last one 0). A slope of 0 (within 1e-10) puts both
    /// thresholds on the level, since 6/B has no finite value there. Set-up; may allocate.
    void Set(int32_t bandCount, const double* levels, double slope);

    int32_t BandCount() const noexcept { return m_bandCount; }
    /// Upper threshold of crossover l (where the band above reaches 0 dB).
    double Upper(int32_t l) const noexcept { return m_upper[l]; }
    /// Lower threshold of crossover l (where the band below reaches 0 dB).
    double Lower(int32_t l) const noexcept { return m_lower[l]; }
    /// The slope's magnitude, in dB of gain per dB of level.
    double Slope() const noexcept { return m_slope; }

private:
    int32_t m_bandCount = 0;
    YSmallArray<double, 8> m_upper;
    YSmallArray<double, 8> m_lower;
    double m_slope = 0.0;
};
