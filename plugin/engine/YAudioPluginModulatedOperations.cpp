/*
 * Applies width, gain, squared gain, balance and dry/wet mix to a block of audio, each from a
 * parameter that may carry a modulation object. Each method checks its arguments, then splits in
 * two: a parameter without modulation gives one value for the block and goes to a constant-gain
 * routine, while a modulated one is written out as one value per sample. Those values land in the
 * member buffers m_valueScratch, which the methods share and often convert in place into weights,
 * so nothing in them outlasts a call. Channels with a null pointer are skipped.
 */
#include "plugin/YAudioPlugin.h"

#include "kernels/YKernels.h"
#include "parameters/classes/YParameterDouble.h"
#include "platform/primitives/YVec.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Distance from a neutral value (0 dB, factor 1, centred pan, unchanged width) below which a
// setting counts as neutral and its arithmetic is left out.
constexpr double kTolerance = 1e-10;
constexpr double kHalfPi = 1.5707963267948966;
/// Samples over which a per-sample width is held.
constexpr int32_t kWidthChunk = 16;

/// A per-sample value block of the plug-in, sized by the set-up for the longest sub-block; it is
/// grown here only for a plug-in that was never set up.
float* Scratch(std::vector<float>& block, int32_t frames)
{
    // The block grows but never shrinks. Growing allocates and invalidates pointers taken from the
    // same block earlier, so a caller fetches its pointer once per block of samples.
    if (block.size() < static_cast<std::size_t>(frames))
        block.resize(static_cast<std::size_t>(frames));
    return block.data();
}

/// A parameter with a modulation object moves within the block.
bool PerSample(const YParameterDouble& parameter)
{
    return parameter.GetModulation() != nullptr;
}

// One value for the whole block, read where the parameter has no modulation object.
double BlockValue(const YParameterDouble& parameter)
{
    return YAudioPluginBase::Parameter::GetModulatedValue(parameter, false, 0.0, false, false);
}

/// The parameter's values of the block: per sample, or its block value in every sample.
float* Values(const YParameterDouble& parameter, std::vector<float>& block, int32_t frames)
{
    // The result points into the given block, and callers overwrite it with gains or weights. Two
    // parameters needed at once must therefore use two different blocks.
    float* values = Scratch(block, frames);
    if (PerSample(parameter))
        YAudioPluginBase::Parameter::FillBlock(parameter, frames, values);
    else
        YVec::Set(static_cast<float>(BlockValue(parameter)), values, frames);
    return values;
}

/// Loudness that keeps a widened or narrowed pair as loud as before.
float WidthCompensation(double c)
{
    // Both branches give 0 dB at c = 0, so the level does not jump there. Widening is turned down
    // and narrowing turned up: c = 1 gives 0.55 - 4.85 = -4.3 dB, a gain of about 0.61; c = -1
    // gives +2.3 dB, about 1.30.
    const double db = c >= 0.0 ? 0.55 * c * c - 4.85 * c : -2.3 * c;
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

void WidenPair(float* left, float* right, int32_t frames, double c)
{
    if (std::fabs(c) < kTolerance)
        return;
    // The parameter is centred on 0 and the kernel's width on 1, so c = -1 becomes 0 and c = 0.5
    // becomes 1.5.
    YKernels::StereoWidth(left, right, left, right, frames, static_cast<float>(1.0 + c), 0);
    const float compensation = WidthCompensation(c);
    YVec::MultiplyConstant(left, compensation, frames);
    YVec::MultiplyConstant(right, compensation, frames);
}

void CopyOrAdd(const float* source, float* destination, int32_t frames, bool add)
{
    if (!source || !destination)
        return;
    if (add)
        YVec::Add(source, destination, frames);
    else if (source != destination)
        YVec::Copy(source, destination, frames);
}

/// destination = source x gain, in place or into the destination.
void Multiply(const float* source, float* destination, int32_t frames, float gain)
{
    if (source == destination)
        YVec::MultiplyConstant(destination, gain, frames);
    else
        YVec::MultiplyConstant(source, gain, destination, frames);
}

} // namespace

// Widens the first two channels in place; further channels are left alone.
void YAudioPlugin::ApplyModulatedWidth(const YParameterDouble& width, float** channels, int32_t frames)
{
    if (frames <= 0 || m_activeChannelCount < 2 || !channels || !channels[0] || !channels[1])
        return;
    if (!PerSample(width))
    {
        WidenPair(channels[0], channels[1], frames, BlockValue(width));
        return;
    }
    // The value at the start of each piece holds for the whole piece: 40 frames run as 16, 16 and
    // 8 samples with values[0], values[16] and values[32].
    const float* values = Values(width, m_valueScratch[0], frames);
    for (int32_t offset = 0; offset < frames; offset += kWidthChunk)
        WidenPair(channels[0] + offset, channels[1] + offset, std::min(kWidthChunk, frames - offset), values[offset]);
}

// The parameter is in decibels, while factor is a linear gain on top of it. At most channelLimit
// channels are written.
void YAudioPlugin::ApplyModulatedGain(const YParameterDouble& gain, float** sources, float** destinations,
                                      int32_t frames, double factor, int32_t channelLimit)
{
    if (frames <= 0 || !sources || !destinations)
        return;
    const int32_t channels = std::min(channelLimit, m_activeChannelCount);
    if (!PerSample(gain))
    {
        const double v = BlockValue(gain);
        // At 0 dB and factor 1 the signal is only copied, and not even that when both arrays are
        // the same.
        if (std::fabs(factor - 1.0) < kTolerance && std::fabs(v) < kTolerance)
        {
            if (sources != destinations)
                for (int32_t c = 0; c < channels; ++c)
                    CopyOrAdd(sources[c], destinations[c], frames, false);
            return;
        }
        // For example, -6 dB with a factor of 2 gives 0.501 x 2, about 1.002.
        const float g = static_cast<float>(std::pow(10.0, v / 20.0) * factor);
        for (int32_t c = 0; c < channels; ++c)
            if (sources[c] && destinations[c])
                Multiply(sources[c], destinations[c], frames, g);
        return;
    }
    // Decibels to gains: exp(v ln 10 / 20).
    float* gains = Values(gain, m_valueScratch[0], frames);
    // The decibels become gains once, before the channel loop, and every channel reuses them: -6 x
    // 0.1151 = -0.691, whose exponential is 0.501.
    YVec::MultiplyConstant(gains, static_cast<float>(std::log(10.0) / 20.0), frames);
    YVec::Exp(gains, gains, frames);
    const bool scale = std::fabs(factor - 1.0) >= kTolerance;
    for (int32_t c = 0; c < channels; ++c)
    {
        if (!sources[c] || !destinations[c])
            continue;
        YVec::Multiply(sources[c], gains, destinations[c], frames);
        if (scale)
            YVec::MultiplyConstant(destinations[c], static_cast<float>(factor), frames);
    }
}

// The parameter is a linear value and its square is the gain, so 0.5 gives 0.25, about -12 dB.
void YAudioPlugin::ApplyModulatedSquaredGain(const YParameterDouble& gain, float** sources, float** destinations,
                                             int32_t frames, bool add)
{
    if (frames <= 0 || !sources || !destinations)
        return;
    if (!PerSample(gain))
    {
        const double v = BlockValue(gain);
        const bool unity = std::fabs(v - 1.0) < kTolerance;
        const float g = static_cast<float>(v * v);
        for (int32_t c = 0; c < m_activeChannelCount; ++c)
        {
            if (!sources[c] || !destinations[c])
                continue;
            if (unity)
                CopyOrAdd(sources[c], destinations[c], frames, add);
            else if (add)
                YKernels::AddScaled(destinations[c], sources[c], frames, g);
            else
                Multiply(sources[c], destinations[c], frames, g);
        }
        return;
    }
    float* gains = Values(gain, m_valueScratch[0], frames);
    YVec::Square(gains, gains, frames);
    for (int32_t c = 0; c < m_activeChannelCount; ++c)
    {
        if (!sources[c] || !destinations[c])
            continue;
        if (add)
            YVec::AddProduct(sources[c], gains, destinations[c], frames);
        else
            YVec::Multiply(sources[c], gains, destinations[c], frames);
    }
}

// Balances a stereo pair; pan is held to [-1, 1] and level is in decibels, with 6 dB giving a law
// factor of 1.
void YAudioPlugin::ApplyModulatedBalance(const YParameterDouble& pan, const YParameterDouble& level, float** sources,
                                         float** destinations, int32_t frames, bool add)
{
    if (frames <= 0 || !sources || !destinations)
        return;
    // The channel count is tested first, so entry 1 of the arrays is read only when there are two
    // channels. Without a complete pair the pan is ignored and the channels present pass through.
    if (m_activeChannelCount != 2 || !sources[0] || !sources[1] || !destinations[0] || !destinations[1])
    {
        for (int32_t c = 0; c < m_activeChannelCount; ++c)
            CopyOrAdd(sources[c], destinations[c], frames, add);
        return;
    }
    if (!PerSample(pan) && !PerSample(level))
    {
        const double h = std::clamp(BlockValue(pan), -1.0, 1.0);
        // At the centre the law's scale is 1 whatever the level, so the level need not be read.
        if (std::fabs(h) < kTolerance)
        {
            CopyOrAdd(sources[0], destinations[0], frames, add);
            CopyOrAdd(sources[1], destinations[1], frames, add);
            return;
        }
        const double k = std::pow(10.0, (BlockValue(level) - 6.0) / 20.0);
        YKernels::BalancePanLaw(destinations[0], destinations[1], sources[0], sources[1], frames, 1.0f,
                                static_cast<float>(h), static_cast<float>(k), add ? 1 : 0, nullptr);
        return;
    }
    // If just one of the two is modulated, the other is filled with its constant, so a single loop
    // serves both cases.
    const float* pans = Values(pan, m_valueScratch[0], frames);
    // The levels in dB become the pan laws' factors, k = exp((level - 6) ln 10 / 20).
    float* laws = Values(level, m_valueScratch[1], frames);
    YVec::AddConstant(laws, -6.0f, frames);
    YVec::MultiplyConstant(laws, static_cast<float>(std::log(10.0) / 20.0), frames);
    YVec::Exp(laws, laws, frames);
    const float* inLeft = sources[0];
    const float* inRight = sources[1];
    float* outLeft = destinations[0];
    float* outRight = destinations[1];
    for (int32_t i = 0; i < frames; ++i)
    {
        // A pan that is not a number is the centre, as in the balance kernels.
        const float h = std::isnan(pans[i]) ? 0.0f : std::clamp(pans[i], -1.0f, 1.0f);
        // The scale runs from 1 at the centre to the law factor at either end: a level of 3 dB
        // gives 0.708, and at h = 0.5 the scale is about 0.854.
        const float scale = (laws[i] - 1.0f) * std::fabs(h) + 1.0f;
        // Both inputs are read before either output is written, since the destinations may be the
        // source buffers.
        const float l = inLeft[i];
        const float r = inRight[i];
        // The side panned away from fades and its lost part moves across: h = 0.5 gives 0.5 l on
        // the left and r + 0.5 l on the right, before scaling.
        const float left = (h >= 0.0f ? (1.0f - h) * l : l - h * r) * scale;
        const float right = (h >= 0.0f ? r + h * l : (1.0f + h) * r) * scale;
        if (add)
        {
            outLeft[i] += left;
            outRight[i] += right;
        }
        else
        {
            outLeft[i] = left;
            outRight[i] = right;
        }
    }
}

// The wet buffers are both input and result; the dry ones are only mixed in.
void YAudioPlugin::ApplyModulatedDryWet(const YParameterDouble& mix, float** dry, float** wet, int32_t frames,
                                        bool equalPower)
{
    if (frames <= 0 || !dry || !wet)
        return;
    if (!PerSample(mix))
    {
        const double m = BlockValue(mix);
        // Fully wet means the wet buffers already hold the result.
        if (m >= 0.9999999999)
            return;
        // At m = 0.5 equal power weighs both signals by about 0.707, so the squares add up to 1;
        // the linear mix weighs both by 0.5.
        const float wetWeight = static_cast<float>(equalPower ? std::sin(m * kHalfPi) : m);
        const float dryWeight = static_cast<float>(equalPower ? std::cos(m * kHalfPi) : 1.0 - m);
        for (int32_t c = 0; c < m_activeChannelCount; ++c)
            if (dry[c] && wet[c])
                YKernels::MixInto(wet[c], dry[c], frames, wetWeight, dryWeight);
        return;
    }
    float* mixes = Values(mix, m_valueScratch[0], frames);
    if (!equalPower)
    {
        for (int32_t c = 0; c < m_activeChannelCount; ++c)
            if (dry[c] && wet[c])
                YKernels::CrossfadeByBuffer(wet[c], dry[c], wet[c], frames, mixes);
        return;
    }
    float* dryWeights = Scratch(m_valueScratch[1], frames);
    for (int32_t i = 0; i < frames; ++i)
    {
        // The angle is taken out first because mixes[i] is then overwritten with the wet weight.
        const float angle = mixes[i] * static_cast<float>(kHalfPi);
        dryWeights[i] = std::cos(angle);
        mixes[i] = std::sin(angle);
    }
    for (int32_t c = 0; c < m_activeChannelCount; ++c)
        if (dry[c] && wet[c])
            YKernels::MixByBuffers(wet[c], dry[c], frames, mixes, dryWeights);
}
