#include "parameters/values/YValueFloat.h"

#include "foundation/text/YHashedName.h"
#include "kernels/YKernels.h"
#include "parameters/values/detail/YValueMath.h"
#include "parameters/values/detail/YValueTextRules.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A double as float without leaving the float range: numbers beyond it become infinities, which
// the clamp then holds to the range.
float ToFloat(double number) noexcept
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (number > kLargest)
        return std::numeric_limits<float>::infinity();
    if (number < -kLargest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(number);
}

// Description numbers that are not finite would poison the range; such attributes are ignored.
bool ReadFinite(YXMLNode& element, const YHashedName& key, float& number)
{
    if (!element.HasAttribute(key))
        return false;
    const double read = element.GetAttribute().GetDouble();
    if (!std::isfinite(read) || std::fabs(read) > std::numeric_limits<float>::max())
        return false;
    number = static_cast<float>(read);
    return true;
}
} // namespace

YValueFloat::YValueFloat() = default;

YValueFloat::YValueFloat(const YValueReference<float>& source, float min, float max)
    : m_reference(source), m_min(std::isfinite(min) ? min : 0.0f), m_max(std::isfinite(max) ? max : 0.0f)
{
    m_default = std::isfinite(source.Get()) ? source.Get() : m_min;
    if (std::isnan(m_reference.Get()))
        m_reference.Set(m_default);
    SetRange();
}

YValueFloat::YValueFloat(YXMLNode& description)
{
    LoadDescription(description);
}

YString YValueFloat::GetText() const
{
    YString text;
    text.FromDouble(Get(), 8);
    return text;
}

void YValueFloat::SetText(const YString& text)
{
    m_reference.Set(Safe(text.ToDouble()));
    Clamp();
}

bool YValueFloat::Reset()
{
    return WriteChangedClamped(m_default, Get());
}

bool YValueFloat::IsDefault() const
{
    return std::fabs(static_cast<double>(Get()) - m_default) < YValueMath::kTolerance;
}

void YValueFloat::Store(const YStoreContext& context)
{
    StoreAttribute(context);
    Clamp();
}

void YValueFloat::LoadDescription(YXMLNode& element)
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
    float number = 0.0f;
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

const YCharFilter& YValueFloat::GetTextFilter() const
{
    return DecimalNumberFilter;
}

YString YValueFloat::GetDisplayText() const
{
    return FormatDisplayText();
}

YString YValueFloat::FormatDisplayText() const
{
    return YValueTextRules::FormatDouble(m_format, Get());
}

bool YValueFloat::ParseDisplayText(const YString& text)
{
    double number = 0.0;
    if (!ParseNumber(text, number))
        return false;
    return WriteChangedClamped(number, Get());
}

void YValueFloat::Clamp()
{
    float v = Get();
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

bool YValueFloat::Step(int32_t n, int32_t shift)
{
    const int32_t power = int32_t{1} << std::clamp(shift, 0, 30);
    const double increment = std::min(static_cast<double>(m_inc) * power, static_cast<double>(m_maxInc));
    const float old = Get();
    return WriteChangedClamped(old + n * increment, old);
}

bool YValueFloat::StepFine(int32_t n)
{
    const float old = Get();
    return WriteChangedClamped(old + n * static_cast<double>(m_inc), old);
}

double YValueFloat::CurveToNormalized(double fraction) const
{
    return fraction;
}

double YValueFloat::CurveFromNormalized(double normalized) const
{
    return normalized;
}

void YValueFloat::CurveFromNormalizedDoubles(double*, int32_t) const {}

void YValueFloat::CurveFromNormalizedFloats(float*, int32_t) const {}

double YValueFloat::ToNormalized(double number) const
{
    return CurveToNormalized(YValueMath::LinearFraction(number, m_min, m_max));
}

double YValueFloat::GetNormalized() const
{
    if (m_max == m_min)
        return 0.0;
    return ToNormalized(Get());
}

double YValueFloat::GetNormalizedQuantized() const
{
    double x = GetNormalized();
    if (m_steps >= 2)
        x = std::nearbyint(x * (m_steps - 1)) / (m_steps - 1);
    return x;
}

bool YValueFloat::SetNormalized(double normalized)
{
    return WriteChangedClamped(NumberAt(normalized), Get());
}

YString YValueFloat::FormatNormalized(double normalized) const
{
    return YValueTextRules::FormatDouble(m_format, NumberAt(normalized));
}

double YValueFloat::ParseNormalized(const YString& text) const
{
    double number = 0.0;
    if (!ParseNumber(text, number))
        return 0.0;
    return ToNormalized(std::isnan(number) ? m_default : number);
}

double YValueFloat::GetNormalizedOrigin() const
{
    return CurveToNormalized(0.0);
}

int32_t YValueFloat::GetStepCount() const
{
    return 0;
}

void YValueFloat::SetRange()
{
    Clamp();
    ApplyRangeRule();
}

double YValueFloat::FromNormalized(double normalized) const
{
    return m_min + (static_cast<double>(m_max) - m_min) * CurveFromNormalized(normalized);
}

void YValueFloat::FromNormalizedDoubles(double* values, int32_t count) const
{
    CurveFromNormalizedDoubles(values, count);
    YKernels::ScaleOffsetDouble(values, values, count, static_cast<double>(m_max) - m_min, m_min);
}

void YValueFloat::FromNormalizedFloats(float* values, int32_t count) const
{
    CurveFromNormalizedFloats(values, count);
    YKernels::ScaleOffset(values, values, count, m_max - m_min, m_min);
}

void YValueFloat::SetMinMax(float min, float max)
{
    if (std::isfinite(min))
        m_min = min;
    if (std::isfinite(max))
        m_max = max;
    SetRange();
}

void YValueFloat::SetDefault(float value) noexcept
{
    if (!std::isnan(value))
        m_default = value;
}

void YValueFloat::SetIncrements(float inc, float maxInc) noexcept
{
    if (std::isfinite(inc) && inc > 0.0f)
        m_inc = inc;
    if (std::isfinite(maxInc) && maxInc > 0.0f)
        m_maxInc = maxInc;
}

float YValueFloat::Safe(double number) const noexcept
{
    return std::isnan(number) ? m_default : ToFloat(number);
}

double YValueFloat::NumberAt(double normalized) const
{
    const double number = FromNormalized(YValueMath::SafeNormalized(normalized, ToNormalized(m_default)));
    return std::isnan(number) ? m_default : number;
}

bool YValueFloat::WriteChangedClamped(double number, float old)
{
    m_reference.Set(Safe(number));
    m_reference.m_changed = 1;
    Clamp();
    return Get() != old;
}

void YValueFloat::ApplyRangeRule() noexcept
{
    const double inc = (static_cast<double>(m_max) - m_min) * YValueMath::kIncrementShare;
    m_inc = inc > 0.0 ? static_cast<float>(inc) : 1.0f;
    m_maxInc = 10.0f * m_inc;
}

bool YValueFloat::ParseNumber(const YString& text, double& number) const
{
    if (m_format.IsEmpty())
    {
        number = text.ToDouble();
        return true;
    }
    return YValueTextRules::ReadSingleDouble(YString(m_format), text, number);
}
