#pragma once

#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/values/YValueTimeMsSqrtMinText.h"

/// A real-valued time parameter in milliseconds with the square-root curve, whose host text at min is its end
/// text (one is built with "Peak").
class YParameterTimeMsSqrtMinText : public YParameterDoubleKind<YValueTimeMsSqrtMinText>
{
public:
    /// The value bound as source is over min..max, showing endText at min.
    YParameterTimeMsSqrtMinText(const YValueReference<double>& source, double min, double max, const YString& endText)
        : YParameterDoubleKind(source, min, max)
    {
        m_kindValue.SetEndText(endText);
    }
};
