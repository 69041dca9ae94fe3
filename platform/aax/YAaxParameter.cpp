/*
 * Converts parameter values between the normalised 0..1 form and real units, and into display
 * text. A parameter stores its value and default normalised; ValueString passes a value through
 * the taper first, so the display delegate receives real values.
 */
#include "platform/aax/YAaxParameter.h"

#include <cmath>

namespace YAax
{

bool BinaryDisplay::ValueToString(double value, std::string& text) const
{
    text = value >= 0.5 ? m_on : m_off;
    return true;
}

bool BinaryDisplay::ValueToStringWithMaxChars(double value, int32_t maxChars, std::string& text) const
{
    ValueToString(value, text);
    if (maxChars >= 0 && text.size() > static_cast<std::size_t>(maxChars))
        text.resize(static_cast<std::size_t>(maxChars));
    return true;
}

bool BinaryDisplay::StringToValue(const std::string& text, double& value) const
{
    if (text == m_on)
        value = 1.0;
    else if (text == m_off)
        value = 0.0;
    else
        return false;
    return true;
}

double Taper::ToReal(double normalized) const noexcept
{
    if (binary)
        return normalized >= 0.5 ? 1.0 : 0.0;
    return minimum + normalized * (maximum - minimum);
}

double Taper::ToNormalized(double real) const noexcept
{
    if (binary)
        return real >= 0.5 ? 1.0 : 0.0;
    // A range of zero width would divide by zero below.
    if (maximum == minimum)
        return 0.0;
    // With a range of -20 to 20, a real 10 gives 30 / 40 = 0.75, while 30 gives 1.25 and is cut to
    // 1.
    const double n = (real - minimum) / (maximum - minimum);
    return n < 0.0 ? 0.0 : (n > 1.0 ? 1.0 : n);
}

AAX_CParameter::AAX_CParameter(std::string id, std::string name, double defaultValue, ParameterValueType type,
                               Taper taper, std::unique_ptr<IDisplayDelegate> display, bool automatable)
    : m_id(std::move(id)), m_name(std::move(name)), m_valueType(type), m_taper(taper), m_display(std::move(display)),
      m_automatable(automatable)
{
    m_default = m_taper.ToNormalized(defaultValue);
    m_value = m_default;
}

void AAX_CParameter::SetNormalizedValue(double value) noexcept
{
    // NaN fails both comparisons below and would be stored unchanged, so the previous value is
    // kept.
    if (std::isnan(value))
        return;
    m_value = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

bool AAX_CParameter::ValueString(double normalized, int32_t maxChars, std::string& text) const
{
    // Emptied first, so a parameter without a display leaves no stale text behind.
    text.clear();
    if (!m_display)
        return false;
    const double real = m_taper.ToReal(normalized);
    return maxChars < 0 ? m_display->ValueToString(real, text) : m_display->ValueToStringWithMaxChars(real, maxChars, text);
}

} // namespace YAax
