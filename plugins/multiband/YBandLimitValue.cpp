#include "plugins/multiband/YBandLimitValue.h"

#include "foundation/format/YValueTexts.h"
#include "plugins/multiband/YBandLimitParameter.h"

#include <cmath>

YBandLimitValue::YBandLimitValue(YBandLimitParameter& owner)
    : YValueDouble(YValueReference<double>(std::log10(440.0)), std::log10(20.0), std::log10(20000.0)), m_owner(owner)
{
    SetDefault(std::log10(440.0));
}

YString YBandLimitValue::GetDisplayText() const
{
    return FormatNormalized(YBandLimitParameter::Position(Get()));
}

YString YBandLimitValue::FormatNormalized(double normalized) const
{
    if (YValueDouble* display = m_owner.GetDisplayOverride())
        return display->FormatNormalized(normalized);
    return FrequencyToText(std::pow(10.0, FromNormalized(normalized)));
}

double YBandLimitValue::ParseNormalized(const YString& text) const
{
    if (YValueDouble* display = m_owner.GetDisplayOverride())
        return display->ParseNormalized(text);
    const double hz = TextToFrequency(text);
    return hz > 0.0 ? ToNormalized(std::log10(hz)) : 0.0;
}
