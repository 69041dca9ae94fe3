/*
 * Converts the compressor ratio to and from text, with both formatting overrides sharing
 * FormatRatio so that they show the same text for the same position.
 */
#include "modules/compressor/YCompressorRatioValue.h"

YString YCompressorRatioValue::FormatRatio(double normalized) const
{
    return YValueRatio::RatioText(NumberAt(normalized), kInfinite);
}

YString YCompressorRatioValue::FormatDisplayText() const
{
    return FormatRatio(GetNormalized());
}

bool YCompressorRatioValue::ReadDisplayText(const YString& text, double& number) const
{
    return YValueRatio::ReadRatioText(text, kInfinite, number);
}

YString YCompressorRatioValue::FormatNormalized(double normalized) const
{
    return FormatRatio(normalized);
}

// The text yields a ratio first, and only after Safe is it mapped to a knob position.
double YCompressorRatioValue::ParseNormalized(const YString& text) const
{
    return ToNormalized(Safe(YValueRatio::HostRatio(text)));
}
