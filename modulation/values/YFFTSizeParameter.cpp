#include "modulation/values/YFFTSizeParameter.h"

#include <algorithm>
#include <cmath>

namespace
{

YString PowerText(int32_t exponent)
{
    YString text;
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
    const double size = text.ToDouble();
    if (!std::isfinite(size))
        return 0;
    if (size > 1.0)
        return static_cast<int32_t>(std::floor(std::log2(size)));
    return static_cast<int32_t>(size);
}

double YFFTSizeParameter::ParseNormalized(const YString& text) const
{
    return m_value->ToNormalized(ExponentOf(text));
}
