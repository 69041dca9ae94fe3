/*
 * Sets up the parameters of the envelope follower mode. The constructor creates them with
 * provisional ranges, then Define assigns names, working ranges and initial values and resets the
 * plain fields. YLFO::PrepareFollowerEngine later reads the detector times and the delay from
 * here, and YLFO::AnalyzeInput reads the threshold.
 */
#include "modulation/modulators/YLFOFollower.h"

#include "modulation/modulators/detail/YModulatorDefinitions.h"

using namespace YModulatorDefinitions;

// Indexed by m_releaseTimeMode, which PrepareFollowerEngine clamps to 0..5; the clamp has to
// change along with the number of names.
const char* const YLFOFollower::kReleaseTimeModeNames[6] = {"Manual",   "Automatic", "Automatic fast",
                                                            "Linear 1", "Linear 2",  "Opto"};
const char* const YLFOFollower::kFollowerModeNames[4] = {"Linear", "Squared", "Logarithmic", "Direct"};

YLFOFollower::YLFOFollower()
    : m_lfoModulation(YValueReference<double>(0.0), 0.0, 1.0),
      m_attack(YValueReference<double>(0.0), 0.0, 1.0),
      m_release(YValueReference<double>(0.0), 0.0, 1.0),
      m_hold(YValueReference<double>(0.0), 0.0, 1.0),
      m_rmsLength(YValueReference<double>(0.0), 0.0, 1.0),
      m_delay(YValueReference<double>(0.0), 0.0, 1.0),
      m_phaseShift(YValueReference<double>(0.0), 0.0, 1.0),
      m_intervalSize(YValueReference<double>(0.0), 0.0, 1.0),
      m_levelMin(YValueReference<double>(0.0), -24.0, 24.0),
      m_levelMax(YValueReference<double>(0.0), -24.0, 24.0),
      m_threshold(YValueReference<double>(1.0), 0.0, 1.0),
      m_bandPassMin(YValueReference<double>(20.0), 20.0, 20000.0, YString::FromLiteral("Off")),
      m_bandPassMax(YValueReference<double>(20000.0), 20.0, 20000.0, YString::FromLiteral("Off")),
      m_bandPassQ(YValueReference<double>(0.7071067811865476), 0.0, 1.0)
{
    m_levelMin.Value().SetFormat(YString::FromLiteral("{+0.2} dB"));
    m_levelMax.Value().SetFormat(YString::FromLiteral("{+0.2} dB"));
    // Replaces the provisional ranges above: the level limits, for example, go from -24..24 to
    // -120..0.
    Define();
    m_lowerBound = {YString::FromLiteral("Level Min"), m_levelMin.Value().Reference().Target(), 1};
    m_upperBound = {YString::FromLiteral("Level Max"), m_levelMax.Value().Reference().Target(), 255};
}

void YLFOFollower::Define()
{
    DefineReal(m_lfoModulation, "LFO modulation", "LFOModulation", 0.0, 1.0, 0.0);
    DefineReal(m_attack, "Attack", nullptr, 0.0, 1.0, 0.01);
    DefineReal(m_release, "Release", nullptr, 0.0, 10.0, 0.1);
    DefineReal(m_hold, "Hold", nullptr, 0.0, 10.0, 0.0);
    DefineReal(m_rmsLength, "RMS length", "RMSLength", 0.0, 1.0, 0.01);
    // In seconds; the full 10 s is 480000 samples at 48000 Hz once PrepareFollowerEngine converts
    // it.
    DefineReal(m_delay, "Delay", nullptr, 0.0, 10.0, 0.0);
    DefineReal(m_phaseShift, "Phase", "PhaseShift", 0.0, 1.0, 0.75, -0.0);
    DefineReal(m_intervalSize, "Interval size", "IntervalSize", 0.0, 2.0, 0.5, -0.0);
    DefineReal(m_levelMin, "Level min", "LevelMin", -120.0, 0.0, -50.0);
    DefineReal(m_levelMax, "Level max", "LevelMax", -120.0, 0.0, 0.0, 1.0);
    // A linear amplitude, not decibels; AnalyzeInput compares it with the sum of the channels when
    // maximizing.
    DefineReal(m_threshold, "Threshold", nullptr, 0.0, 1.0, 0.025);
    m_threshold.SetHelpText(
        YString::FromLiteral("<name>Maximize</name> enables threshold-based maximization."));
    DefineReal(m_bandPassMin, "Bandpass min", "BandPassMin", 20.0, 20000.0, 20.0);
    DefineReal(m_bandPassMax, "Bandpass max", "BandPassMax", 20.0, 20000.0, 20000.0, 1.0);
    DefineReal(m_bandPassQ, "Bandpass Q", "BandPassQ", 0.05, 10.0, 0.7071067811865476);
    m_releaseTimeMode = 0;
    m_project = false;
    m_maximize = false;
    // Index into kFollowerModeNames, so the initial mode is "Logarithmic".
    m_followerMode = 2;
}
