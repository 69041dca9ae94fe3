#pragma once

#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/values/YValueTimeMsFourthRootMinText.h"

/// A real-valued time parameter in milliseconds with the fourth-root curve, whose host text at min is its end
/// text (one is built with "Peak").
class YParameterTimeMsFourthRootMinText : public YParameterDoubleKind<YValueTimeMsFourthRootMinText>
{
public:
    /// The value bound as source is over min..max, showing endText at min.
    YParameterTimeMsFourthRootMinText(const YValueReference<double>& source, double min, double max, const YString& endText)
        : YParameterDoubleKind(source, min, max)
    {
        m_kindValue.SetEndText(endText);
    }
};
