#pragma once

#include "parameters/classes/YParameterDecibelMaxText.h"
#include "parameters/classes/detail/YDecibelRamp.h"

/// A `YParameterDecibelMaxText` that processing applies as a gain ramp of 10^(v/20) per block; a
/// gain factor k adds 20 log10 k.
class YParameterDecibelMaxTextRamped : public YDecibelRamp<YParameterDecibelMaxText>
{
public:
    using YDecibelRamp::YDecibelRamp;
};
