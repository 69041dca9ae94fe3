/*
 * Shows "Off" instead of a frequency at the top of the range, both for a given position and for
 * the current value.
 */
#include "dsp/dynamiceq/YLowPassFrequencyParameter.h"

#include "dsp/eq/YEqGraph.h"

YLowPassFrequencyParameter::YLowPassFrequencyParameter()
    : YEqBandParameter<YParameterFrequencyDecades>(YValueReference<double>(YEqGraph::kMaxX), YEqGraph::kMinX,
                                                   YEqGraph::kMaxX)
{
}

YString YLowPassFrequencyParameter::FormatNormalized(double normalized) const
{
    // The margin absorbs rounding: 0.99999999995 still reads "Off".
    if (normalized + 1e-10 >= 1.0)
        return YString::FromLiteral("Off");
    return YParameterFrequencyDecades::FormatNormalized(normalized);
}

YString YLowPassFrequencyParameter::GetDisplayText() const
{
    // Here the margin is in the value's own units, not normalised.
    if (Value().GetMax() <= Value().Get() + 1e-10)
        return YString::FromLiteral("Off");
    return YParameterFrequencyDecades::FormatNormalized(Value().ToNormalized(Value().Get()));
}
