/*
 * Filters one period of a cyclic waveform by first laying out a wrapped copy of it in a work
 * buffer, then running the taps over that copy directly or through an FFT. ProcessCyclic chooses
 * the path and drives the other steps. The tap spectrum is kept between calls, with m_fftLength
 * telling which length it fits and 0 meaning none.
 */
#include "generators/generator/YFirFilter.h"

#include "foundation/core/YPowerOfTwo.h"
#include "kernels/YKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void YFirFilter::SetTaps(const float* taps, int32_t halfLength, float gain)
{
    m_halfLength = std::max(halfLength, 0);
    m_taps.SetCount(2 * m_halfLength + 1);
    std::memcpy(m_taps.Data(), taps, sizeof(float) * size_t(m_taps.Count()));
    m_gain = gain;
    // The tap spectrum belongs to the old taps: it is made again at the next FFT run.
    m_fftLength = 0;
}

int32_t YFirFilter::FftLengthFor(int32_t count) const noexcept
{
    // For 2048 samples and n = 31 this needs 2110, so the length is 4096. The floor of 2 keeps
    // room for the two real bins that ConvolveFft touches unconditionally.
    const int32_t needed = count + 2 * m_halfLength;
    return std::max(2, PowerOfTwoAtLeast(needed));
}

void YFirFilter::ProcessCyclic(float* output, const float* input, int32_t count, bool fftAllowed)
{
    if (count <= 0)
        return;
    const int32_t n = m_halfLength;
    if (n <= 1)
    {
        if (output != input)
            std::memmove(output, input, sizeof(float) * size_t(count));
        return;
    }
    const bool fft = fftAllowed && n >= kFftHalfLength;
    const int32_t total = fft ? FftLengthFor(count) : count + 2 * n;
    if (fft)
        PrepareFft(total);
    // The buffer only grows, so a shorter period after a longer one reuses it.
    if (m_work.Count() < total)
        m_work.SetCount(total);
    FillCyclic(input, m_work.Data(), count, total);
    if (fft)
        ConvolveFft(output, m_work.Data(), count, total);
    else
        ConvolveDirect(output, m_work.Data(), count);
}

void YFirFilter::FillCyclic(const float* input, float* buffer, int32_t count, int32_t total) const noexcept
{
    if (count <= 0)
        return;
    // buffer[j] = input[(j - n) mod count]: copied in runs of whole or partial periods, so that a
    // period shorter than the padding wraps as often as it must instead of reading outside it.
    int32_t source = (count - m_halfLength % count) % count;
    // With count = 3, n = 4 and total = 11, source starts at 2 and the runs are 1, 3, 3, 3 and 1
    // samples long. The outer modulo above turns a start equal to count into 0 when n is a
    // multiple of count.
    for (int32_t j = 0; j < total;)
    {
        const int32_t run = std::min(count - source, total - j);
        std::memcpy(buffer + j, input + source, sizeof(float) * size_t(run));
        j += run;
        source = 0;
    }
}

void YFirFilter::ConvolveDirect(float* output, const float* buffer, int32_t count) const noexcept
{
    const float* taps = m_taps.Data();
    // The first tap overwrites output, so it needs no clearing; the rest add to it.
    YKernels::ScaleOffset(output, buffer, count, taps[0], 0.0f);
    for (int32_t i = 1; i <= 2 * m_halfLength; ++i)
        YKernels::AddScaled(output, buffer + i, count, taps[i]);
}

void YFirFilter::PrepareFft(int32_t fftLength)
{
    if (fftLength == m_fftLength)
        return;
    m_fft.SetDivideInverse(true);
    m_fft.SetSize(fftLength);
    m_tapSpectrum.SetCount(fftLength);
    // The zeros after the taps pad them to the FFT length, and the transform then runs in place
    // over both.
    std::fill(m_tapSpectrum.begin(), m_tapSpectrum.end(), 0.0f);
    std::memcpy(m_tapSpectrum.Data(), m_taps.Data(), sizeof(float) * size_t(m_taps.Count()));
    m_fft.Forward(m_tapSpectrum.Data(), m_tapSpectrum.Data());
    m_fftLength = fftLength;
}

void YFirFilter::ConvolveFft(float* output, float* buffer, int32_t count, int32_t fftLength) noexcept
{
    const float* h = m_tapSpectrum.Data();
    m_fft.Forward(buffer, buffer);
    // Packed spectra: DC and Nyquist are real, then re/im pairs of bins 1 .. N/2 - 1.
    buffer[0] *= h[0];
    buffer[1] *= h[1];
    for (int32_t j = 2; j < fftLength; j += 2)
    {
        // Both parts are computed before either is stored, since im still needs the old buffer[j].
        // For 1 + 2i times 3 + 4i they are 3 - 8 = -5 and 4 + 6 = 10.
        const float re = buffer[j] * h[j] - buffer[j + 1] * h[j + 1];
        const float im = buffer[j] * h[j + 1] + buffer[j + 1] * h[j];
        buffer[j] = re;
        buffer[j + 1] = im;
    }
    m_fft.Inverse(buffer, buffer);
    if (std::fabs(m_gain - 1.0f) >= 1e-10f)
        YKernels::ScaleOffset(buffer, buffer, fftLength, m_gain, 0.0f);
    // The first 2n results mix in samples wrapped round from the end of the FFT block, so they are
    // skipped; at n = 31 the output starts at index 62.
    std::memmove(output, buffer + 2 * m_halfLength, sizeof(float) * size_t(count));
}
