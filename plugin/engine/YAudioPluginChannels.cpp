#include "plugin/YAudioPlugin.h"

#include "kernels/YKernels.h"
#include "parameters/classes/YModulatedParameter.h"
#include "platform/primitives/YVec.h"

#include <cmath>

namespace
{

/// A ramp step below this is a constant gain; a gain this close to 1 is unity.
constexpr double kGainTolerance = 1e-10;

/// The block's gain ramp of a parameter, as the single-precision values the kernels apply.
struct Ramp
{
    double start = 1.0;
    double step = 0.0;

    Ramp(YModulatedParameter& gain, int32_t frames, double factor)
    {
        gain.GetGainRamp(frames, start, step, factor);
        start = static_cast<float>(start);
        step = static_cast<float>(step);
    }

    bool Moving() const noexcept { return std::fabs(step) >= kGainTolerance; }
    bool Unity() const noexcept { return std::fabs(start - 1.0) < kGainTolerance; }
};

/// Multiplies a channel in place by the ramp start, start + step, ..., or by a constant gain.
void MultiplyInPlace(float* channel, int32_t frames, double start, double step)
{
    if (std::fabs(step) >= kGainTolerance)
        YKernels::MultiplyByRamp(channel, channel, frames, start, step);
    else if (std::fabs(start - 1.0) >= kGainTolerance)
        YVec::MultiplyConstant(channel, static_cast<float>(start), frames);
}

/// destination = source x ramp, or destination += source x ramp.
void MixChannel(const Ramp& ramp, const float* source, float* destination, int32_t frames, bool add)
{
    if (!source || !destination)
        return;
    if (add)
    {
        if (ramp.Moving())
            YKernels::AddScaledRamp(destination, source, frames, ramp.start, ramp.step);
        else if (std::fabs(ramp.start) >= kGainTolerance)
            YKernels::AddScaled(destination, source, frames, static_cast<float>(ramp.start));
        return;
    }
    if (ramp.Moving())
        YKernels::MultiplyByRamp(destination, source, frames, ramp.start, ramp.step);
    else if (!ramp.Unity())
        YVec::MultiplyConstant(source, static_cast<float>(ramp.start), destination, frames);
    else if (source != destination)
        YVec::Copy(source, destination, frames);
}

} // namespace

void YAudioPlugin::CopyInputsToOutputs(float** inputs, float** outputs, int32_t frames)
{
    if (!inputs || !outputs)
        return;
    for (int32_t c = 0; c < m_activeChannelCount; ++c)
        if (inputs[c] && outputs[c] && inputs[c] != outputs[c])
            YVec::Copy(inputs[c], outputs[c], frames);
}

void YAudioPlugin::ClearOutputs(float** outputs, int32_t frames)
{
    if (!outputs)
        return;
    for (int32_t c = 0; c < m_activeChannelCount; ++c)
        if (outputs[c])
            YVec::Zero(outputs[c], frames);
}

void YAudioPlugin::ApplyGainParameter(YModulatedParameter& gain, float** channels, int32_t frames, double factor)
{
    const Ramp ramp(gain, frames, factor);
    for (int32_t c = 0; c < m_activeChannelCount; ++c)
        if (channels[c])
            MultiplyInPlace(channels[c], frames, ramp.start, ramp.step);
}

void YAudioPlugin::ApplyGainParameterPow(YModulatedParameter& gain, float** channels, int32_t frames, double factor,
                                         double exponent)
{
    const Ramp ramp(gain, frames, factor);
    // A ramp that ends a rounding step below 0 ends at silence, not at the power of a negative.
    const auto power = [exponent](double x) { return x > 0.0 ? std::exp(exponent * std::log(x)) : 0.0; };
    double start = 0.0;
    double step = 0.0;
    if (ramp.Moving() && frames > 0)
    {
        start = power(ramp.start);
        step = (power(ramp.start + ramp.step * frames) - start) / frames;
    }
    else
    {
        if (ramp.Unity())
            return;
        start = power(ramp.start);
    }
    for (int32_t c = 0; c < m_activeChannelCount; ++c)
        if (channels[c])
            MultiplyInPlace(channels[c], frames, start, step);
}

void YAudioPlugin::MixGainParameter(YModulatedParameter& gain, float** sources, float** destinations, int32_t frames,
                                    double factor, bool add)
{
    const Ramp ramp(gain, frames, factor);
    for (int32_t c = 0; c < m_activeChannelCount; ++c)
        MixChannel(ramp, sources[c], destinations[c], frames, add);
}

void YAudioPlugin::MixGainParameterChannel(YModulatedParameter& gain, const float* source, float* destination,
                                           int32_t frames, double factor, bool add)
{
    const Ramp ramp(gain, frames, factor);
    MixChannel(ramp, source, destination, frames, add);
}
