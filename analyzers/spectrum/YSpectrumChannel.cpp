#include "analyzers/spectrum/YSpectrumChannel.h"

#include <cmath>

YSpectrumChannel::YSpectrumChannel() = default;

YSpectrumChannel::~YSpectrumChannel() = default;

void YSpectrumChannel::Configure(int32_t fftSize, double overlap)
{
    SetBlockSize(fftSize);
    SetOverlapFraction(overlap);
    SetSize();
    Reset();
    const int32_t bins = fftSize / 2;
    m_magnitudes.SetCount(bins > 0 ? bins : 0);
    for (int32_t k = 0; k < bins; ++k)
        m_magnitudes[k] = 0.0f;
    double sum = 0.0;
    for (int32_t i = 0; i < m_window.Length(); ++i)
        sum += m_window.Data()[i];
    m_scale = sum > 0.0 ? static_cast<float>(1.0 / sum) : 1.0f;
    m_frameCount = 0;
}

void YSpectrumChannel::OnSpectrum(int blockSize, float* spectrum)
{
    const int32_t bins = blockSize / 2;
    if (bins <= 0 || m_magnitudes.Count() < bins)
        return;
    // The packed transform holds DC in [0] and the Nyquist value in [1]; the Nyquist bin is not shown.
    m_magnitudes[0] = std::fabs(spectrum[0]) * m_scale;
    for (int32_t k = 1; k < bins; ++k)
    {
        const float re = spectrum[2 * k];
        const float im = spectrum[2 * k + 1];
        m_magnitudes[k] = std::sqrt(re * re + im * im) * m_scale;
    }
    ++m_frameCount;
}
