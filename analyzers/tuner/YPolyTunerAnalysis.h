#pragma once

#include "dsp/spectral/YSpectralAnalysis.h"
#include "foundation/containers/YAlignedBuffer.h"

#include <cstdint>

/// The spectral analysis of the polyphonic tuner: magnitudes and phase-vocoder bin frequencies,
/// with the list of spectral peaks the detection works on.
class YPolyTunerAnalysis : public YSpectralAnalysis
{
public:
    /// The analysis's set-up, then room for N/2 peaks. Allocates.
    void Setup(double overlapFraction, double sampleRate, int32_t frameSize);

    int32_t* Peaks() noexcept { return m_peaks.Data(); }
    int32_t PeakCapacity() const noexcept { return m_peaks.Count(); }

private:
    YAlignedBuffer<int32_t> m_peaks;
};

/// Writes the bins of the local maxima of count magnitudes, in ascending order, into peaks (at
/// most capacity): bin j from 2 to count - 3 is a peak when it is greater than its two neighbours
/// on each side. Fewer than 5 bins have none. Returns the number written. Never allocates.
int32_t FindSpectralPeaks(const float* magnitudes, int32_t count, int32_t* peaks, int32_t capacity) noexcept;
