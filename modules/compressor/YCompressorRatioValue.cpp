#include "modules/compressor/YCompressorRatioValue.h"

#include "foundation/format/YFormatter.h"
#include "foundation/format/YValueTexts.h"
#include "parameters/values/detail/YValueTextRules.h"

#include <cmath>

YString YCompressorRatioValue::FormatRatio(double normalized) const
{
    const double r = NumberAt(normalized);
    if (std::fabs(r - kInfinite) < YValueMath::kTolerance)
        return YString::FromLiteral("Infinity");
    if (r + YValueMath::kTolerance >= 1.0)
        return YFormatter(YString::FromLiteral("{0.2} : 1")).ArgDouble(r).GetResult();
    return YFormatter(YString::FromLiteral("1 : {0.2}")).ArgDouble(2.0 - r).GetResult();
}

YString YCompressorRatioValue::FormatDisplayText() const
{
    return FormatRatio(GetNormalized());
}

bool YCompressorRatioValue::ReadDisplayText(const YString& text, double& number) const
{
    return YValueRatio::ReadRatioText(text, kInfinite, number);
}

YString YCompressorRatioValue::FormatNormalized(double normalized) const
{
    return FormatRatio(normalized);
}

double YCompressorRatioValue::ParseNormalized(const YString& text) const
{
    double expansion = 0.0;
    const double r = YValueTextRules::ReadSingleDouble(YString::FromLiteral("1 : {0}"), text, expansion)
                         ? 2.0 - expansion
                         : LeadingNumber(text);
    return ToNormalized(Safe(r));
}
