#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// A time in seconds shown in milliseconds, spread over the knob by a fourth-root curve (the middle
/// of the knob is 1/16 of the range above min).
class YValueTimeMsFourthRoot : public YValueKind<YValueDouble, YCurveFourthRoot, YTextTimeMs, YPopupSync>
{
public:
    using YValueKind<YValueDouble, YCurveFourthRoot, YTextTimeMs, YPopupSync>::YValueKind;
};
