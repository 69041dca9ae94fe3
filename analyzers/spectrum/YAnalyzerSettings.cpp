#include "analyzers/spectrum/YAnalyzerSettings.h"

namespace
{

// The weighting's range: log10 of 20 Hz to log10 of 20 kHz, -80 to +20 dB.
constexpr double kLowestFrequency = 1.3010299956639813;
constexpr double kHighestFrequency = 4.301029995663981;

} // namespace

YAnalyzerSettings::YAnalyzerSettings()
{
    smoothnessEnvelope.Reset(1.0, 0.0);
    prefiltering.SetRangeX(kLowestFrequency, kHighestFrequency);
    prefiltering.SetRangeY(-80.0, 20.0);
    prefiltering.Reset(0.0, 0.0);
}
