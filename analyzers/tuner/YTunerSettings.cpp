/*
 * Maps the tuner's settings record to named attributes, one call per value that carries the
 * attribute name, the field and its default; the same calls serve saving and loading.
 */
#include "analyzers/tuner/YTunerSettings.h"

#include "analyzers/detail/YAnalyzerAttributes.h"

namespace
{
// Indexed by the method constants kRobust, kSpectrum and kLoudestFrequency (0 to 2), so the order
// must follow them.
const char* const kModeNames[] = {"Robust", "Spectrum", "Loudest frequency"};
const YEnumNames<3> kModes(kModeNames);
} // namespace

void YTunerSettings::Store(const YStoreContext& context)
{
    // Without an element the fields keep their current values.
    if (context.m_node == nullptr)
        return;
    YAnalyzerAttributes a(context);
    a.Double("BaseFrequency", baseFrequency, 440.0);
    a.Bool("HighAccuracy", highAccuracy, false);
    a.Double("MinFrequency", minFrequency, 20.0);
    a.Double("MaxFrequency", maxFrequency, 1000.0);
    a.Double("Stabilization", stabilization, 0.1);
    a.Name("PitchDetectionMode", pitchDetectionMode, kModeNames, kModes, kRobust, true);
    for (int32_t i = 0; i < kStringCount; ++i)
    {
        // Slot numbers start at 0: slot 3 is stored as "Note3" with default 50.
        YString name = YString::FromLiteral("Note");
        YString digits;
        digits.FromInteger(i, 10, 0, u' ');
        name.Append(digits);
        a.Int(name, notes[i], kDefaultNotes[i]);
    }
    a.Double("LevelThreshold", levelThreshold, 0.0316227766016838);
    a.Double("MinAverageLevel", minAverageLevel, 0.01);
    a.Int("HarmonicCount", harmonicCount, 4);
    a.Double("MaxHarmonicDeviation", maxHarmonicDeviation, 0.05);
    a.Bool("TunerEnabled", tunerEnabled, true);
    a.Bool("PolyTunerEnabled", polyTunerEnabled, true);
}
