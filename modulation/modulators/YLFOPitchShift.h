#pragma once

#include "modulation/values/YModulationParameterKinds.h"
#include "parameters/classes/YParameterInt.h"

/// The pitch shift of a modulator's mode "Pitch": octaves, semitones and cents, added together.
class YLFOPitchShift
{
public:
    YLFOPitchShift();
    YLFOPitchShift(const YLFOPitchShift&) = delete;
    YLFOPitchShift& operator=(const YLFOPitchShift&) = delete;

    /// Names, ranges and initial values.
    void Define();
    /// The whole shift in semitones.
    double GetSemitones() const noexcept;

    YParameterInt m_octaves;
    YParameterInt m_semitones;
    YPitchParameter m_cents;
};
