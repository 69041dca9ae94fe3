#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// A real number shown by its format, spread over the knob by a fourth-root curve.
class YValueDoubleFourthRoot : public YValueKind<YValueDouble, YCurveFourthRoot, YTextByFormat, YPopupNone>
{
public:
    using YValueKind<YValueDouble, YCurveFourthRoot, YTextByFormat, YPopupNone>::YValueKind;
};
