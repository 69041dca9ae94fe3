/*
 * Smooths n values with a normalised symmetric window, as a weighted maximum or a weighted
 * average. Set builds the weights; each Apply method lets CopiesOnly settle trivial cases, then
 * writes a padded copy of the input into m_padded and works from that copy, which is why in may
 * equal out. The two averages share PrepareConvolution and Convolve and differ only in their
 * padding. The kernel spectrum is kept between calls until the weights or the padded length
 * change.
 */
#include "kernels/spectral/YSmoothingKernel.h"

#include "foundation/core/YPowerOfTwo.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>

YSmoothingKernel::YSmoothingKernel()
{
    // SetSize reads this flag, so it must be set before the first convolution sizes the transform.
    m_fft.SetDivideInverse(true);
}

void YSmoothingKernel::Set(double width, double flatness)
{
    if (std::fabs(width - m_width) < 1e-10 && std::fabs(flatness - m_flatness) < 1e-10)
        return;
    m_width = width;
    m_flatness = flatness;
    const auto d = static_cast<int32_t>(std::ceil(width));
    if (d < 1)
        return;
    m_halfWidth = d;
    // Narrower weights use the front of the storage of wider ones, so a change of width within
    // what the kernel has held allocates nothing.
    if (m_weights.Count() < 2 * d + 1)
        m_weights.SetCount(2 * d + 1);
    float* w = m_weights.Data();
    w[d] = 1.0f;
    double side = 0.0;
    for (int32_t k = 1; k <= d; ++k)
    {
        // Width 2, flatness 0: d = 2, the weights at distances 1 and 2 are exp(-1) = 0.368 and
        // exp(-4) = 0.018, the total is 1.772 and the centre weight becomes 0.564.
        const double x = 2.0 * k / width;
        double weight = std::exp(-x * x);
        if (std::fabs(flatness) >= 1e-10)
            weight = weight * (1.0 - flatness) + flatness;
        w[d - k] = static_cast<float>(weight);
        w[d + k] = static_cast<float>(weight);
        side += static_cast<float>(weight);
    }
    m_total = 2.0 * side + 1.0;
    YVec::MultiplyConstant(w, static_cast<float>(1.0 / m_total), 2 * d + 1);
    // The kernel spectrum belongs to the old weights.
    m_spectrumLength = 0;
}

void YSmoothingKernel::Pad(const float* in, int32_t n, float* padded, int32_t length) const noexcept
{
    const int32_t d = m_halfWidth;
    YVec::Set(in[0], padded, d);
    YVec::Move(in, padded + d, n);
    // Fills to the end of the buffer, which is more than d values when the FFT length is larger: n
    // = 100 and d = 31 need 162 values, the length is 256, and 125 copies follow the input.
    YVec::Set(in[n - 1], padded + d + n, length - d - n);
}

bool YSmoothingKernel::CopiesOnly(const float* in, float* out, int32_t n) const noexcept
{
    if (n > 0 && m_halfWidth > 1)
        return false;
    if (n > 0 && in != out)
        YVec::Copy(in, out, n);
    return true;
}

void YSmoothingKernel::ApplyMaximum(const float* in, float* out, int32_t n)
{
    if (CopiesOnly(in, out, n))
        return;
    const int32_t d = m_halfWidth;
    // [n scratch values | the padded signal of n + 2d values]
    const int32_t length = n + 2 * d;
    if (m_padded.Count() < n + length)
        m_padded.SetCount(n + length);
    float* scratch = m_padded.Data();
    float* padded = scratch + n;
    Pad(in, n, padded, length);
    const float* w = m_weights.Data();
    YVec::MultiplyConstant(padded, w[0], out, n);
    for (int32_t k = 1; k <= 2 * d; ++k)
    {
        YVec::MultiplyConstant(padded + k, w[k], scratch, n);
        for (int32_t i = 0; i < n; ++i)
            out[i] = std::max(out[i], scratch[i]);
    }
    // The centre weight is 1 / total, so this gives a lone peak its own height back.
    YVec::MultiplyConstant(out, static_cast<float>(m_total), n);
}

int32_t YSmoothingKernel::PrepareConvolution(int32_t n, bool useFft)
{
    const int32_t d = m_halfWidth;
    const int32_t c = n + 2 * d;
    if (!useFft)
    {
        if (m_padded.Count() < c)
            m_padded.SetCount(c);
        return c;
    }
    const int32_t length = PowerOfTwoAtLeast(c);
    if (m_padded.Count() < length)
        m_padded.SetCount(length);
    // The length alone can't reveal new weights: with n = 100, half-widths 31 and 40 both give
    // 256. Set therefore zeroes m_spectrumLength to force the rebuild.
    if (length != m_spectrumLength)
    {
        m_kernelSpectrum.SetCount(length);
        YVec::Zero(m_kernelSpectrum.Data(), length);
        YVec::Copy(m_weights.Data(), m_kernelSpectrum.Data(), 2 * d + 1);
        m_fft.SetSize(length);
        m_fft.Forward(m_kernelSpectrum.Data(), m_kernelSpectrum.Data());
        m_spectrumLength = length;
    }
    return length;
}

void YSmoothingKernel::PadCircular(const float* in, int32_t n, float* padded, int32_t length) const noexcept
{
    // padded[j] = in[(j - d) mod n]: the last d values, the n values, then from the start again.
    const int32_t d = m_halfWidth;
    // This is -d mod n, also for d above n: n = 5, d = 7 starts at in[3], so padded[7] is in[0].
    // The outer remainder turns n into 0 when d is a multiple of n.
    int32_t source = (n - d % n) % n;
    for (int32_t j = 0; j < length;)
    {
        const int32_t run = std::min(n - source, length - j);
        YVec::Copy(in + source, padded + j, run);
        j += run;
        source = 0;
    }
}

void YSmoothingKernel::ApplyAverage(const float* in, float* out, int32_t n, bool allowFft)
{
    if (CopiesOnly(in, out, n))
        return;
    const bool useFft = allowFft && m_halfWidth >= kFftHalfWidth;
    const int32_t length = PrepareConvolution(n, useFft);
    Pad(in, n, m_padded.Data(), length);
    Convolve(out, n, useFft, length);
}

void YSmoothingKernel::ApplyCircular(const float* in, float* out, int32_t n, bool allowFft)
{
    if (CopiesOnly(in, out, n))
        return;
    const bool useFft = allowFft && m_halfWidth >= kFftHalfWidth;
    const int32_t length = PrepareConvolution(n, useFft);
    PadCircular(in, n, m_padded.Data(), length);
    Convolve(out, n, useFft, length);
}

void YSmoothingKernel::Convolve(float* out, int32_t n, bool useFft, int32_t length) noexcept
{
    const int32_t d = m_halfWidth;
    float* padded = m_padded.Data();
    const float* w = m_weights.Data();
    if (!useFft)
    {
        YVec::MultiplyConstant(padded, w[0], out, n);
        for (int32_t k = 1; k <= 2 * d; ++k)
            for (int32_t i = 0; i < n; ++i)
                out[i] += w[k] * padded[i + k];
        return;
    }
    // The spectral product convolves where the direct loop correlates; the two agree because the
    // weights are symmetric.
    m_fft.Forward(padded, padded);
    YVec::MultiplyPacked(padded, m_kernelSpectrum.Data(), padded, length);
    m_fft.Inverse(padded, padded);
    if (std::fabs(m_fft.Scale() - 1.0f) >= 1e-10f)
        YVec::MultiplyConstant(padded, m_fft.Scale(), length);
    // The kernel starts at index 0, so the centred result begins 2d values later.
    YVec::Copy(padded + 2 * d, out, n);
}
