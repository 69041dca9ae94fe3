/*
 * Builds the settings of the pitch mode in two stages. The constructor gives every parameter a
 * provisional value and range, then calls Define, which sets the names, final ranges and starting
 * values. Define can be called again to restore them all, including the nested pitch shift and the
 * plain auto-tune flag. The four frequencies are stored as log10 of hertz, so limits and starting
 * values must be given as logarithms too.
 */
#include "modulation/modulators/YLFOPitch.h"

#include "modulation/modulators/detail/YModulatorDefinitions.h"

#include <cmath>

using namespace YModulatorDefinitions;

namespace
{

/// log10 of 20 Hz, 20000 Hz and 440 Hz: the range and start of the log-frequency values.
constexpr double kLog20 = 1.3010299956639813;
// Exactly 3 above kLog20, as the range spans three decades.
constexpr double kLog20000 = 4.301029995663981;
constexpr double kLog440 = 2.6434526764861874;

void MakeLogFrequency(YLogFrequencyParameter& parameter)
{
    YValueDouble& v = parameter.Value();
    v.SetIncrements(0.00075, 0.0075);
}

} // namespace

// The stored mode is an index into this list, so reordering the names would change what a saved
// number means. The constructor passes the count 3 separately, and it must match.
const char* const YLFOPitch::kDetectionModeNames[3] = {"Robust", "Spectrum", "Loudest frequency"};

YLFOPitch::YLFOPitch()
    : m_lfoModulation(YValueReference<double>(0.0), 0.0, 1.0),
      m_minFrequency(YValueReference<double>(kLog440), kLog20, kLog20000),
      m_maxFrequency(YValueReference<double>(kLog440), kLog20, kLog20000),
      m_minFrequencyRec(YValueReference<double>(kLog440), kLog20, kLog20000),
      m_maxFrequencyRec(YValueReference<double>(kLog440), kLog20, kLog20000),
      m_pitchDetectionMode(YValueReference<int32_t>(0), kDetectionModeNames, 3),
      m_stabilization(YValueReference<double>(0.0), 0.0, 1.0),
      m_speed(YValueReference<double>(0.0), 0.0, 1.0),
      m_threshold(YValueReference<double>(0.0), 0.0, 1.0),
      m_accuracy(YValueReference<double>(0.0), 0.0, 1.0),
      m_fftSize(YValueReference<int32_t>(12), 8, 14),
      m_autoTuneSpeed(YValueReference<double>(0.0), 0.0, 1.0),
      m_autoTuneDepth(YValueReference<double>(0.0), 0.0, 1.0)
{
    for (YLogFrequencyParameter* p : {&m_minFrequency, &m_maxFrequency, &m_minFrequencyRec, &m_maxFrequencyRec})
        MakeLogFrequency(*p);
    Define();
}

void YLFOPitch::Define()
{
    DefineReal(m_lfoModulation, "LFO modulation", "LFOModulation", 0.0, 1.0, 0.0);
    // The frequency window starts fully open, with its ends on the range limits of 20 Hz and 20000
    // Hz.
    DefineReal(m_minFrequency, "Min frequency", "MinFrequency", kLog20, kLog20000, std::log10(20.0));
    DefineReal(m_maxFrequency, "Max frequency", "MaxFrequency", kLog20, kLog20000, std::log10(20000.0), 1.0);
    // The recognised range starts narrower, from 50 Hz (about 1.699) to 1000 Hz (3.0), within the
    // same limits.
    DefineReal(m_minFrequencyRec, "Min recognized frequency", "MinFrequencyRec", kLog20, kLog20000,
               std::log10(50.0));
    m_minFrequencyRec.SetShortName(YString::FromLiteral("Min recognized"));
    DefineReal(m_maxFrequencyRec, "Max recognized frequency", "MaxFrequencyRec", kLog20, kLog20000,
               std::log10(1000.0), 1.0);
    m_maxFrequencyRec.SetShortName(YString::FromLiteral("Max recognized"));
    // Repeated after the definitions, so the step sizes hold whatever DefineReal sets.
    for (YLogFrequencyParameter* p : {&m_minFrequency, &m_maxFrequency, &m_minFrequencyRec, &m_maxFrequencyRec})
        MakeLogFrequency(*p);
    m_pitchDetectionMode.Init(nullptr, YString::FromLiteral("Pitch detection mode"),
                              YString::FromLiteral("PitchDetectionMode"), YString(), 0);
    DefineReal(m_stabilization, "Stabilization", nullptr, 0.0, 1.0, 0.01);
    DefineReal(m_speed, "Speed", nullptr, 0.0, 1.0, 0.75);
    DefineReal(m_threshold, "Threshold", nullptr, 0.0, 1.0, 0.1);
    DefineReal(m_accuracy, "Detection accuracy", "Accuracy", 0.0, 1.0, 0.8);
    DefineInteger(m_fftSize, "FFT size", "FFTSize", 8, 14, 12);
    DefineReal(m_autoTuneSpeed, "Auto-tune speed", "AutoTuneSpeed", 0.0, 1.0, 0.5);
    DefineReal(m_autoTuneDepth, "Auto-tune depth", "AutoTuneDepth", 0.0, 1.0, 0.5);
    // The shift already defined itself when it was constructed; this call makes a later Define
    // reset it as well.
    m_shift.Define();
    m_autoTuneEnable = false;
}
