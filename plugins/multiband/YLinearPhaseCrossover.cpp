#include "plugins/multiband/YLinearPhaseCrossover.h"

#include "foundation/core/YException.h"
#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"
#include "plugins/multiband/YAnalogCrossover.h"

#include <cmath>

YLinearPhaseCrossover::YLinearPhaseCrossover()
{
    m_designFFT.SetDivideInverse(true);
    m_designFFT.SetScale(1.0f);
}

void YLinearPhaseCrossover::EnsureKernels(int32_t bands)
{
    if (bands < 1 || bands > YAnalogCrossover::kMaxBands)
        throw YException("Invalid band count.");
    m_bands = bands;
    while (static_cast<int32_t>(m_kernels.size()) < bands)
        m_kernels.push_back(std::make_unique<YFFTConvolver>());
}

int32_t YLinearPhaseCrossover::Latency() const noexcept
{
    if (m_kernels.empty())
        return 0;
    const YFFTConvolver& k = *m_kernels.front();
    return (k.TapCount() + k.FFTSize()) / 2;
}

void YLinearPhaseCrossover::BuildFromAnalog(int32_t bands, YAnalogCrossover& design, int32_t length)
{
    if (length < 4 || (length & (length - 1)) != 0)
        throw YException("Invalid kernel length.");
    EnsureKernels(bands);
    auto state = std::make_unique<YAnalogCrossoverState>();
    for (int32_t b = 0; b < bands; ++b)
    {
        YFFTConvolver& kernel = *m_kernels[static_cast<size_t>(b)];
        kernel.SetLength(length);
        float* const taps = kernel.Taps().Data();
        YVec::Zero(taps, length);
        taps[0] = 1.0f;
        state->Clear();
        design.RenderBandForDesign(*state, b, taps, taps, length);
        m_designFFT.SetSize(length);
        m_designFFT.Forward(taps, taps);
        // Every bin becomes its magnitude, the DC and Nyquist values too: a band whose chain is
        // negated ("12dB/oct") would otherwise keep its sign there, and the bands would no longer
        // add up to a pure delay at those frequencies.
        taps[0] = std::fabs(taps[0]);
        taps[1] = std::fabs(taps[1]);
        if (2 * length >= 8)
            for (int32_t i = 2; i + 1 < length; i += 2)
            {
                taps[i] = static_cast<float>(std::hypot(static_cast<double>(taps[i]), static_cast<double>(taps[i + 1])));
                taps[i + 1] = 0.0f;
            }
        m_designFFT.Inverse(taps, taps);
        const float gain = m_designFFT.Scale();
        if (std::fabs(gain - 1.0f) >= 1e-10f)
            YVec::MultiplyConstant(taps, gain, length);
        YKernels::Swap(taps, taps + length / 2, length / 2);
        kernel.PrepareSpectrum();
    }
}

void YLinearPhaseCrossover::BuildWindowedSinc(int32_t bands, const double* frequencies, double sampleRate,
                                              int32_t length, bool hybrid)
{
    if (length < 8 || (length & (length - 1)) != 0)
        throw YException("Invalid kernel length.");
    EnsureKernels(bands);
    if (bands < 2)
    {
        // One band: the pass-through centred like the others.
        YFFTConvolver& kernel = *m_kernels[0];
        kernel.SetLength(0);
        kernel.SetLength(length);
        kernel.Taps()[length / 2] = 1.0f;
        kernel.PrepareSpectrum();
        return;
    }
    const int32_t half = length / 2;
    const int32_t quarter = length / 4;
    for (int32_t j = 0; j + 1 < bands; ++j)
        m_kernels[static_cast<size_t>(j)]->DesignLowPass(static_cast<float>(frequencies[j]),
                                                         static_cast<float>(sampleRate), half,
                                                         hybrid ? frequencies[j] : 0.0, true);
    YFFTConvolver& top = *m_kernels[static_cast<size_t>(bands - 1)];
    top.CopyFrom(*m_kernels[static_cast<size_t>(bands - 2)]);
    top.InvertSpectrum();
    for (int32_t j = bands - 2; j >= 1; --j)
    {
        YFFTConvolver& kernel = *m_kernels[static_cast<size_t>(j)];
        kernel.SetLength(length);
        kernel.PrepareSpectrum();
        kernel.MultiplyByComplement(*m_kernels[static_cast<size_t>(j - 1)]);
    }
    for (YFFTConvolver* kernel : {m_kernels[0].get(), &top})
    {
        kernel->SetLength(length);
        float* const taps = kernel->Taps().Data();
        for (int32_t i = half - 1; i >= 0; --i)
            taps[i + quarter] = taps[i];
        YVec::Zero(taps, quarter);
        kernel->PrepareSpectrum();
    }
}
