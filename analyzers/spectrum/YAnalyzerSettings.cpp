/*
 * Sets the defaults that need more than a field initialiser: the curve styles and the two
 * envelopes.
 */
#include "analyzers/spectrum/YAnalyzerSettings.h"

namespace
{

// The weighting's range: log10 of 20 Hz to log10 of 20 kHz, -80 to +20 dB.
constexpr double kLowestFrequency = 1.3010299956639813;
constexpr double kHighestFrequency = 4.301029995663981;

} // namespace

// Each style lists fill opacity, line opacity, width, peaks, colour values and two colours. The
// colours also become the defaults that Store compares with, so changing one here changes what an
// absent key loads.
YAnalyzerSettings::YAnalyzerSettings()
    : plotStyles{{1.0f, 1.0f, 1, true, true, YColor(0xFF000F25u), YColor(0xFF00347Fu)},
                 {1.0f, 1.0f, 1, false, false, YColor(0xFF051D00u), YColor(0xFF1B7F00u)},
                 {1.0f, 1.0f, 1, false, false, YColor(0xFF280000u), YColor(0xFFBF0000u)},
                 {1.0f, 1.0f, 1, false, false, YColor(0xFF281400u), YColor(0xFFBF5000u)}},
      comparisonStyle(0.3f, 1.0f, 2, false, false, YColor(0xFFBF0000u), YColor(0xFFBF0000u))
{
    smoothnessEnvelope.Reset(1.0, 0.0);
    prefiltering.SetRangeX(kLowestFrequency, kHighestFrequency);
    prefiltering.SetRangeY(-80.0, 20.0);
    prefiltering.Reset(0.0, 0.0);
}
