/*
 * Switches the width's text and parsing between the base class's Q form and a percentage, asking
 * the bound band's type on each call.
 */
#include "dsp/dynamiceq/YLevelBandWidthParameter.h"

#include "dsp/eq/YLevelBand.h"
#include "foundation/format/YValueTexts.h"

#include <algorithm>

bool YLevelBandWidthParameter::ShowsPercent(const YLevelBand* band) noexcept
{
    // With no band bound, kBandPeak supplies the shape, so a null pointer is never read.
    const int32_t shape = YLevelBand::ShapeOf(band != nullptr ? band->m_type : kBandPeak);
    return shape >= 2 && shape <= 5;
}

YString YLevelBandWidthParameter::FormatNormalized(double normalized) const
{
    if (!ShowsPercent(m_band))
        return EqBandWidthParameter::FormatNormalized(normalized);
    return FormatPercent(Value().FromNormalized(normalized));
}

double YLevelBandWidthParameter::ParseNormalized(const YString& text) const
{
    if (!ShowsPercent(m_band))
        return EqBandWidthParameter::ParseNormalized(text);
    // Typing 50 gives 0.5, 150 is capped at 1 and -5 becomes 0.
    const double width = text.ToDouble() * 0.01;
    // Written so that a NaN ends at 0.
    return Value().ToNormalized(!(width >= 0.0) ? 0.0 : std::min(width, 1.0));
}

YString YLevelBandWidthParameter::GetDisplayText() const
{
    return FormatNormalized(Value().ToNormalized(Value().Get()));
}
