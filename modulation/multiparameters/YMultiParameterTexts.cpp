#include "modulation/multiparameters/YMultiParameter.h"

#include "foundation/format/YValueTexts.h"

#include <cmath>

namespace
{

constexpr double kOffTolerance = 1e-10;
// The value mode that shows and reads the value as a signed percentage around 0.5.
constexpr int32_t kValueModeSigned = 1;

/// Takes a busy flag from 0 to 1 and gives it back; a second entry finds it taken.
class TextGuard
{
public:
    explicit TextGuard(std::atomic<int32_t>& flag) noexcept : m_flag(flag)
    {
        int32_t expected = 0;
        m_taken = m_flag.compare_exchange_strong(expected, 1);
    }
    ~TextGuard()
    {
        if (m_taken)
            m_flag.store(0);
    }
    TextGuard(const TextGuard&) = delete;
    TextGuard& operator=(const TextGuard&) = delete;
    bool Taken() const noexcept { return m_taken; }

private:
    std::atomic<int32_t>& m_flag;
    bool m_taken = false;
};

} // namespace

YString YMultiParameter::FormatValueText(double x) const
{
    if ((m_minIsOff && x <= kOffTolerance) || (m_maxIsOff && x + kOffTolerance >= 1.0) ||
        (m_originIsOff && std::fabs(m_origin - x) < kOffTolerance))
        return YString::FromLiteral("Off");
    TextGuard guard(m_displayBusy);
    if (!guard.Taken())
        return FormatPercent(x);
    if (!IsContinuous())
    {
        const int32_t n = m_stepCount.Value().Get();
        if (n >= 2)
            x = std::nearbyint(x * (n - 1)) / (n - 1);
    }
    if (m_valueMode == kValueModeSigned)
        return FormatPercentSigned(2.0 * x - 1.0);
    return FormatPercent(x);
}

double YMultiParameter::ParseValueText(const YString& text) const
{
    TextGuard guard(m_parseBusy);
    if (!guard.Taken())
        return 0.0;
    const double number = text.ToDouble();
    if (!std::isfinite(number))
        return 0.0;
    if (m_valueMode == kValueModeSigned)
        return number * 0.005 + 0.5;
    return number * 0.01;
}
