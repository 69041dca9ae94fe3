/*
 * Stores an exponent and turns it into a power of two only in text. A position is rounded to a
 * whole exponent first: 0.5 over 4..12 gives 8, shown as 256.
 */
#include "parameters/values/YValuePowerOfTwo.h"

#include <algorithm>
#include <cmath>

YString YValuePowerOfTwo::FormatNormalized(double normalized) const
{
    const double position = YValueMath::SafeNormalized(normalized, [] { return 0.0; });
    const double e = std::nearbyint(m_min + (static_cast<double>(m_max) - m_min) * position);
    return FormatNumber(YValueMath::SaturateToInteger<int32_t>(e, m_default));
}

int32_t YValuePowerOfTwo::ExponentOf(int64_t number) noexcept
{
    int32_t e = 0;
    // Zero and negative numbers skip the loop and give 0.
    while (number >= 2)
    {
        number /= 2;
        ++e;
    }
    return e;
}

YString YValuePowerOfTwo::FormatNumber(int32_t exponent) const
{
    // A 64-bit shift by a negative count is undefined, and 2 to the 63 does not fit int64.
    const int64_t power = int64_t{1} << std::clamp(exponent, 0, 62);
    return YValueTextRules::FormatInteger(m_format, power);
}

bool YValuePowerOfTwo::ParseNumber(const YString& text, int32_t& exponent) const
{
    exponent = ExponentOf(YValueTextRules::ReadDecimalInteger(text));
    return true;
}
