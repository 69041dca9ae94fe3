#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// A fourth-root real number shown by its format, showing its end text at max.
class YValueDoubleFourthRootMaxText : public YValueEndText<YValueKind<YValueDouble, YCurveFourthRoot, YTextByFormat, YPopupNone>, true>
{
public:
    using YValueEndText<YValueKind<YValueDouble, YCurveFourthRoot, YTextByFormat, YPopupNone>, true>::YValueEndText;
};
