#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// A time in seconds shown in milliseconds, spread over the knob by a square-root curve.
class YValueTimeMsSqrt : public YValueKind<YValueDouble, YCurveSqrt, YTextTimeMs, YPopupSync>
{
public:
    using YValueKind<YValueDouble, YCurveSqrt, YTextTimeMs, YPopupSync>::YValueKind;
};
