#pragma once

#include "parameters/classes/detail/YFrequencyParameter.h"
#include "parameters/values/YValueFrequencyMinText.h"

/// A logarithmic frequency parameter whose host text at min is its end text (the modules set "Off").
class YParameterFrequencyMinText : public YFrequencyParameter<YValueFrequencyMinText, false>
{
public:
    using YFrequencyParameter::YFrequencyParameter;
};
