#include "parameters/classes/YMeterUpdates.h"

#include "parameters/classes/YParameterDouble.h"
#include "parameters/values/detail/YValueMath.h"

#include <algorithm>
#include <cmath>

namespace
{
void Publish(YParameterDouble& meter, double level)
{
    meter.SetBoth(level);
    meter.PostGuiUpdate();
}
} // namespace

double YMeterDecay::Over(int32_t frames) const noexcept
{
    if (frames != m_frames)
    {
        m_power = std::pow(m_perFrame, frames);
        m_frames = frames;
    }
    return m_power;
}

void SetLevelWithDecay(YParameterDouble& meter, const YMeterDecay& decay, double input, int32_t frames)
{
    const double decayed = decay.Over(frames) * meter.Value().Get();
    Publish(meter, std::max(decayed, input));
}

void SetLevelWithLinearDecay(YParameterDouble& meter, double fallPerFrame, double input, int32_t frames)
{
    Publish(meter, std::max(meter.Value().Get() - frames * fallPerFrame, input));
}

void SetReductionWithDecay(YParameterDouble& meter, const YMeterDecay& decay, double input, int32_t frames)
{
    const double depth = 1.0 - std::exp(meter.Value().Get() * YValueMath::kDecibelToLn);
    const double held = std::max(decay.Over(frames) * depth, 1.0 - input);
    Publish(meter, std::log(std::max(1.0 - held, 1e-10)) * YValueMath::kLnToDecibel);
}
