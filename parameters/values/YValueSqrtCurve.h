#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// A real value shown by its display format, spread over the knob by a square-root curve: the
/// control's position is the square root of the fraction of the range (negative fractions count
/// as 0), so that the low end of a wide range gets the most travel.
class YValueSqrtCurve : public YValueKind<YValueDouble, YCurveSqrtNonNegative, YTextByFormat, YPopupNone>
{
public:
    using YValueKind::YValueKind;
};
