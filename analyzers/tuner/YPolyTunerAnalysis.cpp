/*
 * Sizes the peak list to half a frame and picks out bins that stand above their two neighbours on
 * either side.
 */
#include "analyzers/tuner/YPolyTunerAnalysis.h"

void YPolyTunerAnalysis::Setup(double overlapFraction, double sampleRate, int32_t frameSize)
{
    YSpectralAnalysis::Setup(overlapFraction, sampleRate, frameSize);
    m_peaks.SetCount(frameSize > 0 ? frameSize / 2 : 0);
}

int32_t FindSpectralPeaks(const float* m, int32_t count, int32_t* peaks, int32_t capacity) noexcept
{
    if (count < 5)
        return 0;
    int32_t found = 0;
    // The strict comparisons mean that a flat top of equal bins yields no peak, and the loop
    // limits keep j - 2 and j + 2 inside the array.
    for (int32_t j = 2; j <= count - 3 && found < capacity; ++j)
        if (m[j] > m[j - 2] && m[j] > m[j - 1] && m[j] > m[j + 1] && m[j] > m[j + 2])
            peaks[found++] = j;
    return found;
}
