#pragma once

#include "foundation/core/YColor.h"
#include "generators/envelopes/YEnvelope.h"

#include <cstdint>

/// The user-facing settings of a spectrum analyzer that its owners store with their own settings
/// (each field named after its key), beside the ones the analyzer keeps itself ("Enabled",
/// "Source", "AnalyzerChannelMode", "SuperResolution", "FFTSizePow", "EnableWhenHidden", "Alpha").
/// The engine and the display layers read the fields directly.
struct YAnalyzerSettings
{
    static constexpr int32_t kPlotCount = 4;

    YAnalyzerSettings();

    double slope = 3.0;
    double gain = 0.0;
    double deharmonize = 0.0;
    double decay = 0.0;
    bool normalize = true;
    bool normalizeAbove0 = true;
    bool freeze = false;
    int32_t viewType = 0;
    /// The default "Alpha" is stored against (not stored itself).
    float defaultAlpha = 0.75f;
    double averageLength = 0.3;
    double smoothness = 0.05;
    double minSmoothness = 1.0;
    double timeResolution = 0.0;
    double peakDetection = 0.0;
    double peakDetectionThreshold = -40.0;
    bool maximizedSmoothing = false;
    bool logAveraging = true;
    bool usePeakMax = true;
    bool rainbowEnabled = true;
    float rainbowAlpha = 0.6f;
    int32_t resolutionDb = -60;
    /// "OverlapPow": the overlap fraction is 1 - 2^-OverlapPow.
    int32_t overlapPow = 2;
    /// "WindowType": index into "Rectangular", "Hamming", "Hann", "Blackman", "Cosine", "Lanczos",
    /// "Bartlett", "Gauss", "Kaiser".
    int32_t windowType = 2;
    YColor axisColor;
    YColor gridColor;
    bool comparisonEnable = false;
    /// "SmoothnessEnv": the smoothing width per display bin.
    YEnvelope smoothnessEnvelope;
    /// "Prefiltering": the spectral weighting and its "Depth".
    YEnvelope prefiltering;
    double prefilteringDepth = 1.0;
    /// "AP0" to "AP3": which accumulator kinds are drawn.
    bool plotEnabled[kPlotCount] = {true, false, false, false};
    /// "Sonogram".
    bool sonogramEnabled = false;
    float sonogramAlpha = 1.0f;
};
