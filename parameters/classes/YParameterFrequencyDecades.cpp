/*
 * Turns host positions into frequency text and back through the base-10 logarithm the value holds,
 * so 3 reads as 1000 Hz.
 */
#include "parameters/classes/YParameterFrequencyDecades.h"

#include "foundation/format/YValueTexts.h"
#include "parameters/values/detail/YValueMath.h"

#include <cmath>

YString YParameterFrequencyDecades::FormatNormalized(double normalized) const
{
    const double x = YValueMath::SafeNormalized(normalized, [this] { return m_value->GetNormalized(); });
    return FrequencyToText(std::pow(10.0, m_value->FromNormalized(x)));
}

double YParameterFrequencyDecades::ParseNormalized(const YString& text) const
{
    const double f = TextToFrequency(text);
    // Written negated so that NaN is rejected too.
    if (!(f > 0.0))
        return 0.0;
    return m_value->ToNormalized(std::log10(f));
}
