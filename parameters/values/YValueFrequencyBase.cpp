#include "parameters/values/YValueFrequencyBase.h"

YValueFrequencyBase::YValueFrequencyBase() = default;

YValueFrequencyBase::YValueFrequencyBase(const YValueReference<double>& source, double min, double max)
    : YValueDouble(source, min, max)
{
    const double span = m_max - m_min;
    m_inc = 1.0;
    m_maxInc = 100.0;
    // An empty range would give a zero increment; it keeps the range rule's increments then.
    if (span * 0.01 < 1.0 && span > 0.0)
    {
        m_inc = span * 0.01;
        m_maxInc = span * 0.1;
    }
}

bool YValueFrequencyBase::StepFine(int32_t n)
{
    return StepNormalizedFine(n);
}
