/*
 * Supplies the cut-off's text for a normalized position and for the stored value, leaving anything
 * above the low end to the base class.
 */
#include "dsp/dynamiceq/YHighPassFrequencyParameter.h"

#include "dsp/eq/YEqGraph.h"

YHighPassFrequencyParameter::YHighPassFrequencyParameter()
    : YEqBandParameter<YParameterFrequencyDecades>(YValueReference<double>(YEqGraph::kMinX), YEqGraph::kMinX,
                                                   YEqGraph::kMaxX)
{
}

YString YHighPassFrequencyParameter::FormatNormalized(double normalized) const
{
    // The margin absorbs rounding, so a position a hair above 0 still reads Off.
    if (normalized <= 1e-10)
        return YString::FromLiteral("Off");
    return YParameterFrequencyDecades::FormatNormalized(normalized);
}

YString YHighPassFrequencyParameter::GetDisplayText() const
{
    if (Value().Get() <= Value().GetMin() + 1e-10)
        return YString::FromLiteral("Off");
    return YParameterFrequencyDecades::FormatNormalized(Value().ToNormalized(Value().Get()));
}
