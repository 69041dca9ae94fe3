#pragma once

#include "modulation/values/YModulationParameterKinds.h"
#include "parameters/classes/YParameterPercents.h"

#include <cstdint>

/// The settings of a modulator's mode "Random": a smoothed or stepped random source (or one drawn
/// anew on every MIDI note), its speed, its mapping through the LFO shape and whether every target
/// gets a value of its own.
class YLFORandom
{
public:
    /// Sub-modes (the stored "Mode").
    enum Mode : int32_t
    {
        kSmooth = 0,
        kSteps = 1,
        kOnNote = 2
    };
    static const char* const kModeNames[3];

    YLFORandom();
    YLFORandom(const YLFORandom&) = delete;
    YLFORandom& operator=(const YLFORandom&) = delete;

    /// Names, ranges and initial values of every setting.
    void Define();

    double LFOModulation() const noexcept { return m_lfoModulation.Value().Get(); }
    double Speed() const noexcept { return m_speed.Value().Get(); }
    double Smoothness() const noexcept { return m_smoothness.Value().Get(); }
    double PhaseShift() const noexcept { return m_phaseShift.Value().Get(); }
    double IntervalSize() const noexcept { return m_intervalSize.Value().Get(); }

    YParameterPercents m_lfoModulation;
    YParameterPercents m_speed;
    YParameterPercents m_smoothness;
    YPhaseParameter m_phaseShift;
    YPhaseParameter m_intervalSize;
    int32_t m_mode = kSmooth;
    bool m_eachTargetDifferent = false;
    bool m_syncToLFO = false;
    bool m_project = false;
    bool m_trueRandom = false;
};
