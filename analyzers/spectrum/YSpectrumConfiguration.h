#pragma once

#include "analyzers/spectrum/YFrequencyBinMap.h"
#include "analyzers/spectrum/YSpectrumChannel.h"
#include "analyzers/spectrum/YSpectrumLevel.h"
#include "dsp/spectral/YSignalWindow.h"
#include "foundation/containers/YFloatArray.h"
#include "kernels/filters/YBiquadFilter.h"
#include "kernels/spectral/YFFT.h"

#include <cstdint>

/// Everything a spectrum analyzer's set-up derives from its input rate, FFT length, upper display
/// frequency, time resolution and window type: the decimation and its anti-alias cascade, the
/// transform, the analysis window, the working arrays, the half-band cascade of the multi-level
/// analysis and the six display-bin maps. The analyzer holds one in force and swaps in a whole
/// one built apart (YSpectrumAnalyzer::PrepareConfigurationAside), so that a reader under the
/// analysis lock never meets one half made. Not synchronised; allocates while it is configured.
struct YSpectrumConfiguration
{
    static constexpr int32_t kDisplayBins = 1024;
    static constexpr int32_t kLevelCount = YSpectrumChannel::kLevelCount;

    /// What a configuration is made for.
    struct Request
    {
        double sampleRate = 0.0;
        int32_t fftSize = 0;
        int32_t upperFrequency = 0;
        double timeResolution = 0.0;
        int32_t windowType = 0;
        bool operator==(const Request&) const = default;
    };

    YSpectrumConfiguration();

    /// The window type first, then the rest for the request (`Configure`); cheap when nothing
    /// changed. Allocates.
    void Apply(const Request& request);
    /// The window type (0..8, YSignalWindow); regenerates the window when it changed.
    void SetWindowType(int32_t type);
    /// Set-up for an input rate, an FFT length N (a power of two), the upper display frequency and
    /// the time resolution c (0: window of N samples, 1: 20 ms): decimation above 100 kHz to an
    /// analysis rate of 50 to 100 kHz, the transform, the window length, the working arrays and the
    /// six maps. Cheap when nothing changed. Allocates.
    void Configure(double sampleRate, int32_t fftSize, int32_t upperFrequency, double timeResolution);

    double inputRate = 0.0;
    double analysisRate = 0.0;
    int32_t decimation = 1;
    YFFT fft;
    YSignalWindow window;
    /// 1 over the window's sum (0 for an empty window).
    float magnitudeScale = 0.0f;
    /// A transformed frame, N values, and its magnitudes, N / 2.
    YFloatArray frameWork;
    YFloatArray magnitudes;
    /// The decimated samples of a fed chunk and a level's half-band output.
    YFloatArray decimationScratch;
    YFloatArray octaveScratch;
    YFrequencyBinMap wholeMap;
    YFrequencyBinMap levelMaps[kLevelCount];
    YBiquadFilter antiAlias[YSpectrumLevel::kSections];
    int32_t antiAliasCount = YSpectrumLevel::kSections;
    YBiquadFilter halfBand[YSpectrumLevel::kSections];
    int32_t halfBandCount = YSpectrumLevel::kSections;
};
