#pragma once

#include "foundation/containers/YAlignedBuffer.h"
#include "foundation/containers/YFloatArray.h"

#include <cstdint>

/// Maps linearly spaced FFT magnitudes onto display bins spaced logarithmically between a low and
/// a high frequency. Where display bins lie at most one FFT bin apart it interpolates (in the
/// logarithmic domain, with the parabola through a peak bin and its neighbours around peaks); further up it summarises the FFT bins between
/// neighbouring display bins by their maximum or mean.
///
/// Set-up (`SetFrequencies`, `Configure`) allocates; `Map` allocates only while its scratch grows
/// beyond what it held. Not synchronised.
class YFrequencyBinMap
{
public:
    /// Sets count display bins from low to high Hz, frequency i = 10^(log10(low) + i (log10(high) -
    /// log10(low)) / (count - 1)); unchanged count and frequencies (within 1e-10) do nothing. A
    /// count of 1 holds the low frequency alone; 0 or less empties the map.
    void SetFrequencies(int32_t count, double lowFrequency, double highFrequency);
    /// `SetFrequencies`, then the FFT-bin position of every display bin for an FFT of fftSize
    /// points at sampleRate (unless both are unchanged). Returns the number of leading FFT bins
    /// that `Map` reads, never more than the fftSize / 2 bins of the transform.
    int32_t Configure(int32_t fftSize, int32_t count, double sampleRate, double lowFrequency, double highFrequency);
    /// Writes the display values of the FFT magnitudes to out (DisplayBinCount() values); reads
    /// the first BinsNeeded() magnitudes and, for the summarised part, up to the last position (up
    /// to the fftSize / 2 bins of the transform where the display reaches above half the rate).
    /// Every FFT bin below half the rate shows in some display bin; every display bin above half
    /// the rate is 0. The analyzers pass useMaximum true and linear false.
    void Map(const float* magnitudes, float* out, bool useMaximum, bool linear);

    int32_t DisplayBinCount() const noexcept { return m_displayBinCount; }
    /// Centre frequency in Hz of each display bin.
    const float* Frequencies() const noexcept { return m_frequencies.Data(); }
    /// Fractional FFT-bin position of each display bin.
    const float* Positions() const noexcept { return m_positions.Data(); }
    /// Leading display bins that are interpolated.
    int32_t DenseCount() const noexcept { return m_denseCount; }
    /// FFT bins the interpolated part reads.
    int32_t BinsNeeded() const noexcept { return m_binsNeeded; }
    double BinsPerDecade() const noexcept { return m_binsPerDecade; }
    int32_t FFTSize() const noexcept { return m_fftSize; }

private:
    YAlignedBuffer<float> m_frequencies;
    int32_t m_displayBinCount = 0;
    double m_lowFrequency = 0.0;
    double m_highFrequency = 0.0;
    double m_lowExponent = 0.0;
    double m_highExponent = 0.0;
    double m_binsPerDecade = 0.0;
    YFloatArray m_positions;
    int32_t m_denseCount = 0;
    // Leading display bins at or below half the rate.
    int32_t m_shownCount = 0;
    int32_t m_binsNeeded = 0;
    YFloatArray m_scratch;
    int32_t m_fftSize = 0;
    double m_sampleRate = 0.0;
};
