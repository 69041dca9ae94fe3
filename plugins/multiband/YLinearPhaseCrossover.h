#pragma once

#include "kernels/spectral/YFFT.h"
#include "dsp/spectral/YFFTConvolver.h"

#include <cstdint>
#include <memory>
#include <vector>

class YAnalogCrossover;

/// The FIR kernels of the linear-phase crossovers, one YFFTConvolver per band, every one of L taps
/// centred at L/2 with an FFT size of 2L, so that every band comes out 3L/2 samples late and the
/// bands add up to the input delayed by that much.
class YLinearPhaseCrossover
{
public:
    YLinearPhaseCrossover();
    YLinearPhaseCrossover(const YLinearPhaseCrossover&) = delete;
    YLinearPhaseCrossover& operator=(const YLinearPhaseCrossover&) = delete;

    /// "Analog LP": band b's kernel is the zero-phase form of the IIR band's magnitude response
    /// (modes 2 to 7 of the design), measured over L samples (a power of two of at least 4).
    /// Set-up work; allocates.
    void BuildFromAnalog(int32_t bands, YAnalogCrossover& design, int32_t length);

    /// "Linear-phase" and "Hybrid": windowed-sinc low-passes of L/2 + 1 taps at the crossover
    /// frequencies, the top band their complement and the bands between band-passes (low-pass
    /// times the complement of the one below). With hybrid the windowed length shrinks as the
    /// frequency rises. L is a power of two of at least 8. Set-up work; allocates.
    void BuildWindowedSinc(int32_t bands, const double* frequencies, double sampleRate, int32_t length, bool hybrid);

    int32_t BandCount() const noexcept { return m_bands; }
    /// Kernel of band b.
    YFFTConvolver& Kernel(int32_t band) noexcept { return *m_kernels[static_cast<size_t>(band)]; }
    const YFFTConvolver& Kernel(int32_t band) const noexcept { return *m_kernels[static_cast<size_t>(band)]; }
    /// Delay of every band in samples: (taps + FFT size) / 2 of band 0's kernel.
    int32_t Latency() const noexcept;

private:
    void EnsureKernels(int32_t bands);

    int32_t m_bands = 0;
    std::vector<std::unique_ptr<YFFTConvolver>> m_kernels;
    YFFT m_designFFT;
};
