#include "parameters/classes/YMeterUpdates.h"

#include "kernels/math/YFastMath.h"
#include "parameters/classes/YMeterParameter.h"
#include "parameters/values/detail/YValueMath.h"

#include <algorithm>
#include <cmath>

namespace
{

/// The mirror's relative error grows by a few units of 1e-15 a fall; the margin is far above what
/// it reaches before it is computed whole again.
constexpr double kMirrorMargin = 1e-9;
constexpr int32_t kMirrorSteps = 10000;

void Publish(YMeterParameter& meter, double level)
{
    meter.SetBoth(level);
    meter.MarkMoved();
}

double AmplitudeOf(double level)
{
    return std::pow(10.0, level / 20.0);
}

} // namespace

void YPeakLevel::Remember(double peak) noexcept
{
    m_peak = peak;
    m_level = 20.0 * std::log10(std::max(peak, 1e-10));
}

void YMeterDecay::Remember(int32_t frames) const noexcept
{
    m_power = std::pow(m_perFrame, frames);
    m_frames = frames;
}

void SetLevelWithDecay(YMeterParameter& meter, const YMeterDecay& decay, double input, int32_t frames)
{
    const double decayed = decay.Over(frames) * meter.Value().Get();
    Publish(meter, std::max(decayed, input));
}

void SetDecibelLevelWithLinearFall(YMeterParameter& meter, double fallPerFrame, double peak, int32_t frames,
                                   YPeakLevel& levels)
{
    YMeterParameter::FallMirror& mirror = meter.Mirror();
    const double level = meter.Value().Get();
    const double fallen = level - frames * fallPerFrame;
    // A level written elsewhere (or none yet), or a mirror that fell long enough: computed whole.
    if (level != mirror.level || mirror.steps >= kMirrorSteps)
    {
        mirror.level = level;
        mirror.amplitude = AmplitudeOf(level);
        mirror.steps = 0;
    }
    if (frames != mirror.frames || fallPerFrame != mirror.fall)
    {
        mirror.frames = frames;
        mirror.fall = fallPerFrame;
        mirror.factor = AmplitudeOf(-frames * fallPerFrame);
    }
    const double fallenAmplitude = mirror.amplitude * mirror.factor;
    double peakAmplitude = -1.0;
    if (peak < fallenAmplitude * (1.0 - kMirrorMargin))
    {
        Publish(meter, fallen);
    }
    else
    {
        peakAmplitude = std::max(peak, 1e-10);
        const double peakLevel = levels.Of(peak);
        Publish(meter, std::max(fallen, peakLevel));
        if (meter.Value().Get() != peakLevel || peakLevel == fallen)
            peakAmplitude = -1.0;
    }
    const double written = meter.Value().Get();
    if (written == mirror.level)
        return;
    if (peakAmplitude >= 0.0)
    {
        mirror.amplitude = peakAmplitude;
        mirror.steps = 0;
    }
    else if (written == fallen)
    {
        mirror.amplitude = fallenAmplitude;
        ++mirror.steps;
    }
    else
    {
        // Held to the range.
        mirror.amplitude = AmplitudeOf(written);
        mirror.steps = 0;
    }
    mirror.level = written;
}

void SetReductionWithDecay(YMeterParameter& meter, const YMeterDecay& decay, double input, int32_t frames)
{
    // The depth only turns the shown level back into a gain, so the fast exponential serves.
    const double depth = 1.0 - YFastMath::Exp(meter.Value().Get() * YValueMath::kDecibelToLn);
    const double held = std::max(decay.Over(frames) * depth, 1.0 - input);
    Publish(meter, std::log(std::max(1.0 - held, 1e-10)) * YValueMath::kLnToDecibel);
}
