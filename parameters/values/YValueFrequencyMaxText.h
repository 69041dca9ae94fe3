#pragma once

#include "parameters/values/YValueFrequency.h"

/// A logarithmic frequency that shows its end text (for example "Off") at max.
class YValueFrequencyMaxText : public YValueEndText<YValueFrequency, true>
{
public:
    using YValueEndText::YValueEndText;
};
