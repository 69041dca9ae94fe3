/*
 * Converts an integer value to and from text that may count from one. The stored number, range and
 * default stay zero-based; only the text conversions add or take off the one, and with the option
 * off each of them goes straight to the integer base.
 */
#include "parameters/values/YValueInt.h"

#include "parameters/values/detail/YValueMath.h"
#include "parameters/values/detail/YValueTextRules.h"

#include <cmath>

YValueInt::YValueInt(const YValueReference<int32_t>& source, int32_t min, int32_t max)
    : YIntegerValue<int32_t>(source, min, max)
{
}

YValueInt::YValueInt(YXMLNode& description)
{
    m_flags = 1;
    LoadDescription(description);
}

YString YValueInt::FormatNormalized(double normalized) const
{
    if (!m_oneBased)
        return YIntegerValue<int32_t>::FormatNormalized(normalized);
    if (std::isnan(normalized))
        return FormatNumber(m_default);
    // Halves round to even in the default rounding mode: over 0..5, position 0.5 is 2.5, which
    // gives 2 and shows 3.
    const double number = std::rint(static_cast<double>(m_min) + (static_cast<double>(m_max) - m_min) * normalized);
    return FormatNumber(YValueMath::SaturateToInteger<int32_t>(number, m_default));
}

YString YValueInt::FormatNumber(int32_t number) const
{
    if (!m_oneBased)
        return YIntegerValue<int32_t>::FormatNumber(number);
    // Adding in 64 bits lets the largest int32 saturate instead of overflowing.
    return YIntegerValue<int32_t>::FormatNumber(YValueMath::SaturateInteger<int32_t>(int64_t{number} + 1));
}

bool YValueInt::ParseNumber(const YString& text, int32_t& number) const
{
    if (!m_oneBased)
        return YIntegerValue<int32_t>::ParseNumber(text, number);
    // Only the leading number counts ("3 Compressor" is the third entry); no format is matched.
    number = YValueMath::SaturateInteger<int32_t>(int64_t{YValueTextRules::ReadDecimalInteger(text)} - 1);
    // No text is refused in this mode; ParseDisplayText clamps the number afterwards.
    return true;
}
