/*
 * Converts between a stored exponent and the size shown as text: formatting raises 2 to the
 * exponent, and parsing goes through ExponentOf before the value normalises the result.
 */
#include "modulation/values/YFFTSizeParameter.h"

#include "foundation/format/YValueTexts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

YString PowerText(int32_t exponent)
{
    YString text;
    // The clamp keeps the shift defined and the result positive in 64 bits.
    text.FromInteger(static_cast<int64_t>(1) << std::clamp(exponent, 0, 62), 10, 0, u' ');
    return text;
}

} // namespace

YString YFFTSizeParameter::GetDisplayText() const
{
    return PowerText(m_value->Get());
}

YString YFFTSizeParameter::FormatNormalized(double normalized) const
{
    return PowerText(m_value->FromNormalized(normalized));
}

int32_t YFFTSizeParameter::ExponentOf(const YString& text)
{
    // "nan" reads as a word does; an infinity is the end it points to.
    const double size = LeadingNumber(text);
    if (std::isinf(size))
        return size > 0.0 ? std::numeric_limits<int32_t>::max() : 0;
    // 1.5 gives exponent 0, whereas 1 itself falls through and is taken as exponent 1.
    if (size > 1.0)
        return static_cast<int32_t>(std::floor(std::log2(size)));
    return static_cast<int32_t>(size);
}

double YFFTSizeParameter::ParseNormalized(const YString& text) const
{
    return m_value->ToNormalized(ExponentOf(text));
}
