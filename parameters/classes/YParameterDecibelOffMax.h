#pragma once

#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/values/YValueDecibelOffMax.h"

/// A real-valued parameter in decibels on a linear knob whose host text at max is its end text
/// ("Off"), and otherwise the decibel number.
class YParameterDecibelOffMax : public YParameterDoubleKind<YValueDecibelOffMax>
{
public:
    /// The value bound as source is over min..max, with the decibel format and endText at max.
    YParameterDecibelOffMax(const YValueReference<double>& source, double min, double max, const YString& endText)
        : YParameterDoubleKind(source, min, max)
    {
        m_kindValue.SetFormat(YString::FromLiteral(YValueDouble::kDecibelFormat));
        m_kindValue.SetEndText(endText);
    }
};
