#pragma once

#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/detail/YGainRamp.h"

#include <cmath>

/// The decibel gain operations over a real-valued parameter class Base whose value is in
/// decibels: a gain factor adds its level, and processing applies 10^(v/20) as a gain ramp.
template <class Base> class YDecibelRamp : public Base
{
public:
    using Base::Base;

    /// v := v + 20 log10 k (as ln k x 20/ln 10), held to the range (upper end first), into the
    /// applied value and the value; true.
    bool ApplyFactor(double factor) override
    {
        this->SetBoth(this->m_value->Get() + std::log(factor) * YValueMath::kLnToDecibel);
        return true;
    }
    /// Audio thread; never allocates, never waits.
    bool GetGainRamp(int32_t frames, double& start, double& increment, double scale) override
    {
        // A gain at rest whose gain is kept gives what the ramp gives, with no register to save.
        const double applied = this->GetApplied();
        if (std::fabs(applied - this->GetRampStart()) < YValueMath::kTolerance && m_gain.Holds(applied))
        {
            start = m_gain.Kept() * scale;
            increment = 0.0;
            return false;
        }
        return ComputeRamp(frames, start, increment, scale);
    }

private:
    [[gnu::noinline]] bool ComputeRamp(int32_t frames, double& start, double& increment, double scale)
    {
        return this->ComputeGainRamp(frames, start, increment, scale, [this](double v) { return m_gain(v); });
    }

    YGainRamp::DecibelCache m_gain;
};
