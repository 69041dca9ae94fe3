#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// As a fourth-root millisecond time, showing its end text (for example "Off") at min.
class YValueTimeMsFourthRootMinText : public YValueEndText<YValueKind<YValueDouble, YCurveFourthRoot, YTextTimeMs, YPopupSync>, false>
{
public:
    using YValueEndText<YValueKind<YValueDouble, YCurveFourthRoot, YTextTimeMs, YPopupSync>, false>::YValueEndText;
};
