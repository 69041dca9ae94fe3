/*
 * Converts between a ratio number and its text, with expansion mirrored about 1 as 2 - x. Typed
 * text goes through ReadRatioText, which can refuse it, and host text through HostRatio, which has
 * no way to refuse. The display text is made from the position, so both kinds of shown text end in
 * RatioText.
 */
#include "parameters/values/YValueRatio.h"

#include "foundation/format/YFormatter.h"
#include "foundation/format/YValueTexts.h"
#include "parameters/values/detail/YValueTextRules.h"

#include <cmath>

YString YValueRatio::FormatDisplayText() const
{
    return FormatNormalized(GetNormalized());
}

bool YValueRatio::ReadRatioText(const YString& text, double infinity, double& ratio)
{
    double expansion = 0.0;
    if (YValueTextRules::ReadSingleDouble(YString::FromLiteral("1 : {0}"), text, expansion))
    {
        ratio = 2.0 - expansion;
        return true;
    }
    if (YValueTextRules::EqualNoCase(text.Ref(), YString::FromLiteral("Infinity").Ref()))
    {
        ratio = infinity;
        return true;
    }
    return ReadTypedNumber(text, {{": 1", 1.0}, {":1", 1.0}, {"", 1.0}}, ratio);
}

bool YValueRatio::ReadDisplayText(const YString& text, double& number) const
{
    return ReadRatioText(text, kInfinity, number);
}

YString YValueRatio::RatioText(double r, double infinity)
{
    // Tested first because 20 also passes the next test and would show as "20.00 : 1".
    if (std::fabs(r - infinity) < YValueMath::kTolerance)
        return YString::FromLiteral("Infinity");
    // The tolerance keeps a number a hair below 1 on the compression side, as "1.00 : 1".
    if (r + YValueMath::kTolerance >= 1.0)
        return YFormatter(YString::FromLiteral("{0.2} : 1")).ArgDouble(r).GetResult();
    return YFormatter(YString::FromLiteral("1 : {0.2}")).ArgDouble(2.0 - r).GetResult();
}

double YValueRatio::HostRatio(const YString& text)
{
    double expansion = 0.0;
    // "1 : 1.5" gives 0.5 here; its leading number alone would be 1.
    return YValueTextRules::ReadSingleDouble(YString::FromLiteral("1 : {0}"), text, expansion) ? 2.0 - expansion
                                                                                                : LeadingNumber(text);
}

YString YValueRatio::FormatNormalized(double normalized) const
{
    return RatioText(NumberAt(normalized), kInfinity);
}

double YValueRatio::ParseNormalized(const YString& text) const
{
    return ToNormalized(Safe(HostRatio(text)));
}
