#pragma once

#include "parameters/classes/YParameterDouble.h"

/// A real-valued parameter whose value holds the base-10 logarithm of a frequency (decades), so
/// that a linear knob spreads the frequency logarithmically; the host sees the frequency in Hz or
/// kHz and may type it in either.
class YParameterFrequencyDecades : public YParameterDouble
{
public:
    using YParameterDouble::YParameterDouble;

    /// `FrequencyToText`(10^`FromNormalized`(x)).
    YString FormatNormalized(double normalized) const override;
    /// `ToNormalized`(log10 f) of the typed frequency f; 0 when f is not positive.
    double ParseNormalized(const YString& text) const override;
};
