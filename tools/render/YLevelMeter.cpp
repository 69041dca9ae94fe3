/*
 * Gathers running totals block by block, so levels can be read at any time without keeping the
 * samples.
 */
#include "tools/render/YLevelMeter.h"

#include <cmath>
#include <cstdio>

void YLevelMeter::Add(const float* samples, int64_t count) noexcept
{
    for (int64_t i = 0; i < count; ++i)
    {
        const double x = samples[i];
        // One NaN or infinity in the sum would spoil the RMS of the whole signal.
        if (!std::isfinite(x))
        {
            ++m_notFinite;
            continue;
        }
        const double magnitude = std::fabs(x);
        if (magnitude > m_peak)
            m_peak = magnitude;
        // The two counts exclude each other: 1.0 counts at the ceiling, 1.2 beyond full scale.
        if (magnitude > 1.0)
            ++m_over;
        else if (magnitude >= kCeiling)
            ++m_atCeiling;
        m_sumOfSquares += x * x;
        ++m_count;
    }
}

double YLevelMeter::Rms() const noexcept
{
    return m_count > 0 ? std::sqrt(m_sumOfSquares / static_cast<double>(m_count)) : 0.0;
}

void YLevelMeter::FormatDb(double amplitude, char* text, int32_t size) noexcept
{
    if (amplitude <= 0.0)
        std::snprintf(text, static_cast<std::size_t>(size), "-inf dBFS");
    else
        std::snprintf(text, static_cast<std::size_t>(size), "%.1f dBFS", 20.0 * std::log10(amplitude));
}
