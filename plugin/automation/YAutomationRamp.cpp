/*
 * Plain arithmetic without state: the buffer methods hand their loops to YKernels, and the other
 * two work on one value at a time.
 */
#include "plugin/automation/YAutomationRamp.h"

#include "kernels/YKernels.h"

#include <cmath>

namespace
{

// ln 1000, ln 20, 1 / ln 1000 and ln 20 / ln 1000: the 20 Hz to 20 kHz axis.
constexpr double kLn1000 = 6.907755278982137;
constexpr double kLn20 = 2.995732273553991;
constexpr double kInvLn1000 = 0.14476482730108395;
constexpr double kLn20OverLn1000 = 0.4336766652213271;

} // namespace

void YAutomationRamp::FillNormalized(float* out, int32_t n, double s, double e, bool ramping) noexcept
{
    if (n <= 0)
        return;
    // Dividing by n, not n - 1, leaves e to the next block's first sample: 0 to 1 over 4 samples
    // gives 0, 0.25, 0.5, 0.75.
    const double step = (e - s) / n;
    YKernels::FillRamp(out, n, s, ramping && std::fabs(step) >= 1e-10 ? step : 0.0);
}

void YAutomationRamp::MapToRange(float* out, int32_t n, double min, double max) noexcept
{
    YKernels::ScaleOffset(out, out, n, static_cast<float>(max - min), static_cast<float>(min));
}

double YAutomationRamp::ModulateFrequency(double c, double m) noexcept
{
    // For c = 0.5 and m = 0.1, f is about 632 Hz, then 1632 Hz, which gives about 0.637.
    double f = std::exp(c * kLn1000 + kLn20);
    f = std::fmin(f + m * 10000.0, 20000.0);
    f = std::fmax(f, 20.0);
    return std::log(f) * kInvLn1000 - kLn20OverLn1000;
}

double YAutomationRamp::Fold(double v, bool wrap) noexcept
{
    if (wrap)
    {
        const double shifted = v + 10.0;
        return shifted - std::floor(shifted);
    }
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}
