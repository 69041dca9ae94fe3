/*
 * Defines the three parts of the pitch shift and adds them up in semitones; the constructor's
 * ranges are provisional until Define replaces them.
 */
#include "modulation/modulators/YLFOPitchShift.h"

#include "modulation/modulators/detail/YModulatorDefinitions.h"

using namespace YModulatorDefinitions;

YLFOPitchShift::YLFOPitchShift()
    : m_octaves(YValueReference<int32_t>(0), 0, 1), m_semitones(YValueReference<int32_t>(0), 0, 1),
      m_cents(YValueReference<double>(0.0), -12.0, 12.0)
{
    m_octaves.Value().SetFormat(YString::FromLiteral("{+0}"));
    m_semitones.Value().SetFormat(YString::FromLiteral("{+0}"));
    Define();
}

void YLFOPitchShift::Define()
{
    DefineInteger(m_octaves, "Shift octaves", "ShiftOctaves", -10, 10, 0, 0.5);
    DefineInteger(m_semitones, "Shift semitones", "ShiftSemitones", -24, 24, 0, 0.5);
    DefineReal(m_cents, "Shift cents", "ShiftCents", -100.0, 100.0, 0.0, 0.5);
    m_cents.Value().SetFormat(YString::FromLiteral("{+0.1}"));
}

double YLFOPitchShift::GetSemitones() const noexcept
{
    // One octave, -5 semitones and 25 cents give 12 - 5 + 0.25 = 7.25. With all parts at their
    // limits the sum reaches 145 either way.
    return 12.0 * m_octaves.Value().Get() + m_semitones.Value().Get() + m_cents.Value().Get() * 0.01;
}
