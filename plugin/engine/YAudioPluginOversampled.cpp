#include "plugin/YAudioPlugin.h"

#include "dsp/delay/YDelayLine.h"
#include "dsp/oversampling/YOversampler.h"
#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"
#include "plugin/engine/YBypassFade.h"

#include <algorithm>

void YAudioPlugin::PassExtraChannels(float** inputs, float** outputs, int32_t frames) noexcept
{
    const int32_t inBuses = inputs ? m_inputBusCount : 0;
    const int32_t outBuses = m_outputBusCount;
    const int32_t sharedBuses = std::min(inBuses, outBuses);
    const int32_t stride = m_busStride;

    // Channels beyond the processed ones pass unchanged, delayed by the latency when it is not 0.
    if (m_channelCount > m_processedChannelCount)
    {
        std::size_t delay = 0;
        for (int32_t b = 0; b < outBuses; ++b)
            for (int32_t c = m_processedChannelCount; c < m_channelCount && c < stride; ++c)
            {
                float* out = outputs[static_cast<std::ptrdiff_t>(b) * stride + c];
                const float* in = b < sharedBuses ? inputs[static_cast<std::ptrdiff_t>(b) * stride + c] : nullptr;
                YDelayLine* line = b < sharedBuses && delay < m_extraChannelDelays.size()
                                       ? m_extraChannelDelays[delay].get()
                                       : nullptr;
                if (b < sharedBuses)
                    ++delay;
                if (!out)
                    continue;
                if (in && line)
                    line->Process(in, out, frames);
                else if (in)
                {
                    if (in != out)
                        YVec::Copy(in, out, frames);
                }
                else
                {
                    YVec::Zero(out, frames);
                }
            }
    }
}

void YAudioPlugin::PassSkippedBlock(float** inputs, float** outputs, int32_t frames) noexcept
{
    if (!outputs || frames <= 0)
        return;
    PassExtraChannels(inputs, outputs, frames);
    // The skipped plug-in counts as bypassed and settled: processing that resumes fades in from
    // the dry signal the rings carry on.
    m_bypassState = 1;
    m_bypassFade = 1.0f;
    NoteBypassRest();
    PassDry(inputs, outputs, frames, BypassAligned());
}

void YAudioPlugin::PassDry(float** inputs, float** outputs, int32_t frames, bool rings) noexcept
{
    const int32_t inBuses = inputs ? m_inputBusCount : 0;
    const int32_t shared = std::min(inBuses, m_outputBusCount);
    const int32_t stride = m_busStride;
    const int32_t processed = m_processedChannelCount;
    for (int32_t b = 0; b < m_outputBusCount; ++b)
        for (int32_t c = 0; c < processed; ++c)
        {
            const int32_t slot = b * stride + c;
            float* out = outputs[slot];
            const float* in = b < shared ? inputs[slot] : nullptr;
            // A channel table that repeats a buffer (one channel handed on as two) delays it once.
            if (!out || (c > 0 && out == outputs[slot - 1]))
                continue;
            const std::size_t index = static_cast<std::size_t>(b * processed + c);
            YBypassRing* ring = rings && index < m_bypassRings.size() ? &m_bypassRings[index] : nullptr;
            if (!in)
                YVec::Zero(out, frames);
            else if (ring)
                ring->Delay(in, out, frames);
            else if (in != out)
                YVec::Copy(in, out, frames);
        }
}

void YAudioPlugin::ProcessOversampledChannels(float** inputs, float** outputs, int32_t frames)
{
    const int32_t inBuses = inputs ? m_inputBusCount : 0;
    const int32_t outBuses = m_outputBusCount;
    const int32_t maxBuses = std::max(inBuses, outBuses);
    const int32_t stride = m_busStride;
    const int32_t processed = m_processedChannelCount;
    float* upIn[kMaxPointers] = {};
    float* upOut[kMaxPointers] = {};
    for (int32_t b = 0; b < maxBuses; ++b)
        for (int32_t c = 0; c < processed; ++c)
        {
            const int32_t state = b * processed + c;
            if (state >= m_oversamplerChannelCount)
                continue;
            YOversamplerChannel& channel = m_oversamplerChannels[state];
            const int32_t slot = b * stride + c;
            if (inBuses > 0)
                m_oversampler->Upsample(channel, b < inBuses ? inputs[slot] : nullptr, frames);
            else
                m_oversampler->PrepareOutput(channel, frames);
            upIn[slot] = inBuses > 0 ? channel.m_input.Data() : nullptr;
            upOut[slot] = channel.m_output.Data();
        }
    ProcessSubBlocks(inBuses > 0 ? upIn : nullptr, upOut, frames * m_oversampler->Factor());
    // The body wrote the oversampled buffers: the outputs are the downsampler's.
    EndClampedBody();
    for (int32_t b = 0; b < outBuses; ++b)
        for (int32_t c = 0; c < processed; ++c)
        {
            const int32_t state = b * processed + c;
            float* out = outputs[static_cast<std::ptrdiff_t>(b) * stride + c];
            if (state < m_oversamplerChannelCount && out)
                m_oversampler->Downsample(m_oversamplerChannels[state], out, frames, false);
        }
    const double ceiling = GetOutputCeiling();
    if (ceiling >= 0.0)
    {
        const float limit = static_cast<float>(ceiling);
        for (int32_t c = 0; c < processed; ++c)
            if (float* out = outputs[c])
                YKernels::Clamp(out, out, frames, -limit, limit);
    }
}

// Out of the limiter's road of outputs below the ceiling, which it would only crowd.
[[gnu::noinline]] void YAudioPlugin::WalkSafetyLimiter(float** outputs, int32_t frames, int32_t channels,
                                                      bool pair) noexcept
{
    // While the level is below the ceiling it shapes no sample: a sample below the ceiling keeps
    // the level below it (the falling form lies between the level and the sample, and with a
    // release below 1 its rounding stays at or below the larger of the two), and the next sample
    // at or beyond the ceiling sets the level to itself exactly (the falling form is then never
    // above the sample). So a stretch of this many samples with none at or beyond the ceiling,
    // met with the level below it, passes untouched, and inside the others the walk jumps from
    // where the level drops below the ceiling to the next sample at or beyond it: only the samples
    // it holds down follow the level. The channels that need the walk over a stretch take it two
    // at a time.
    constexpr int32_t kStretch = 64;
    static_assert(static_cast<double>(static_cast<float>(kSafetyCeiling)) == kSafetyCeiling);
    const double release = m_limiterRelease;
    const uint8_t jumps = release >= 0.0 && release < 0.999999 ? 1 : 0;
    if (pair)
    {
        // A stereo pair asks for both channels' largest magnitudes in one call.
        LimiterChannel& left = m_limiter[0];
        LimiterChannel& right = m_limiter[1];
        for (int32_t start = 0; start < frames; start += kStretch)
        {
            const int32_t n = std::min(frames - start, kStretch);
            float* const l = outputs[0] + start;
            float* const r = outputs[1] + start;
            bool walkLeft = !(left.level < kSafetyCeiling);
            bool walkRight = !(right.level < kSafetyCeiling);
            if (!walkLeft || !walkRight)
            {
                float maxima[2];
                YKernels::MaxAbsEach(l, r, n, maxima);
                walkLeft = walkLeft || maxima[0] >= kSafetyCeiling;
                walkRight = walkRight || maxima[1] >= kSafetyCeiling;
            }
            if (walkLeft || walkRight)
                EndClampedBody();
            if (walkLeft && walkRight)
            {
                double levels[2] = {left.level, right.level};
                YKernels::HoldToCeiling(l, r, n, levels, release, kSafetyCeiling, jumps);
                left.level = levels[0];
                right.level = levels[1];
            }
            else if (walkLeft || walkRight)
            {
                LimiterChannel& state = walkLeft ? left : right;
                double levels[2] = {state.level, 0.0};
                YKernels::HoldToCeiling(walkLeft ? l : r, nullptr, n, levels, release, kSafetyCeiling, jumps);
                state.level = levels[0];
            }
        }
        return;
    }
    for (int32_t start = 0; start < frames; start += kStretch)
    {
        const int32_t end = std::min(frames, start + kStretch);
        LimiterChannel* waiting = nullptr;
        float* waitingOut = nullptr;
        for (int32_t c = 0; c < channels; ++c)
        {
            float* out = outputs[c];
            if (!out)
                continue;
            LimiterChannel& state = m_limiter[static_cast<std::size_t>(c)];
            if (state.level < kSafetyCeiling && !(YKernels::MaxAbs(out + start, end - start) >= kSafetyCeiling))
                continue;
            if (!waiting)
            {
                waiting = &state;
                waitingOut = out;
                continue;
            }
            double levels[2] = {waiting->level, state.level};
            YKernels::HoldToCeiling(waitingOut + start, out + start, end - start, levels, release, kSafetyCeiling,
                                    jumps);
            waiting->level = levels[0];
            state.level = levels[1];
            waiting = nullptr;
        }
        if (waiting)
        {
            double levels[2] = {waiting->level, 0.0};
            YKernels::HoldToCeiling(waitingOut + start, nullptr, end - start, levels, release, kSafetyCeiling, jumps);
            waiting->level = levels[0];
        }
    }
}

void YAudioPlugin::ProcessBypass(float** inputs, float** outputs, int32_t frames, bool useRings)
{
    const int32_t inBuses = inputs ? m_inputBusCount : 0;
    const int32_t shared = std::min(inBuses, m_outputBusCount);
    const int32_t stride = m_busStride;
    const int32_t processed = m_processedChannelCount;
    const bool rings = useRings && BypassAligned();
    const auto ringOf = [&](int32_t b, int32_t c) -> YBypassRing* {
        const std::size_t index = static_cast<std::size_t>(b * processed + c);
        return rings && index < m_bypassRings.size() ? &m_bypassRings[index] : nullptr;
    };

    // A bus or channel without an input has silence as its dry signal: it fades against silence
    // and is zeroed once bypassed, so no output is ever left unwritten.
    const int32_t outBuses = m_outputBusCount;
    if (m_bypassFade >= kBypassFadeSettled)
    {
        PassDry(inputs, outputs, frames, rings);
    }
    else
    {
        float step = static_cast<float>(20.0 / m_sampleRate);
        float start = m_bypassFade;
        if (m_bypassState)
        {
            start = 1.0f - m_bypassFade;
            step = -step;
        }
        // The weight after the block, by the same float steps every channel takes; the fade
        // advances and settles even when no channel is there to carry it.
        float end = start;
        for (int32_t i = 0; i < frames; ++i)
            end = std::min(std::max(end + step, 0.0f), 1.0f);
        for (int32_t b = 0; b < outBuses; ++b)
            for (int32_t c = 0; c < processed; ++c)
            {
                const int32_t slot = b * stride + c;
                float* out = outputs[slot];
                const float* in = b < shared ? inputs[slot] : nullptr;
                if (!out)
                    continue;
                float w = start;
                if (!in)
                {
                    for (int32_t i = 0; i < frames; ++i)
                    {
                        out[i] *= w;
                        w = std::min(std::max(w + step, 0.0f), 1.0f);
                    }
                    continue;
                }
                YBypassRing* ring = ringOf(b, c);
                for (int32_t i = 0; i < frames; ++i)
                {
                    const float dry = ring ? ring->Exchange(in[i]) : in[i];
                    out[i] = (out[i] - dry) * w + dry;
                    w = std::min(std::max(w + step, 0.0f), 1.0f);
                }
            }
        m_bypassFade = m_bypassState ? 1.0f - end : end;
        NoteBypassRest();
    }

    // The auxiliary outputs keep flowing up the tree while the main signal is bypassed.
    if (m_producesAuxOutputs)
        SendExtraChannelSignals(GetAuxBuffers(), frames,
                                std::min(GetAuxChannelCount(), static_cast<int32_t>(m_auxPointers.size())));
}
