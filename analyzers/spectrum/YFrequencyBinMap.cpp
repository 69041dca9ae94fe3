#include "analyzers/spectrum/YFrequencyBinMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

/// The maximum or the mean of magnitudes[lo .. hi - 1] (lo < hi).
float Summarise(const float* magnitudes, int32_t lo, int32_t hi, bool useMaximum)
{
    if (useMaximum)
        return *std::max_element(magnitudes + lo, magnitudes + hi);
    double sum = 0.0;
    for (int32_t b = lo; b < hi; ++b)
        sum += magnitudes[b];
    return static_cast<float>(sum / (hi - lo));
}

} // namespace

void YFrequencyBinMap::SetFrequencies(int32_t count, double lowFrequency, double highFrequency)
{
    if (count == m_displayBinCount && std::fabs(lowFrequency - m_lowFrequency) < 1e-10 &&
        std::fabs(highFrequency - m_highFrequency) < 1e-10)
        return;
    if (count < 0)
        count = 0;
    m_displayBinCount = count;
    m_lowFrequency = lowFrequency;
    m_highFrequency = highFrequency;
    m_lowExponent = std::log10(lowFrequency);
    m_highExponent = std::log10(highFrequency);
    m_binsPerDecade = count / (m_highExponent - m_lowExponent);
    m_frequencies.SetCount(count);
    const double step = count > 1 ? (m_highExponent - m_lowExponent) / (count - 1) : 0.0;
    for (int32_t i = 0; i < count; ++i)
        m_frequencies[i] = static_cast<float>(std::pow(10.0, m_lowExponent + i * step));
    // Positions belong to the old frequencies.
    m_fftSize = 0;
}

int32_t YFrequencyBinMap::Configure(int32_t fftSize, int32_t count, double sampleRate, double lowFrequency,
                                    double highFrequency)
{
    SetFrequencies(count, lowFrequency, highFrequency);
    if (fftSize == m_fftSize && std::fabs(sampleRate - m_sampleRate) < 1e-10)
        return m_binsNeeded;
    m_fftSize = fftSize;
    m_sampleRate = sampleRate;
    const int32_t k = m_displayBinCount;
    const double even = 2.0 * (fftSize / 2);
    m_positions.SetCount(k);
    for (int32_t i = 0; i < k; ++i)
        m_positions[i] = static_cast<float>(std::min<double>(m_frequencies[i], sampleRate / 2.0 - 1.0) * even / sampleRate);
    if (k == 0)
    {
        m_denseCount = 0;
        m_shownCount = 0;
        m_binsNeeded = 0;
        return 0;
    }
    // Above half the rate nothing is there: every display bin past it shows 0, interpolated part
    // or not.
    int32_t shown = 0;
    while (shown < k && m_frequencies[shown] <= sampleRate / 2.0)
        ++shown;
    m_shownCount = shown;
    int32_t dense = 1;
    while (dense < k && m_positions[dense] - 1.0f <= m_positions[dense - 1])
        ++dense;
    m_denseCount = dense;
    const float g = dense < k ? m_positions[dense] : m_positions[k - 1];
    // The transform delivers fftSize / 2 bins: below a Nyquist frequency of 20 kHz the last
    // positions lie within the last bin, whose right-hand neighbour does not exist.
    m_binsNeeded = std::max(std::min(static_cast<int32_t>(g) + 2, fftSize / 2), 1);
    return m_binsNeeded;
}

void YFrequencyBinMap::Map(const float* magnitudes, float* out, bool useMaximum, bool linear)
{
    const int32_t m = m_binsNeeded;
    const int32_t k = m_displayBinCount;
    if (k == 0)
        return;
    if (m_scratch.Count() < m)
        m_scratch.SetCount(m);
    float* const s = m_scratch.Data();
    if (magnitudes != s)
        std::memcpy(s, magnitudes, static_cast<size_t>(m) * sizeof(float));
    if (!linear)
    {
        for (int32_t i = 0; i < m; ++i)
            s[i] = std::log(s[i] + 1e-15f);
    }
    const float* const position = m_positions.Data();
    const int32_t dense = std::min(m_denseCount, m_shownCount);
    for (int32_t v = 0; v < dense; ++v)
    {
        const float p = position[v];
        const auto d = static_cast<int32_t>(p);
        const float t = p - static_cast<float>(d);
        const float e = s[d];
        // The last bin has no right-hand neighbour: its value holds to the end.
        const float f = d + 1 < m ? s[d + 1] : e;
        float value = e + t * (f - e);
        if (d >= 1 && d < m - 2)
        {
            const float h = s[d - 1];
            const float i = s[d + 2];
            // A peak at either end of the segment is rebuilt by the parabola through the peak bin
            // and its two neighbours (in the logarithmic domain the main lobe of the analysis
            // windows is close to a parabola); flanks and valleys stay linear. A cubic through
            // four bins would overshoot next to a steep flank and show one sine as two peaks.
            if (e > h && e > f)
                value = e + t * (0.5f * (f - h) + 0.5f * t * (f + h - 2.0f * e));
            else if (e < f && f > i)
            {
                const float u = t - 1.0f;
                value = f + u * (0.5f * (i - e) + 0.5f * u * (i + e - 2.0f * f));
            }
        }
        out[v] = value;
    }
    if (!linear)
    {
        for (int32_t v = 0; v < dense; ++v)
            out[v] = std::exp(out[v]);
    }
    // Where the axis reaches above half the rate, the last display bin below it also shows every
    // FFT bin from its own position up to half the rate, so that no bin below it goes unshown.
    const int32_t last = m_shownCount < k ? m_shownCount - 1 : -1;
    const int32_t bins = m_fftSize / 2;
    if (last >= 0 && last < dense)
    {
        // Interpolated at its own position, it takes the bins above that too.
        const int32_t from = static_cast<int32_t>(position[last]) + 1;
        if (from < bins)
            out[last] = std::max(out[last], Summarise(magnitudes, from, bins, useMaximum));
    }
    for (int32_t v = dense; v < m_shownCount; ++v)
    {
        const auto lo = static_cast<int32_t>(position[v - 1]);
        const int32_t hi = v == last ? bins : static_cast<int32_t>(position[v]);
        // The last display bins below half the rate can share the last FFT bin's position.
        out[v] = lo < hi ? Summarise(magnitudes, lo, hi, useMaximum) : magnitudes[lo];
    }
    std::fill(out + std::max(dense, m_shownCount), out + k, 0.0f);
}
