/*
 * Sets up the random mode's parameters: the constructor creates them with provisional ranges and
 * calls Define, which can also be called later to restore the starting state.
 */
#include "modulation/modulators/YLFORandom.h"

#include "modulation/modulators/detail/YModulatorDefinitions.h"

using namespace YModulatorDefinitions;

// Indexed by Mode, so the order must follow the enum values.
const char* const YLFORandom::kModeNames[3] = {"Smooth", "Steps", "Change on MIDI note"};

YLFORandom::YLFORandom()
    : m_lfoModulation(YValueReference<double>(0.0), 0.0, 1.0),
      m_speed(YValueReference<double>(0.0), 0.0, 1.0),
      m_smoothness(YValueReference<double>(0.0), 0.0, 1.0),
      m_phaseShift(YValueReference<double>(0.0), 0.0, 1.0),
      m_intervalSize(YValueReference<double>(0.0), 0.0, 1.0)
{
    Define();
}

void YLFORandom::Define()
{
    DefineReal(m_lfoModulation, "LFO modulation", "LFOModulation", 0.0, 1.0, 0.0);
    // Unlike the provisional 0 to 1, the final range is signed, with 0 in the middle.
    DefineReal(m_speed, "Speed", nullptr, -10.0, 10.0, 0.0, 0.5);
    DefineReal(m_smoothness, "Smoothness", nullptr, 0.0, 1.0, 1.0);
    DefineReal(m_phaseShift, "Phase", "PhaseShift", 0.0, 1.0, 0.75, -0.0);
    DefineReal(m_intervalSize, "Interval size", "IntervalSize", 0.0, 2.0, 0.5, -0.0);
    // These plain members are outside the parameter definitions, so they are reset by hand.
    m_mode = kSmooth;
    m_eachTargetDifferent = false;
    m_syncToLFO = false;
    m_project = false;
    m_trueRandom = false;
}
