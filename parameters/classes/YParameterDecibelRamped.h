#pragma once

#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/detail/YDecibelRamp.h"

/// A real-valued parameter in decibels that processing applies as a gain ramp of 10^(v/20) per
/// block (effect modules, modulator sections); a gain factor k adds 20 log10 k.
class YParameterDecibelRamped : public YDecibelRamp<YParameterDouble>
{
public:
    using YDecibelRamp::YDecibelRamp;
};
