#pragma once

#include "analyzers/spectrum/YAnalyzerCurveStyle.h"
#include "analyzers/spectrum/YComparisonCurve.h"
#include "analyzers/spectrum/YSonogramPalette.h"
#include "foundation/core/YColor.h"
#include "generators/envelopes/YEnvelope.h"
#include "dsp/eq/YGraphViewRange.h"

#include <cstdint>

/// The user-facing settings of a spectrum analyzer that its owners store with their own settings
/// (each field named after its key), beside the ones the analyzer keeps itself ("Enabled",
/// "Source", "AnalyzerChannelMode", "SuperResolution", "FFTSizePow", "EnableWhenHidden", "Alpha").
/// The engine and the display layers read the fields directly.
struct YAnalyzerSettings
{
    static constexpr int32_t kPlotCount = 4;

    // The ranges a load keeps the sizing settings in, so that no stored value can ask for an
    // undefined shift, a huge transform, a negative overlap, an average that exhausts memory or a
    // level range of zero width.
    static constexpr int32_t kMinFftSizePow = 6;
    static constexpr int32_t kMaxFftSizePow = 16;
    static constexpr int32_t kMinOverlapPow = 0;
    static constexpr int32_t kMaxOverlapPow = 5;
    static constexpr double kMaxAverageLength = 10.0;
    static constexpr int32_t kMinResolutionDb = -200;
    static constexpr int32_t kMaxResolutionDb = -1;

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
    /// "Zoom": the view range of the analyzer's graph.
    YGraphViewRange zoom;
    /// "Prefiltering": the spectral weighting and its "Depth".
    YEnvelope prefiltering;
    double prefilteringDepth = 1.0;
    /// "AP0" to "AP3": which accumulator kinds are drawn.
    bool plotEnabled[kPlotCount] = {true, false, false, false};
    /// "Sonogram".
    bool sonogramEnabled = false;
    float sonogramAlpha = 1.0f;
    /// The styles of the plots "AP0" to "AP3" and of the comparison curve.
    YAnalyzerCurveStyle plotStyles[kPlotCount];
    YAnalyzerCurveStyle comparisonStyle;
    /// "Colors": the sonogram's scale.
    YSonogramPalette sonogramColors;
    /// "Comparison": the stored curve shown beside the spectra.
    YComparisonCurve comparison;
};
