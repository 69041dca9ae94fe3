#include "plugins/multiband/YLevelCrossover.h"

#include <algorithm>
#include <cmath>

void YLevelCrossover::Setup(int32_t bands, const double* thresholds, double slope)
{
    m_split.Set(bands, thresholds, slope);
}

double YLevelCrossover::GainDb(int32_t band, double level) const noexcept
{
    const double s = m_split.Slope();
    const int32_t points = m_split.BandCount() - 1;
    double gain = 0.0;
    for (int32_t j = 0; j < band && j < points; ++j)
        gain += std::min(s * (level - m_split.Upper(j)), 0.0);
    for (int32_t j = std::max(band, 0); j < points; ++j)
        gain += std::min(s * (m_split.Lower(j) - level), 0.0);
    return gain;
}

void YLevelCrossover::ApplyBand(int32_t band, const float* input, float* output, int32_t frames,
                                const float* levels) const noexcept
{
    if (frames <= 0)
        return;
    if (frames > 1 && levels[0] == levels[1])
    {
        const float k = static_cast<float>(std::pow(10.0, GainDb(band, levels[0]) / 20.0));
        for (int32_t i = 0; i < frames; ++i)
            output[i] = input[i] * k;
        return;
    }
    for (int32_t i = 0; i < frames; ++i)
    {
        const float db = static_cast<float>(GainDb(band, levels[i]));
        output[i] = input[i] * static_cast<float>(std::pow(10.0, static_cast<double>(db) / 20.0));
    }
}
