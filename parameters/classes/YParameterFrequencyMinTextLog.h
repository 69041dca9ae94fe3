#pragma once

#include "parameters/classes/detail/YFrequencyParameter.h"
#include "parameters/values/YValueFrequencyMinText.h"

/// A logarithmic frequency parameter whose host text at min is its end text (the modules set "Off"). The settings hold the frequency in decades (log10 Hz).
class YParameterFrequencyMinTextLog : public YFrequencyParameter<YValueFrequencyMinText, true>
{
public:
    using YFrequencyParameter::YFrequencyParameter;
};
