#pragma once

#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/values/YValueGainSqrt.h"

/// A real-valued parameter holding the square root of an amplitude factor, shown and typed by
/// the host in decibels of the factor.
class YParameterGainSqrt : public YParameterDoubleKind<YValueGainSqrt>
{
public:
    using YParameterDoubleKind::YParameterDoubleKind;
};
