#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// A ratio number r: from 1 up a compression ratio r : 1 ("4.00 : 1"), below 1 the expansion ratio
/// 1 : (2 - r) ("1 : 1.50" for 0.5), and 20 an infinite ratio ("Infinity"). Spread over the knob by
/// a square-root curve (negative fractions count as 0); its fine step is 1/4000 of the travel.
/// Typed, the texts it shows read back ("1 : x" gives 2 - x) and so does a number alone; a host's
/// text that is none of them is read as a plain number ("4.00 : 1" gives 4).
class YValueRatio : public YValueKind<YValueDouble, YCurveSqrtNonNegative, YTextByFormat, YPopupNone>
{
public:
    using YValueKind::YValueKind;

    /// The ratio number that stands for an infinite ratio.
    static constexpr double kInfinity = 20.0;
    /// The ratio number of a typed ratio text: "r : 1" (or "r:1") and a number alone give r,
    /// "1 : x" gives 2 - x, "Infinity" (any case) gives infinity; false for any other text.
    static bool ReadRatioText(const YString& text, double infinity, double& ratio);
    /// The text of the ratio number r: "Infinity" at infinity, "{0.2} : 1" from 1 up, else
    /// "1 : {0.2}" of 2 - r.
    static YString RatioText(double r, double infinity);
    /// The ratio number a host's text gives: "1 : x" gives 2 - x, any other text its leading
    /// number ("nan" read as a word is).
    static double HostRatio(const YString& text);

    YString FormatDisplayText() const override;
    bool ReadDisplayText(const YString& text, double& number) const override;
    YString FormatNormalized(double normalized) const override;
    double ParseNormalized(const YString& text) const override;
};
