#pragma once

#include "parameters/values/detail/YValueMath.h"

#include <cmath>
#include <cstdint>

// The gain ramp shared by the ramped parameter classes.
namespace YGainRamp
{
/// With applied value a and ramp start r: when |a - r| >= 1e-10 the ramp runs from G(r) x scale to
/// G(a) x scale over frames (r := a) and the result is true; otherwise it stays at G(a) x scale
/// with increment 0 and the result is false. Audio thread; never allocates, never waits.
template <typename Gain>
bool Compute(double applied, double& rampStart, int32_t frames, double& start, double& increment, double scale, Gain gain)
{
    if (std::fabs(applied - rampStart) >= YValueMath::kTolerance)
    {
        start = gain(rampStart) * scale;
        increment = frames > 0 ? (gain(applied) * scale - start) / frames : 0.0;
        rampStart = applied;
        return true;
    }
    start = gain(applied) * scale;
    increment = 0.0;
    return false;
}

/// 10^(v/20) computed as exp(v x ln(10)/20); 0 dB (where gains rest) is 1 without the call.
inline double DecibelsToGain(double v) noexcept
{
    return v == 0.0 ? 1.0 : std::exp(v * YValueMath::kDecibelToLn);
}

/// DecibelsToGain that keeps its last result: a gain at rest costs no call from block to block.
/// Used by one thread (the audio thread's blocks).
class DecibelCache
{
public:
    double operator()(double v) noexcept
    {
        if (v != m_decibels)
        {
            m_decibels = v;
            m_gain = DecibelsToGain(v);
        }
        return m_gain;
    }
    /// Whether the call for v would give the kept result without computing it, and that result.
    bool Holds(double v) const noexcept { return v == m_decibels; }
    double Kept() const noexcept { return m_gain; }

private:
    double m_decibels = 0.0;
    double m_gain = 1.0;
};

/// A gain raised to a power, exp(exponent x ln g) for g > 0 and 0 otherwise (a ramp that ends a
/// rounding step below 0 ends at silence, not at the power of a negative), that keeps its last
/// result: a gain and exponent at rest cost no calls from block to block. Used by one thread.
class PowerCache
{
public:
    double operator()(double gain, double exponent) noexcept
    {
        if (gain != m_gain || exponent != m_exponent)
        {
            m_gain = gain;
            m_exponent = exponent;
            m_power = gain > 0.0 ? std::exp(exponent * std::log(gain)) : 0.0;
        }
        return m_power;
    }

private:
    double m_gain = 1.0;
    double m_exponent = 1.0;
    double m_power = 1.0;
};
} // namespace YGainRamp
