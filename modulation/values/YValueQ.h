#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// A filter's bandwidth Q, spread over the knob by the fourth-root curve of the time values and
/// shown with four decimals ("{0.4}"). Its default is the source's number, held into a..b.
class YValueQ : public YValueKind<YValueDouble, YCurveFourthRoot, YTextByFormat, YPopupNone>
{
public:
    YValueQ(const YValueReference<double>& source, double min, double max)
        : YValueKind(source, min, max, YString::FromLiteral("{0.4}"))
    {
    }
};
