#pragma once

#include "parameters/classes/detail/YFrequencyParameter.h"
#include "parameters/values/YValueFrequencyMaxText.h"

/// A logarithmic frequency parameter whose host text at max is its end text (the modules set "Off").
class YParameterFrequencyMaxText : public YFrequencyParameter<YValueFrequencyMaxText, false>
{
public:
    using YFrequencyParameter::YFrequencyParameter;
};
