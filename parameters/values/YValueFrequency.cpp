/*
 * Converts between hertz and knob position through the logarithms of the range ends. Both
 * directions read the cached pair m_lnMin and m_lnMax, so UpdateLogarithms must follow every
 * change of the range, as the constructors and SetRange do.
 */
#include "parameters/values/YValueFrequency.h"

#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>

namespace
{
// The smallest frequency that has a logarithm here: FrequencyToText shows "0 Hz" below it.
constexpr double kLowestLogHz = 1e-5;
} // namespace

YValueFrequency::YValueFrequency()
{
    UpdateLogarithms();
}

YValueFrequency::YValueFrequency(const YValueReference<double>& source, double min, double max)
    : YValueKind(source, min, max)
{
    ApplyRangeRule();
    UpdateLogarithms();
}

YValueFrequency::YValueFrequency(YXMLNode& description)
    : YValueFrequency(YValueReference<double>(0.0), 20.0, 20000.0)
{
    LoadDescription(description);
}

double YValueFrequency::ToNormalized(double number) const
{
    const double span = m_lnMax - m_lnMin;
    if (!(span != 0.0) || std::isnan(number))
        return 0.0;
    // Raising the number to the lower end avoids the logarithm of zero or a negative. Over
    // 20..20000 Hz, 200 Hz gives ln 10 / ln 1000, a third of the travel.
    const double low = std::max(m_min, kLowestLogHz);
    return (std::log(std::max(number, low)) - m_lnMin) / span;
}

void YValueFrequency::SetRange()
{
    Clamp();
    ApplyRangeRule();
    UpdateLogarithms();
}

double YValueFrequency::FromNormalized(double normalized) const
{
    return std::exp((m_lnMax - m_lnMin) * normalized + m_lnMin);
}

// Works in place in two passes: first positions become logarithms, then exp turns them into hertz,
// as FromNormalized does for one number.
void YValueFrequency::FromNormalizedDoubles(double* values, int32_t count) const
{
    YKernels::ScaleOffsetDouble(values, values, count, m_lnMax - m_lnMin, m_lnMin);
    for (int32_t i = 0; i < count; ++i)
        values[i] = std::exp(values[i]);
}

void YValueFrequency::FromNormalizedFloats(float* values, int32_t count) const
{
    YKernels::ScaleOffset(values, values, count, static_cast<float>(m_lnMax - m_lnMin), static_cast<float>(m_lnMin));
    YVec::Exp(values, values, count);
}

void YValueFrequency::UpdateLogarithms() noexcept
{
    m_lnMin = std::log(std::max(m_min, kLowestLogHz));
    m_lnMax = std::log(std::max(m_max, kLowestLogHz));
}
