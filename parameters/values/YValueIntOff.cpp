/*
 * Puts the off text ahead of the integer's own texts: the current number is compared with the
 * minimum, a position with a tiny threshold, and whatever passes neither test goes to the integer
 * base.
 */
#include "parameters/values/YValueIntOff.h"

namespace
{
/// Positions up to this read as off.
constexpr double kOffPosition = 1e-10;
} // namespace

YValueIntOff::YValueIntOff() : m_offText(YString::FromLiteral("Off")) {}

YValueIntOff::YValueIntOff(const YValueReference<int32_t>& source, int32_t min, int32_t max)
    : YValueInt(source, min, max), m_offText(YString::FromLiteral("Off"))
{
}

YString YValueIntOff::GetDisplayText() const
{
    return FormatDisplayText();
}

YString YValueIntOff::FormatDisplayText() const
{
    if (Get() <= GetMin())
        return m_offText;
    return YValueInt::FormatDisplayText();
}

YString YValueIntOff::FormatNormalized(double normalized) const
{
    // A not-a-number position fails this comparison, so the base formats it.
    if (normalized <= kOffPosition)
        return m_offText;
    return YValueInt::FormatNormalized(normalized);
}
