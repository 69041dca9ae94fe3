#pragma once

#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/values/YValueDouble.h"
#include "parameters/values/YValueRatio.h"
#include "parameters/values/detail/YValueKind.h"

/// The ratio of a transfer-curve processor over 1..100 on a fourth-root knob (the ratio 4 sits at
/// 0.4172): "Infinity" at 100, "{0.2} : 1" from 1 up, "1 : {0.2}" of 2 - r below. Typed, the
/// texts it shows read back and so does a number alone (`YValueRatio::ReadRatioText`); a host's
/// text that is none of them is read as a plain number.
class YCompressorRatioValue : public YValueKind<YValueDouble, YCurveFourthRoot, YTextByFormat, YPopupNone>
{
public:
    using YValueKind::YValueKind;

    /// The ratio that stands for an infinite one.
    static constexpr double kInfinite = 100.0;

    /// The text of the ratio at a normalised position.
    YString FormatRatio(double normalized) const;

    YString FormatDisplayText() const override;
    bool ReadDisplayText(const YString& text, double& number) const override;
    YString FormatNormalized(double normalized) const override;
    double ParseNormalized(const YString& text) const override;
};

/// The ratio parameter of a processor, on `YCompressorRatioValue`.
class YCompressorRatioParameter : public YParameterDoubleKind<YCompressorRatioValue>
{
public:
    using YParameterDoubleKind::YParameterDoubleKind;
};
