#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// A ratio number r: from 1 up a compression ratio r : 1 ("4.00 : 1"), below 1 the expansion ratio
/// 1 : (2 - r) ("1 : 1.50" for 0.5), and 20 an infinite ratio ("Infinity"). Spread over the knob by
/// a square-root curve (negative fractions count as 0); its fine step is 1/4000 of the travel.
/// Typed "1 : x" gives 2 - x; any other text is read as a plain number ("4.00 : 1" gives 4).
class YValueRatio : public YValueKind<YValueDouble, YCurveSqrtNonNegative, YTextByFormat, YPopupNone>
{
public:
    using YValueKind::YValueKind;

    /// The ratio number that stands for an infinite ratio.
    static constexpr double kInfinity = 20.0;

    YString FormatDisplayText() const override;
    bool ParseDisplayText(const YString& text) override;
    YString FormatNormalized(double normalized) const override;
    double ParseNormalized(const YString& text) const override;
};
