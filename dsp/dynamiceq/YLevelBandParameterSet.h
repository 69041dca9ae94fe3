#pragma once

#include "dsp/dynamiceq/YLevelBandWidthParameter.h"
#include "dsp/eq/YEqBandParameter.h"
#include "dsp/eq/YEqBandParameterSet.h"
#include "parameters/classes/YParameterFrequencyDecades.h"
#include "parameters/classes/YParameterGainSqrt.h"
#include "parameters/classes/YParameterPercents.h"
#include "parameters/classes/YParameterTimeMs.h"

#include <cstdint>

class YLevelBand;
class YParameter;

/// The seventeen parameters of one level-dependent band. The set is itself the band's "Enable"
/// switch; the sixteen others follow in this order: "Frequency", "Gain", "Q", "Type", "Harmonics",
/// "Harmonics semitones", "Dynamics", "Attack", "Release", "RMS Length", "Peak hold", "Threshold",
/// "Level gain", "Link channels", "Detector delay", "Transient". Each one's value is the band's
/// field (Bind); frequency, gain, Q and dynamics apply to the band's working copies, which the
/// signal path reads. Every change marks the equalizer for a rebuild.
class YLevelBandParameterSet : public YEqBandSwitchParameter
{
public:
    static constexpr int32_t kParameterCount = 17;

    /// The parameters with their own storage and their classes' ranges (Create sets the table's).
    YLevelBandParameterSet();

    /// Names ("label N"; short name the label, "Semitones" for the harmonics interval), ranges,
    /// defaults, flags and numbers of band number N of bandCount; the frequency default spaces the
    /// bands as the initial layout does. automatable sets the host-visible flag of every parameter.
    void Create(YEqGraph& equalizer, int32_t number, int32_t bandCount, int32_t listNumber, bool automatable);

    /// Points every parameter at the band's fields and marks every value changed.
    void Bind(YLevelBand& band);

    /// Parameter k (0 is the set's own switch), in the order above.
    YParameter& At(int32_t k) noexcept;

    YEqBandParameter<YParameterFrequencyDecades> m_frequency;
    YEqBandDoubleParameter m_gain;
    YLevelBandWidthParameter m_q;
    YEqBandChoiceParameter m_type;
    YEqBandParameter<YParameterPercents> m_harmonics;
    YEqBandDoubleParameter m_harmonicsSemitones;
    YEqBandDoubleParameter m_dynamics;
    YEqBandParameter<YParameterTimeMs> m_attack;
    YEqBandParameter<YParameterTimeMs> m_release;
    YEqBandParameter<YParameterTimeMs> m_rmsLength;
    YEqBandParameter<YParameterTimeMs> m_peakHold;
    YEqBandParameter<YParameterGainSqrt> m_threshold;
    YEqBandDoubleParameter m_levelGain;
    YEqBandParameter<YParameterPercents> m_linkChannels;
    YEqBandParameter<YParameterTimeMs> m_detectorDelay;
    YEqBandParameter<YParameterPercents> m_transient;
};
