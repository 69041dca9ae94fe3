#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// A decibel value on a linear knob that shows its end text at max (a range of 96 dB is "Off").
class YValueDecibelOffMax : public YValueEndText<YValueKind<YValueDouble, YCurveIdentity, YTextByFormat, YPopupNone>, true>
{
public:
    using YValueEndText<YValueKind<YValueDouble, YCurveIdentity, YTextByFormat, YPopupNone>, true>::YValueEndText;
};
