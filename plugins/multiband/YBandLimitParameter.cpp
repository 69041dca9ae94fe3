#include "plugins/multiband/YBandLimitParameter.h"

#include <cmath>

YBandLimitParameter::YBandLimitParameter() : YParameterDouble(m_limitValue), m_limitValue(*this) {}

YBandLimitParameter::~YBandLimitParameter() = default;

YString YBandLimitParameter::GetDisplayText() const
{
    if (const YValueDouble* display = GetDisplayOverride())
        return display->FormatNormalized(Position(m_limitValue.Get()));
    return m_limitValue.GetDisplayText();
}

YString YBandLimitParameter::FormatNormalized(double normalized) const
{
    return m_limitValue.FormatNormalized(normalized);
}

double YBandLimitParameter::ParseNormalized(const YString& text) const
{
    return m_limitValue.ParseNormalized(text);
}

double YBandLimitParameter::Position(double value) noexcept
{
    return (value - std::log10(20.0)) / 3.0;
}
