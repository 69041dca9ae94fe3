#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// As a square-root millisecond time, showing its end text (for example "Off") at min.
class YValueTimeMsSqrtMinText : public YValueEndText<YValueKind<YValueDouble, YCurveSqrt, YTextTimeMs, YPopupSync>, false>
{
public:
    using YValueEndText<YValueKind<YValueDouble, YCurveSqrt, YTextTimeMs, YPopupSync>, false>::YValueEndText;
};
