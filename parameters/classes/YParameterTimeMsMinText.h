#pragma once

#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/values/YValueTimeMsMinText.h"

/// A real-valued time parameter in milliseconds on a linear knob whose host text at min is its end
/// text ("Off", "Peak").
class YParameterTimeMsMinText : public YParameterDoubleKind<YValueTimeMsMinText>
{
public:
    /// The value bound as source is over min..max, showing endText at min.
    YParameterTimeMsMinText(const YValueReference<double>& source, double min, double max, const YString& endText)
        : YParameterDoubleKind(source, min, max)
    {
        m_kindValue.SetEndText(endText);
    }
};
