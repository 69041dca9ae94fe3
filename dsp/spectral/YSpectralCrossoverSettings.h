#pragma once

#include "foundation/containers/YSmallArray.h"

#include <cstdint>

/// The settings a spectral crossover is configured from (filled by the multiband plug-in class).
struct YSpectralCrossoverSettings
{
    /// 0 "Spectrum" (bins by level), 1 "Tonal/Transient" (bins by onset).
    int32_t mode = 0;
    int32_t channels = 1;
    /// Pointer stride between bands; raised to at least channels.
    int32_t stride = 1;
    /// FFT length N, a power of two; the crossover's latency.
    int32_t frameSize = 2048;
    int32_t bands = 1;
    double sampleRate = 48000.0;
    /// Share of a frame kept for the next one.
    double overlap = 0.75;
    /// The bands - 1 crossover levels in dB, ascending.
    YSmallArray<double, 8> levels;
    /// Band slope in dB of gain per dB of level.
    double slope = 1.0;
    /// Spectral tilt in dB per octave above 20 Hz ("Spectrum").
    double tone = 0.0;
    /// Width of the smoothing across bins; 0 for none ("Spectrum").
    int32_t smoothingBins = 0;
    /// Seconds over which a bin's mean is taken ("Tonal/Transient").
    double transientResolution = 0.05;
    /// Release time of the onset value in seconds ("Tonal/Transient").
    double transientRelease = 0.01;
};
