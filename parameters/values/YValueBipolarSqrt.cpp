/*
 * Maps between a linear fraction and a knob position with a signed square root, and back with a
 * signed square. The scalar and the in-place array conversions share one inverse template, so they
 * follow the same formula in double and in float.
 */
#include "parameters/values/YValueBipolarSqrt.h"

#include "foundation/format/YValueTexts.h"

#include <algorithm>
#include <cmath>

namespace
{
template <typename T> T FromPosition(T n) noexcept
{
    const T d = T(2) * n - T(1);
    return T(0.5) + T(0.5) * d * std::fabs(d);
}
} // namespace

double YValueBipolarSqrt::CurveToNormalized(double fraction) const
{
    const double d = 2.0 * fraction - 1.0;
    const double sign = d > 0.0 ? 1.0 : (d < 0.0 ? -1.0 : 0.0);
    return 0.5 + 0.5 * sign * std::sqrt(std::fabs(d));
}

double YValueBipolarSqrt::CurveFromNormalized(double normalized) const
{
    return FromPosition(normalized);
}

void YValueBipolarSqrt::CurveFromNormalizedDoubles(double* values, int32_t count) const
{
    for (int32_t i = 0; i < count; ++i)
        values[i] = FromPosition(values[i]);
}

void YValueBipolarSqrt::CurveFromNormalizedFloats(float* values, int32_t count) const
{
    for (int32_t i = 0; i < count; ++i)
        values[i] = FromPosition(values[i]);
}

double YValueBipolarSqrt::ParseNormalized(const YString& text) const
{
    // A percent from -100 (0) to +100 (1); "nan" reads as a word does (the middle), an infinity
    // as the end it points to.
    return std::clamp(LeadingNumber(text) / 200.0 + 0.5, 0.0, 1.0);
}
