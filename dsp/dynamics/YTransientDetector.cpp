/*
 * Turns a signal into a 0..1 measure of how fast its smoothed amplitude moves. Both public passes
 * share one loop, which feeds the root of the first window's mean into the second and compares
 * that window's mean before and after each push. The windows keep their state between blocks, so
 * consecutive calls continue one signal until SetUp or Reset.
 */
#include "dsp/dynamics/YTransientDetector.h"

#include <algorithm>
#include <cmath>

YTransientDetector::YTransientDetector()
{
    m_first.SetLength(1.0);
    m_second.SetLength(1.0);
}

double YTransientDetector::CoefficientFor(double x) noexcept
{
    return 0.010402976880000026 - 0.354776623542 * x + 9.19609538838 * x * x - 139.423931897 * x * x * x
           + 1110.73858786 * x * x * x * x - 4340.17949486 * x * x * x * x * x
           + 6571.60321045 * x * x * x * x * x * x;
}

void YTransientDetector::SetUp(double sampleRate, double window)
{
    m_window = window;
    m_sampleRate = sampleRate;
    // The rise per sample is measured against the rate the detector was tuned at, 44.1 kHz.
    m_rateRatio = sampleRate * 2.2675736961451248e-05;
    m_coefficient = CoefficientFor(window);
    // The first window never drops below 10 ms: at 48 kHz a 0.002 s window gives 480 samples here
    // but 96 in the second.
    m_first.SetLength(std::max(window, 0.01) * sampleRate);
    m_second.SetLength(window * sampleRate);
    Reset();
}

void YTransientDetector::Reset() noexcept
{
    m_first.Reset();
    m_second.Reset();
}

template <bool Falls>
void YTransientDetector::Run(const float* src, float* dst, int32_t n, bool multiplyByInput) noexcept
{
    // This early return leaves dst unwritten.
    if (m_first.Length() == 0 || m_second.Length() == 0)
        return;
    const double scaleOne = m_first.InverseLength();
    const double scaleTwo = m_second.InverseLength();
    const double coefficient = m_coefficient;
    // A zero coefficient, as before SetUp, yields zero output instead of a division by zero.
    const double inverse = coefficient != 0.0 ? 1.0 / coefficient : 0.0;
    for (int32_t i = 0; i < n; ++i)
    {
        const float x = src[i];
        const double a = std::sqrt(std::max(m_first.PushSample(x) * scaleOne, 0.0));
        // Must be read before the push, which changes the sum.
        const double before = m_second.Sum();
        const double after = m_second.PushSample(static_cast<float>(a));
        // The floors keep silence at a ratio of 1, hence output 0.
        const double u = std::max(after * scaleTwo, 1e-8) / std::max(before * scaleTwo, 1e-8);
        // At 44.1 kHz with a 10 ms window, a mean going from 0.5 to 0.501 gives u = 1.002 and
        // about 0.002 / 0.007646 = 0.26.
        double out = 0.0;
        if (u > 1.0)
            out = std::min((u - 1.0) * m_rateRatio, coefficient) * inverse;
        else if (Falls)
            out = std::min((1.0 / u - 1.0) * m_rateRatio, coefficient) * inverse;
        dst[i] = static_cast<float>(multiplyByInput ? out * x : out);
    }
}

void YTransientDetector::Process(const float* src, float* dst, int32_t n, bool multiplyByInput) noexcept
{
    Run<false>(src, dst, n, multiplyByInput);
}

void YTransientDetector::ProcessChanges(const float* src, float* dst, int32_t n, bool multiplyByInput) noexcept
{
    Run<true>(src, dst, n, multiplyByInput);
}
