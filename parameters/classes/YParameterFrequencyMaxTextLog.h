#pragma once

#include "parameters/classes/detail/YFrequencyParameter.h"
#include "parameters/values/YValueFrequencyMaxText.h"

/// A logarithmic frequency parameter whose host text at max is its end text (the modules set "Off"). The settings hold the frequency in decades (log10 Hz).
class YParameterFrequencyMaxTextLog : public YFrequencyParameter<YValueFrequencyMaxText, true>
{
public:
    using YFrequencyParameter::YFrequencyParameter;
};
