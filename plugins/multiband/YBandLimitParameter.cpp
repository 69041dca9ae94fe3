#include "plugins/multiband/YBandLimitParameter.h"

#include "foundation/core/YScopedLock.h"

#include <cmath>

YBandLimitParameter::YBandLimitParameter() : YParameterDouble(m_limitValue), m_limitValue(*this) {}

YBandLimitParameter::~YBandLimitParameter() = default;

void YBandLimitParameter::SetDisplayOverride(YValueDouble* display)
{
    YScopedLock guard(m_lock);
    m_displayOverride = display;
}

YString YBandLimitParameter::GetDisplayText() const
{
    YScopedLock guard(m_lock);
    if (m_displayOverride != nullptr)
        return m_displayOverride->FormatNormalized(Position(m_limitValue.Get()));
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
