#include "parameters/values/YValueDouble.h"

#include "foundation/text/YHashedName.h"
#include "kernels/YKernels.h"
#include "parameters/values/detail/YValueMath.h"
#include "parameters/values/detail/YValueTextRules.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{
// Description numbers that are not finite would poison the range; such attributes are ignored.
bool ReadFinite(YXMLNode& element, const YHashedName& key, double& number)
{
    if (!element.HasAttribute(key))
        return false;
    const double read = element.GetAttribute().GetDouble();
    if (!std::isfinite(read))
        return false;
    number = read;
    return true;
}
} // namespace

YValueDouble::YValueDouble() = default;

YValueDouble::YValueDouble(const YValueReference<double>& source, double min, double max)
    : m_reference(source), m_min(std::isfinite(min) ? min : 0.0), m_max(std::isfinite(max) ? max : 0.0)
{
    m_default = std::isfinite(source.Get()) ? source.Get() : m_min;
    if (std::isnan(m_reference.Get()))
        m_reference.Set(m_default);
    Clamp();
    ApplyRangeRule();
}

YValueDouble::YValueDouble(const YValueReference<double>& source, double min, double max, const YString& format)
    : YValueDouble(source, min, max)
{
    SetFormat(format);
}

YValueDouble::YValueDouble(YXMLNode& description)
{
    LoadDescription(description);
}

YString YValueDouble::GetText() const
{
    YString text;
    text.FromDouble(Get(), 10);
    return text;
}

void YValueDouble::SetText(const YString& text)
{
    Write(text.ToDouble());
    Clamp();
}

bool YValueDouble::Reset()
{
    const double old = Get();
    return WriteChangedClamped(m_default, old);
}

bool YValueDouble::IsDefault() const
{
    return std::fabs(Get() - m_default) < YValueMath::kTolerance;
}

void YValueDouble::Store(const YStoreContext& context)
{
    StoreAttribute(context);
    Clamp();
}

void YValueDouble::LoadDescription(YXMLNode& element)
{
    static const YHashedName kMinKey = YHashedName::FromLiteral("min");
    static const YHashedName kMaxKey = YHashedName::FromLiteral("max");
    static const YHashedName kDefaultKey = YHashedName::FromLiteral("default");
    static const YHashedName kValueKey = YHashedName::FromLiteral("value");
    static const YHashedName kIncKey = YHashedName::FromLiteral("inc");
    static const YHashedName kMaxIncKey = YHashedName::FromLiteral("maxinc");
    static const YHashedName kFormatKey = YHashedName::FromLiteral("format");

    LoadId(element);
    ReadFinite(element, kMinKey, m_min);
    ReadFinite(element, kMaxKey, m_max);
    double number = 0.0;
    const bool hasDefault = ReadFinite(element, kDefaultKey, number);
    if (hasDefault)
    {
        m_default = number;
        m_reference.Set(number);
        m_reference.m_changed = 1;
    }
    if (ReadFinite(element, kValueKey, number))
    {
        m_reference.Set(number);
        if (!hasDefault)
            m_default = number;
    }
    ReadFinite(element, kIncKey, m_inc);
    if (!ReadFinite(element, kMaxIncKey, m_maxInc))
        m_maxInc = std::max(m_maxInc, m_inc);
    if (element.HasAttribute(kFormatKey))
        m_format = element.GetAttribute().GetString();
    SetRange();
}

const YCharFilter& YValueDouble::GetTextFilter() const
{
    return DecimalNumberFilter;
}

YString YValueDouble::GetDisplayText() const
{
    return FormatDisplayText();
}

YString YValueDouble::FormatDisplayText() const
{
    return FormatNumber(Get());
}

bool YValueDouble::ParseDisplayText(const YString& text)
{
    double number = 0.0;
    if (!ParseNumber(text, number))
        return false;
    return WriteChangedClamped(number, Get());
}

void YValueDouble::Clamp()
{
    double v = Get();
    if (std::isnan(v))
    {
        // An outside variable may hold anything; not-a-number never stays in the value.
        v = std::isnan(m_default) ? m_min : m_default;
        m_reference.m_changed = 1;
    }
    if (v > m_max)
    {
        v = m_max;
        m_reference.m_changed = 1;
    }
    if (v < m_min)
    {
        v = m_min;
        m_reference.m_changed = 1;
    }
    m_reference.Set(v);
}

bool YValueDouble::Step(int32_t n, int32_t shift)
{
    const int32_t power = int32_t{1} << std::clamp(shift, 0, 30);
    const double increment = std::min(m_inc * power, m_maxInc);
    const double old = Get();
    const double sum = old + n * increment;
    if (sum != old)
        Write(sum);
    m_reference.m_changed = 1;
    Clamp();
    return Get() != old;
}

bool YValueDouble::StepFine(int32_t n)
{
    const double old = Get();
    return WriteChangedClamped(old + n * m_inc, old);
}

double YValueDouble::CurveToNormalized(double fraction) const
{
    return fraction;
}

double YValueDouble::CurveFromNormalized(double normalized) const
{
    return normalized;
}

void YValueDouble::CurveFromNormalizedDoubles(double*, int32_t) const {}

void YValueDouble::CurveFromNormalizedFloats(float*, int32_t) const {}

double YValueDouble::ToNormalized(double number) const
{
    return CurveToNormalized(YValueMath::LinearFraction(number, m_min, m_max));
}

double YValueDouble::GetNormalized() const
{
    if (m_max == m_min)
        return 0.0;
    return ToNormalized(Get());
}

double YValueDouble::GetNormalizedQuantized() const
{
    double x = GetNormalized();
    if (m_steps >= 2)
        x = std::nearbyint(x * (m_steps - 1)) / (m_steps - 1);
    return x;
}

bool YValueDouble::SetNormalized(double normalized)
{
    const double old = Get();
    const double v = NumberAt(normalized);
    m_reference.m_changed = 1;
    if (v != old)
        m_reference.Set(v);
    Clamp();
    return v != old;
}

YString YValueDouble::FormatNormalized(double normalized) const
{
    return FormatNumber(NumberAt(normalized));
}

double YValueDouble::ParseNormalized(const YString& text) const
{
    double number = 0.0;
    if (!ParseNumber(text, number))
        return 0.0;
    return ToNormalized(Safe(number));
}

double YValueDouble::GetNormalizedOrigin() const
{
    return CurveToNormalized(m_origin);
}

int32_t YValueDouble::GetStepCount() const
{
    return 0;
}

void YValueDouble::SetRange()
{
    Clamp();
    ApplyRangeRule();
}

double YValueDouble::FromNormalized(double normalized) const
{
    return CurveFromNormalized(normalized) * (m_max - m_min) + m_min;
}

void YValueDouble::FromNormalizedDoubles(double* values, int32_t count) const
{
    CurveFromNormalizedDoubles(values, count);
    YKernels::ScaleOffsetDouble(values, values, count, m_max - m_min, m_min);
}

void YValueDouble::FromNormalizedFloats(float* values, int32_t count) const
{
    CurveFromNormalizedFloats(values, count);
    YKernels::ScaleOffset(values, values, count, static_cast<float>(m_max - m_min), static_cast<float>(m_min));
}

void YValueDouble::SetMinMax(double min, double max)
{
    if (std::isfinite(min))
        m_min = min;
    if (std::isfinite(max))
        m_max = max;
    SetRange();
}

void YValueDouble::SetDefault(double value) noexcept
{
    if (!std::isnan(value))
        m_default = value;
}

void YValueDouble::SetOrigin(double origin) noexcept
{
    if (std::isfinite(origin))
        m_origin = origin;
}

void YValueDouble::SetFormat(const YString& format)
{
    m_format = format;
}

void YValueDouble::SetIncrements(double inc, double maxInc) noexcept
{
    if (std::isfinite(inc) && inc > 0.0)
        m_inc = inc;
    if (std::isfinite(maxInc) && maxInc > 0.0)
        m_maxInc = maxInc;
}

void YValueDouble::Write(double number) noexcept
{
    m_reference.Set(Safe(number));
}

double YValueDouble::Safe(double number) const noexcept
{
    return std::isnan(number) ? m_default : number;
}

double YValueDouble::NumberAt(double normalized) const
{
    return Safe(FromNormalized(YValueMath::SafeNormalized(normalized, ToNormalized(m_default))));
}

bool YValueDouble::WriteChangedClamped(double number, double old)
{
    Write(number);
    m_reference.m_changed = 1;
    Clamp();
    return Get() != old;
}

void YValueDouble::ApplyRangeRule() noexcept
{
    m_inc = (m_max - m_min) * YValueMath::kIncrementShare;
    if (!(m_inc > 0.0))
        m_inc = 1.0;
    m_maxInc = 10.0 * m_inc;
}

bool YValueDouble::StepNormalizedFine(int32_t n)
{
    const double old = Get();
    const double p = std::clamp(GetNormalized() + n * YValueMath::kIncrementShare, 0.0, 1.0);
    Write(FromNormalized(p));
    m_reference.m_changed = 1;
    Clamp();
    return Get() != old;
}

YString YValueDouble::FormatNumber(double number) const
{
    return YValueTextRules::FormatDouble(m_format, number);
}

bool YValueDouble::ParseNumber(const YString& text, double& number) const
{
    if (m_format.IsEmpty())
    {
        number = text.ToDouble();
        return true;
    }
    return YValueTextRules::ReadSingleDouble(YString(m_format), text, number);
}
