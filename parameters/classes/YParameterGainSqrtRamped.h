#pragma once

#include "parameters/classes/YParameterGainSqrt.h"

/// A square-root gain parameter that processing applies as a gain ramp of g x g per block, and
/// that a gain factor k scales to sqrt(k) x |g|.
class YParameterGainSqrtRamped : public YParameterGainSqrt
{
public:
    using YParameterGainSqrt::YParameterGainSqrt;

    /// g := sqrt(k) x |g|, held to the range (upper end first), into the applied value and the value;
    /// true.
    bool ApplyFactor(double factor) override;
    /// Audio thread; never allocates, never waits.
    bool GetGainRamp(int32_t frames, double& start, double& increment, double scale) override;
};
