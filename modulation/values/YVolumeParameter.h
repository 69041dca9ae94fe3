#pragma once

#include "modulation/values/YValueVolume.h"
#include "parameters/classes/YParameterDoubleKind.h"

#include <algorithm>
#include <cmath>

/// An amplitude parameter shown in decibels, with the two operations the volume kind adds: scaling
/// the value by a factor, and the ramp of a block from the remembered value (the ramp start) to the
/// applied one.
class YVolumeParameter : public YParameterDoubleKind<YValueVolume>
{
public:
    using YParameterDoubleKind::YParameterDoubleKind;

    /// value := clamp(value x factor, minimum, maximum); the applied copy follows and both changed
    /// flags are set. Always true.
    bool Scale(double factor) noexcept
    {
        YValueDouble& value = Value();
        const double scaled = std::clamp(value.Get() * factor, value.GetMin(), value.GetMax());
        value.Reference().Set(scaled);
        value.SetChanged(1);
        SetApplied(scaled);
        return true;
    }
    /// The ramp over n samples, scaled by factor: when the applied value moved from the remembered one
    /// by 1e-10 or more, start := remembered x factor, step := (applied - remembered) x factor / n, the
    /// remembered value takes the applied one and the result is true; otherwise start := applied x
    /// factor, step := 0, false. Audio thread; never allocates, never waits.
    bool Ramp(int32_t n, double factor, double& start, double& step) noexcept
    {
        const double applied = GetApplied();
        const double remembered = GetRampStart();
        if (std::fabs(applied - remembered) >= 1e-10 && n > 0)
        {
            start = remembered * factor;
            step = (applied - remembered) * factor / n;
            SetRampStart(applied);
            return true;
        }
        start = applied * factor;
        step = 0.0;
        return false;
    }
};
