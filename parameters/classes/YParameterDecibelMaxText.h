#pragma once

#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/values/YValueDoubleFourthRootMaxText.h"

/// A real-valued parameter in decibels with the fourth-root curve, whose host text at max is its
/// end text, and otherwise the value's number by its format.
class YParameterDecibelMaxText : public YParameterDoubleKind<YValueDoubleFourthRootMaxText>
{
public:
    /// The value bound as source is over min..max, with the decibel format and endText at max.
    YParameterDecibelMaxText(const YValueReference<double>& source, double min, double max, const YString& endText)
        : YParameterDoubleKind(source, min, max)
    {
        m_kindValue.SetFormat(YString::FromLiteral(YValueDouble::kDecibelFormat));
        m_kindValue.SetEndText(endText);
    }
};
