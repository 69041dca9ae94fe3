#pragma once

#include "parameters/values/YValueFrequency.h"

/// A logarithmic frequency that shows its end text (for example "Off") at min.
class YValueFrequencyMinText : public YValueEndText<YValueFrequency, false>
{
public:
    using YValueEndText::YValueEndText;
};
