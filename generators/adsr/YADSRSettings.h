#pragma once

#include <cstdint>

/// The fourteen settings of an ADSR envelope, in their fixed order (the order of the ADSR's change
/// events). Times are seconds, levels 0..1, shapes -1..1, the tremolo rate log10 of hertz.
struct YADSRSettings
{
    /// Number of settings; index i is the change event i of the envelope.
    static constexpr int32_t kCount = 14;

    double Delay = 0.0;
    double Attack = 0.01;
    double Hold = 0.0;
    double Decay = 0.01;
    double Release = 0.05;
    double TremoloFadeIn = 0.0;
    double Sustain = 0.5;
    double Smoothing = 0.0;
    double HoldLevel = 1.0;
    double Tremolo = 0.0;
    double AttackShape = 0.0;
    double DecayShape = 0.0;
    double ReleaseShape = 0.0;
    /// log10(6): a 6 Hz tremolo.
    double TremoloRate = 0.7781512503836436;

    /// Setting i (0..13) in record order.
    double& At(int32_t i) noexcept { return (&Delay)[i]; }
    double At(int32_t i) const noexcept { return (&Delay)[i]; }
};
static_assert(sizeof(YADSRSettings) == YADSRSettings::kCount * sizeof(double), "fourteen doubles in order");
