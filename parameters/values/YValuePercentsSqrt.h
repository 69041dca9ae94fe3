#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// A fraction shown as a percentage, spread over the knob by a square-root curve (negative fractions
/// count as 0); its fine step is 1/4000 of the knob's travel.
class YValuePercentsSqrt : public YValueKind<YValueDouble, YCurveSqrtNonNegative, YTextPercent, YPopupNone>
{
public:
    using YValueKind<YValueDouble, YCurveSqrtNonNegative, YTextPercent, YPopupNone>::YValueKind;
};
