#include "plugin/YAudioPlugin.h"

#include "kernels/YKernels.h"
#include "plugin/engine/YCopyChannels.h"
#include "parameters/classes/YModulatedParameter.h"
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/detail/YGainRamp.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

/// A ramp step below this is a constant gain; a gain this close to 1 is unity.
constexpr double kGainTolerance = 1e-10;

/// The block's gain ramp of a parameter: its start and step as the parameter gives them, in double
/// precision (the ramp kernels take them so; a constant gain becomes a float where it is applied).
struct Ramp
{
    double start = 1.0;
    double step = 0.0;

    Ramp(YModulatedParameter& gain, int32_t frames, double factor)
    {
        gain.GetGainRamp(frames, start, step, factor);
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

/// destination = source (where the two differ), or destination += source.
void CopyOrAdd(const float* source, float* destination, int32_t frames, bool add)
{
    if (!source || !destination)
        return;
    if (add)
        YVec::Add(source, destination, frames);
    else if (source != destination)
        YVec::Copy(source, destination, frames);
}

double ClampPan(double pan)
{
    return pan < -1.0 ? -1.0 : (pan > 1.0 ? 1.0 : pan);
}

/// A pan parameter's movement over one block: from its previous value to its current one, both
/// held to [-1, 1]. A moving parameter takes its current value as the previous one of the next
/// block.
struct PanRamp
{
    double start = 0.0;
    double step = 0.0;
    bool moving = false;

    PanRamp(YParameterDouble& pan, int32_t frames)
    {
        const double value = pan.GetApplied();
        const double previous = pan.GetRampStart();
        moving = std::fabs(value - previous) >= kGainTolerance;
        if (moving)
        {
            pan.SetRampStart(value);
            start = ClampPan(previous);
            step = (ClampPan(value) - start) / frames;
        }
        else
            start = ClampPan(value);
    }
};

/// Balance of a pair by a pan ramp, scaled by (law - 1) x |pan| + 1 when a pan law is given.
void BalancePair(const PanRamp& pan, const float* law, const float* sourceLeft, const float* sourceRight,
                 float* destinationLeft, float* destinationRight, int32_t frames, bool add)
{
    const uint8_t addFlag = add ? 1 : 0;
    const float start = static_cast<float>(pan.start);
    const float step = static_cast<float>(pan.step);
    if (pan.moving)
    {
        if (law)
            YKernels::BalancePanLawRamped(destinationLeft, destinationRight, sourceLeft, sourceRight, frames, 1.0f,
                                          0.0f, start, step, *law, 0.0f, addFlag, nullptr);
        else
            YKernels::BalanceRamped(destinationLeft, destinationRight, sourceLeft, sourceRight, frames, 1.0f, 0.0f,
                                    start, step, addFlag, nullptr);
    }
    else if (std::fabs(pan.start) >= kGainTolerance)
    {
        if (law)
            YKernels::BalancePanLaw(destinationLeft, destinationRight, sourceLeft, sourceRight, frames, 1.0f, start,
                                    *law, addFlag, nullptr);
        else
            YKernels::Balance(destinationLeft, destinationRight, sourceLeft, sourceRight, frames, 1.0f, start,
                              addFlag, nullptr);
    }
    else
    {
        CopyOrAdd(sourceLeft, destinationLeft, frames, add);
        CopyOrAdd(sourceRight, destinationRight, frames, add);
    }
}

/// One channel panned into a stereo pair at half gain: the channel is both inputs of the balance.
void PanChannel(const float* source, float* left, float* right, int32_t frames, double start, double step,
                bool ramped, bool add)
{
    const uint8_t addFlag = add ? 1 : 0;
    if (ramped)
        YKernels::BalanceRamped(left, right, source, source, frames, 0.5f, 0.0f, static_cast<float>(start),
                                static_cast<float>(step), addFlag, nullptr);
    else
        YKernels::Balance(left, right, source, source, frames, 0.5f, static_cast<float>(start), addFlag, nullptr);
}

/// Block length of the pan of a right channel that the left channel's pan overwrites: the right
/// channel is read from a copy, a short piece at a time.
constexpr int32_t kPanPiece = 64;

/// Pans the left source (replacing or adding) and then adds the right source's pan.
void PanChannels(const float* sourceLeft, const float* sourceRight, float* left, float* right, int32_t frames,
                 const PanRamp& leftPan, const PanRamp& rightPan, bool add)
{
    const bool ramped = leftPan.moving || rightPan.moving;
    if (sourceRight != left && sourceRight != right)
    {
        PanChannel(sourceLeft, left, right, frames, leftPan.start, leftPan.step, ramped, add);
        PanChannel(sourceRight, left, right, frames, rightPan.start, rightPan.step, ramped, true);
        return;
    }
    float copy[kPanPiece];
    for (int32_t offset = 0; offset < frames; offset += kPanPiece)
    {
        const int32_t n = std::min(kPanPiece, frames - offset);
        std::memcpy(copy, sourceRight + offset, sizeof(float) * static_cast<std::size_t>(n));
        PanChannel(sourceLeft + offset, left + offset, right + offset, n, leftPan.start + offset * leftPan.step,
                   leftPan.step, ramped, add);
        PanChannel(copy, left + offset, right + offset, n, rightPan.start + offset * rightPan.step, rightPan.step,
                   ramped, true);
    }
}

} // namespace

void YAudioPlugin::CopyInputsToOutputs(float** inputs, float** outputs, int32_t frames)
{
    if (!inputs || !outputs)
        return;
    if (frames <= 0)
        return;
    CopyChannels(inputs, outputs, m_activeChannelCount, frames);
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
    // A unity gain at rest leaves every channel as it is.
    if (!ramp.Moving() && ramp.Unity())
        return;
    for (int32_t c = 0; c < m_activeChannelCount; ++c)
        if (channels[c])
            MultiplyInPlace(channels[c], frames, ramp.start, ramp.step);
}

void YAudioPlugin::ApplyGainParameterPow(YModulatedParameter& gain, float** channels, int32_t frames, double factor,
                                         double exponent, YGainRamp::PowerCache& power)
{
    const Ramp ramp(gain, frames, factor);
    double start = 0.0;
    double step = 0.0;
    if (ramp.Moving() && frames > 0)
    {
        start = power(ramp.start, exponent);
        step = (power(ramp.start + ramp.step * frames, exponent) - start) / frames;
    }
    else
    {
        if (ramp.Unity())
            return;
        start = power(ramp.start, exponent);
    }
    for (int32_t c = 0; c < m_activeChannelCount; ++c)
        if (channels[c])
            MultiplyInPlace(channels[c], frames, start, step);
}

void YAudioPlugin::MixGainParameter(YModulatedParameter& gain, float** sources, float** destinations, int32_t frames,
                                    double factor, bool add)
{
    const Ramp ramp(gain, frames, factor);
    if (!add && !ramp.Moving() && ramp.Unity())
    {
        // A unity gain at rest copies.
        for (int32_t c = 0; c < m_activeChannelCount; ++c)
            if (sources[c] && destinations[c] && sources[c] != destinations[c])
                YVec::Copy(sources[c], destinations[c], frames);
        return;
    }
    for (int32_t c = 0; c < m_activeChannelCount; ++c)
        MixChannel(ramp, sources[c], destinations[c], frames, add);
}

void YAudioPlugin::MixGainParameterChannel(YModulatedParameter& gain, const float* source, float* destination,
                                           int32_t frames, double factor, bool add)
{
    const Ramp ramp(gain, frames, factor);
    MixChannel(ramp, source, destination, frames, add);
}

void YAudioPlugin::ApplyBalanceParameter(YParameterDouble& pan, const float* sourceLeft, const float* sourceRight,
                                         float* destinationLeft, float* destinationRight, int32_t frames, bool add)
{
    if (frames <= 0 || !sourceLeft || !sourceRight || !destinationLeft || !destinationRight)
        return;
    const PanRamp ramp(pan, frames);
    BalancePair(ramp, nullptr, sourceLeft, sourceRight, destinationLeft, destinationRight, frames, add);
}

void YAudioPlugin::ApplyBalanceWidthParameters(YParameterDouble& pan, YParameterDouble& level, const float* sourceLeft,
                                               const float* sourceRight, float* destinationLeft,
                                               float* destinationRight, int32_t frames, bool add)
{
    if (frames <= 0 || !sourceLeft || !sourceRight || !destinationLeft || !destinationRight)
        return;
    const PanRamp ramp(pan, frames);
    // A centred pan at rest copies whatever the law.
    if (!ramp.moving && std::fabs(ramp.start) < kGainTolerance)
    {
        CopyOrAdd(sourceLeft, destinationLeft, frames, add);
        CopyOrAdd(sourceRight, destinationRight, frames, add);
        return;
    }
    // 6 dB is the plain balance; the law is the level lowered by 6 dB, as a gain.
    const double law = std::exp((level.GetApplied() - 6.0) * std::log(10.0) / 20.0);
    if (std::fabs(law - 1.0) < 1e-5)
    {
        BalancePair(ramp, nullptr, sourceLeft, sourceRight, destinationLeft, destinationRight, frames, add);
        return;
    }
    const float lawFactor = static_cast<float>(law);
    BalancePair(ramp, &lawFactor, sourceLeft, sourceRight, destinationLeft, destinationRight, frames, add);
}

void YAudioPlugin::ApplyChannelPanParameters(YParameterDouble& leftPan, YParameterDouble& rightPan, float** sources,
                                             float** destinations, int32_t frames, bool add)
{
    if (frames <= 0 || !sources || !destinations)
        return;
    if (m_activeChannelCount != 2)
    {
        for (int32_t c = 0; c < m_activeChannelCount; ++c)
            CopyOrAdd(sources[c], destinations[c], frames, add);
        return;
    }
    if (!sources[0] || !sources[1] || !destinations[0] || !destinations[1])
        return;
    const PanRamp left(leftPan, frames);
    const PanRamp right(rightPan, frames);
    const bool identity = std::fabs(left.start + 1.0) < kGainTolerance && std::fabs(right.start - 1.0) < kGainTolerance;
    if (!left.moving && !right.moving && identity)
    {
        CopyOrAdd(sources[0], destinations[0], frames, add);
        CopyOrAdd(sources[1], destinations[1], frames, add);
        return;
    }
    PanChannels(sources[0], sources[1], destinations[0], destinations[1], frames, left, right, add);
}

void YAudioPlugin::ApplyWidthParameter(YParameterDouble& width, float** channels, int32_t frames, bool normalise)
{
    if (frames <= 0 || m_activeChannelCount < 2 || !channels || !channels[0] || !channels[1])
        return;
    float* left = channels[0];
    float* right = channels[1];
    const uint8_t normaliseFlag = normalise ? 1 : 0;
    const double value = width.GetApplied();
    const double previous = width.GetRampStart();
    if (std::fabs(value - previous) >= kGainTolerance)
    {
        width.SetRampStart(value);
        YKernels::StereoWidthRamped(left, right, left, right, frames, previous + 1.0, (value - previous) / frames,
                                    normaliseFlag);
    }
    else if (std::fabs(value) >= kGainTolerance)
        YKernels::StereoWidth(left, right, left, right, frames, static_cast<float>(value + 1.0), normaliseFlag);
}
