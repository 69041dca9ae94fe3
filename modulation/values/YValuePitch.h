#pragma once

#include "parameters/values/YValueDouble.h"
#include "parameters/values/detail/YValueKind.h"

/// A pitch shift with a signed two-decimal format ("{0;+.02}") and its origin at the middle; a
/// shift within 1e-10 of 0 reads "0".
class YValuePitch : public YValueKind<YValueDouble, YCurveIdentity, YTextByFormat, YPopupNone>
{
public:
    YValuePitch(const YValueReference<double>& source, double min, double max)
        : YValueKind(source, min, max, YString::FromLiteral("{0;+.02}"))
    {
        SetOrigin(0.5);
    }

    YString FormatDisplayText() const override
    {
        return std::fabs(Get()) < 1e-10 ? YString::FromLiteral("0") : YValueKind::FormatDisplayText();
    }
    YString FormatNormalized(double normalized) const override
    {
        return std::fabs(NumberAt(normalized)) < 1e-10 ? YString::FromLiteral("0")
                                                        : YValueKind::FormatNormalized(normalized);
    }
};
