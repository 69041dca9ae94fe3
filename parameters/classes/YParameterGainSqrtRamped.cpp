/*
 * Scales and ramps a gain that is kept as its square root.
 */
#include "parameters/classes/YParameterGainSqrtRamped.h"

#include "parameters/classes/detail/YGainRamp.h"

#include <cmath>

bool YParameterGainSqrtRamped::ApplyFactor(double factor)
{
    // The root of the factor applies: k = 4 doubles g.
    SetBoth(std::sqrt(factor) * std::fabs(m_value->Get()));
    return true;
}

bool YParameterGainSqrtRamped::GetGainRamp(int32_t frames, double& start, double& increment, double scale)
{
    return ComputeGainRamp(frames, start, increment, scale, [](double g) { return g * g; });
}
