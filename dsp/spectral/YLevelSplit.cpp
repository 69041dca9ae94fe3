/*
 * Places two thresholds around each crossover level, 6/|slope| dB to either side.
 */
#include "dsp/spectral/YLevelSplit.h"

#include <cmath>

void YLevelSplit::Set(int32_t bandCount, const double* levels, double slope)
{
    m_bandCount = bandCount < 0 ? 0 : bandCount;
    m_slope = std::fabs(slope);
    // Emptying first leaves no old threshold in the unused last entry.
    m_upper.SetCount(0);
    m_lower.SetCount(0);
    m_upper.SetCount(m_bandCount);
    m_lower.SetCount(m_bandCount);
    const double half = m_slope < 1e-10 ? 0.0 : 6.0 / m_slope;
    for (int32_t l = 0; l + 1 < m_bandCount; ++l)
    {
        m_upper[l] = levels[l] + half;
        m_lower[l] = levels[l] - half;
    }
}
