#pragma once

#include "modulation/modulators/YLFOPitchShift.h"
#include "modulation/values/YFFTSizeParameter.h"
#include "modulation/values/YModulationParameterKinds.h"
#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterPercents.h"
#include "parameters/classes/YParameterTimeMs.h"

/// The settings of a modulator's mode "Pitch": the detected pitch of the input mapped from a
/// frequency window onto the output, with the detector's range, mode, stabilisation, speed,
/// threshold, accuracy and FFT size, an auto-tune and a pitch shift.
class YLFOPitch
{
public:
    static const char* const kDetectionModeNames[3];

    YLFOPitch();
    YLFOPitch(const YLFOPitch&) = delete;
    YLFOPitch& operator=(const YLFOPitch&) = delete;

    /// Names, ranges and initial values of every setting.
    void Define();

    YParameterPercents m_lfoModulation;
    YLogFrequencyParameter m_minFrequency;
    YLogFrequencyParameter m_maxFrequency;
    YLogFrequencyParameter m_minFrequencyRec;
    YLogFrequencyParameter m_maxFrequencyRec;
    YParameterChoice m_pitchDetectionMode;
    YParameterTimeMs m_stabilization;
    YParameterPercents m_speed;
    YVolumeParameter m_threshold;
    YParameterPercents m_accuracy;
    YFFTSizeParameter m_fftSize;
    YParameterPercents m_autoTuneSpeed;
    YParameterPercents m_autoTuneDepth;
    YLFOPitchShift m_shift;
    bool m_autoTuneEnable = false;
};
