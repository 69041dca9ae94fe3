#include "plugin/YAudioPlugin.h"

#include "dsp/delay/YDelayLine.h"
#include "dsp/gain/YAutoGain.h"
#include "dsp/oversampling/YOversampler.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YTryLock.h"
#include "kernels/YKernels.h"
#include "midi/processor/YMIDIChildrenTryLock.h"
#include "platform/primitives/YVec.h"
#include "foundation/containers/YPooledBlock.h"
#include "platform/threads/YThisThread.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/engine/YBypassFade.h"
#include "plugin/engine/YCopyChannels.h"
#include "plugin/engine/YMIDINodeTransport.h"
#include "plugin/engine/YSleepOnSilence.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <cmath>
#include <type_traits>
#include <utility>

namespace
{

bool IsStereoMode(int32_t mode) noexcept
{
    return mode >= YAudioPlugin::kLeft && mode <= YAudioPlugin::kStereoZeroMono;
}

/// Modes whose effect sees the second channel first: the output pointers are exchanged too.
bool SwapsOutputs(int32_t mode) noexcept
{
    return mode == YAudioPlugin::kRight || mode == YAudioPlugin::kStereo || mode == YAudioPlugin::kRightZeroLeft ||
           mode == YAudioPlugin::kStereoZeroMono;
}

/// The working channel tables of a block: slots entries each, the caller's first inSlots inputs and
/// outSlots outputs, none after them.
void FillWorkingTables(float** inputs, float** outputs, float** in, float** out, int32_t slots, int32_t inSlots,
                       int32_t outSlots) noexcept
{
    // The usual case, one stereo bus in and out: what the loop does for it, without the library's
    // copy the loop becomes.
    if (slots == 2 && inSlots == 2 && outSlots == 2)
    {
        in[0] = inputs[0];
        in[1] = inputs[1];
        out[0] = outputs[0];
        out[1] = outputs[1];
        return;
    }
    for (int32_t i = 0; i < slots; ++i)
    {
        in[i] = i < inSlots ? inputs[i] : nullptr;
        out[i] = i < outSlots ? outputs[i] : nullptr;
    }
}

/// One working channel table of a block: slots entries, the caller's first given ones, none after them.
void FillWorkingTable(float** table, float** copy, int32_t slots, int32_t given) noexcept
{
    // The usual case, one stereo bus beside a second one (a side chain): what the loop does for it.
    if (slots == 4 && given == 2)
    {
        copy[0] = table[0];
        copy[1] = table[1];
        copy[2] = nullptr;
        copy[3] = nullptr;
        return;
    }
    for (int32_t i = 0; i < slots; ++i)
        copy[i] = i < given ? table[i] : nullptr;
}

float ClampOutputBus(float* const* outputs, const float* const* inputs, int32_t channels, int32_t frames, float limit)
{
    // One bus's channels held to the output limit, in pairs of channels in one call, each as the
    // single clamp holds it; a channel the host left out is skipped, one without an input is
    // silence. Returns the bus's largest magnitude written.
    float peak = 0.0f;
    const auto one = [&](int32_t c) {
        if (float* const out = outputs[c])
        {
            if (const float* const in = inputs[c])
                peak = std::max(peak, YKernels::Clamp(out, in, frames, -limit, limit));
            else
                YVec::Zero(out, frames);
        }
    };
    int32_t c = 0;
    for (; c + 2 <= channels; c += 2)
    {
        float* const out0 = outputs[c];
        float* const out1 = outputs[c + 1];
        const float* const in0 = inputs[c];
        const float* const in1 = inputs[c + 1];
        if (out0 && out1 && in0 && in1 && out0 != out1)
            peak = std::max(peak, YKernels::ClampTwo(out0, out1, in0, in1, frames, limit));
        else
        {
            one(c);
            one(c + 1);
        }
    }
    if (c < channels)
        one(c);
    return peak;
}

bool IsSeparatePair(float* const* inputs, float* const* outputs) noexcept
{
    // Two input and two output buffers, neither output one of the inputs or the other output.
    const float* const in0 = inputs[0];
    const float* const in1 = inputs[1];
    const float* const out0 = outputs[0];
    const float* const out1 = outputs[1];
    return in0 && in1 && out0 && out1 && out0 != out1 && out0 != in0 && out0 != in1 && out1 != in0 && out1 != in1;
}

/// Whether a record gives every field the transport rules carry on when a host leaves one out.
bool IsGivenTransport(const YTransportInfo& t) noexcept
{
    return t.tempo >= 0.0 && t.samplePosition >= 0 && t.position >= 0.0 && t.numerator > 0 && t.denominator > 0 &&
           t.barStart >= 0.0;
}

/// A record in wide moves (the compiler's own copy of the record is a string move, an instruction
/// a word): every field, with the flags when withFlags, else all but the flags.
template <bool withFlags>
void CopyTransport(const YTransportInfo& from, YTransportInfo& to) noexcept
{
    static_assert(offsetof(YTransportInfo, flags) == 56 && sizeof(YTransportInfo) == 64 &&
                  std::is_trivially_copyable_v<YTransportInfo>);
    using Wide = long long __attribute__((vector_size(16)));
    using Last = std::conditional_t<withFlags, Wide, uint64_t>;
    unsigned char* const target = reinterpret_cast<unsigned char*>(&to);
    const unsigned char* const source = reinterpret_cast<const unsigned char*>(&from);
    Wide first, second, third;
    Last last;
    std::memcpy(&first, source, 16);
    std::memcpy(&second, source + 16, 16);
    std::memcpy(&third, source + 32, 16);
    std::memcpy(&last, source + 48, sizeof(Last));
    std::memcpy(target, &first, 16);
    std::memcpy(target + 16, &second, 16);
    std::memcpy(target + 32, &third, 16);
    std::memcpy(target + 48, &last, sizeof(Last));
}

/// The safety limiter's envelope of a channel: its squared last sample as it came in, 0 where
/// that is not finite.
double SquaredLastSample(const float* channel, int32_t frames) noexcept
{
    const double tail = channel[frames - 1];
    const double envelope = tail * tail;
    return std::isfinite(envelope) ? envelope : 0.0;
}

} // namespace

// Here, with the block roads: a module's plain block expands it in place.
void YAudioPlugin::UpdateTransport(const YTransportInfo& host) noexcept
{
    YTransportInfo& t = m_transport;
    const uint64_t writes = ++m_transportWrites;
    const uint64_t handed = m_parent && &host == &m_parent->m_transport ? m_parent->m_handedTransport : 0;
    if (handed != 0 && m_takenTransport + 1 == handed)
    {
        // This module took the parent's previous record whole with its flags and position, and
        // nothing wrote the parent's record between that block start and this one: the parent's
        // flags came from the same previous flags and position as the rules below would take, so
        // they would give the parent's flags again (exact).
        CopyTransport<true>(host, t);
        m_transportGiven = true;
        m_previousPosition = t.position;
        m_takenTransport = handed;
        m_handedTransport = writes;
        return;
    }
    const uint8_t previous = t.flags;
    if (m_parent && &host == &m_parent->m_transport && m_parent->m_transportGiven)
    {
        // Every field the rules below carry on when a host leaves it out is given: they would
        // take each as it stands, so the record is taken whole (the flags are this plug-in's own).
        CopyTransport<false>(host, t);
        m_transportGiven = true;
    }
    else
    {
        if (host.tempo >= 0.0)
            t.tempo = host.tempo;
        else if (t.tempo < 0.0)
            t.tempo = 120.0;
        if (host.samplePosition >= 0)
            t.samplePosition = host.samplePosition;
        else
            t.samplePosition = std::max<int64_t>(t.samplePosition, 0) + m_lastBlockLength;
        if (host.position >= 0.0)
            t.position = host.position;
        else if (m_sampleRate > 0.0)
            t.position = std::max(t.position, 0.0) + t.tempo * m_lastBlockLength / (m_sampleRate * 60.0);
        if (host.numerator > 0)
            t.numerator = host.numerator;
        if (host.denominator > 0)
            t.denominator = host.denominator;
        if (host.barStart >= 0.0)
        {
            t.barStart = host.barStart;
        }
        else
        {
            if (t.numerator <= 0)
                t.numerator = 4;
            t.barStart = YTransportInfo::BarStartOf(t.position, t.numerator);
        }
        t.loopStart = host.loopStart;
        t.loopEnd = host.loopEnd;
        m_transportGiven = IsGivenTransport(t);
    }
    // The host's three bits, a change of playing state and a step of more than two quarter notes.
    constexpr uint8_t kKnown =
        YTransportInfo::kPlaying | YTransportInfo::kTransportChanged | YTransportInfo::kPositionJumped;
    static_assert(YTransportInfo::kTransportChanged == YTransportInfo::kPlaying << 2);
    static_assert(YTransportInfo::kPositionJumped == 1 << 1);
    const uint32_t playingMoved = (host.flags ^ previous) & YTransportInfo::kPlaying;
    const uint32_t stepped = std::fabs(t.position - m_previousPosition) > 2.0 ? 1u : 0u;
    t.flags = static_cast<uint8_t>((host.flags & kKnown) | playingMoved << 2 | stepped << 1);
    m_previousPosition = t.position;
    // A record handed unmoved is given: this one then holds all of it, position included.
    m_takenTransport = handed != 0 && t.flags == host.flags ? handed : 0;
    m_handedTransport = m_transportGiven ? writes : 0;
}

void YAudioPlugin::PrepareBlock()
{
    const bool modulated = PrepareSections();
    // A state load on another thread may write the lengths meanwhile (they are shared by the tree).
    YSharedPluginSettings& settings = GetSharedSettings();
    int32_t length = std::atomic_ref<int32_t>(settings.maxLFOBlockSize).load(std::memory_order_relaxed);
    if (IsOffline())
        length = std::min(length, std::atomic_ref<int32_t>(settings.maxLFOBlockSizeOffline).load(std::memory_order_relaxed));
    // While something modulates, sub-blocks are no longer than the modulation's resolution.
    if (modulated)
    {
        m_effectiveBlockSize = std::min(m_processingBlockSize, length);
        m_modulationBlockSize = m_effectiveBlockSize;
    }
    else
    {
        m_effectiveBlockSize = m_processingBlockSize;
        m_modulationBlockSize = std::min(length, m_processingBlockSize);
    }
}

void YAudioPlugin::ProcessAudio(float** inputs, float** outputs, int32_t frames) noexcept
{
    ProcessAudio_Prepare(inputs, frames);
    m_modulationSources.BeginBlock();
    const bool processed = YCatchAll::Run("YAudioPlugin::ProcessAudio", false, [&] {
        UpdateIfChanged();
        ProcessBasicPlugin(inputs, outputs, frames);
        return true;
    });
    if (!processed)
        ++m_failedSubBlocks;
    ProcessAudio_Finish(frames);
}

void YAudioPlugin::ProcessAudio_Prepare(float** inputs, int32_t frames) noexcept
{
    YCatchAll::Run("YAudioPlugin::ProcessAudio_Prepare", [&] {
        if (m_producesAuxOutputs)
            PrepareAuxBuffers(frames);
        // Modules that share the parent's settings add to the parent's sub-block.
        if (!SharesParentSettings())
            GetSharedSettings().ResetAccumulators();
        // The sections run only with something to advance (what PrepareSections found).
        if (m_modulatorProcessing || m_multiParameterBlockFlag || m_multiParameterMeterFlag)
            ProcessSections(inputs, frames, m_activeChannelCount);
        if (m_arp)
        {
            UpdateMIDINodeTransport(m_transport, m_midiTransport);
            m_arp->Process(frames);
        }
    });
}

void YAudioPlugin::ProcessAudio_Finish(int32_t frames) noexcept
{
    YCatchAll::Run("YAudioPlugin::ProcessAudio_Finish", [&] {
        if (m_resetAccumulatorsAfter)
            GetSharedSettings().ResetAccumulators();
        // A plug-in without auxiliary outputs (the flag is fixed when it is made) has nothing to
        // finish, so it leaves the lock alone.
        if (m_producesAuxOutputs && (m_config.flags5 & YPluginConfiguration::kSurroundCapable))
        {
            const YTryLock aux(m_auxLock);
            if (aux.Held())
                FinishAuxOutputs(GetAuxChannelCount(), frames);
        }
        FeedAnalyzers();
    });
}

int32_t YAudioPlugin::DispatchDueMIDIEvents(int32_t maxLength, bool limitByAutomation)
{
    // A block without the event lock leaves the queue untouched for the next block.
    if (!m_blockHoldsEvents)
        return maxLength;
    if (m_midiEvents.Count() == 0)
    {
        // No events: nothing to dispatch, remove or move on.
        m_midiEvents.SetDispatched(0);
        return maxLength;
    }
    int32_t length = maxLength;
    int32_t due = 0;
    // The MIDI node places the due events on the sub-block's timeline.
    if (m_midiEvents[0].offset <= 0)
        UpdateMIDINodeTransport(m_transport, m_midiTransport);
    // A handler may schedule further events (a momentary controller its release): they are
    // inserted at their offsets behind the event being handled, and a due one is handled in this
    // same pass.
    while (due < m_midiEvents.Count() && m_midiEvents[due].offset <= 0)
    {
        const YMIDIScheduledEvent event = m_midiEvents[due];
        m_midiEvents.SetDispatched(++due);
        ProcessMIDIEvent(0, event.message);
    }
    m_midiEvents.SetDispatched(0);
    if (due < m_midiEvents.Count())
        length = std::min(length, m_midiEvents[due].offset);
    if (due > 0 && limitByAutomation)
        length = std::min(length, m_automation.NearestPendingPoint());
    m_midiEvents.RemoveFirst(due);
    m_midiEvents.Advance(length);
    return length;
}

void YAudioPlugin::PassChannel(float** inputs, float** outputs, int32_t bus, int32_t channel, int32_t frames, bool zero)
{
    const int32_t slot = bus * m_busStride + channel;
    float* out = outputs[slot];
    if (!out)
        return;
    const float* in = (!zero && inputs && bus < m_inputBusCount) ? inputs[slot] : nullptr;
    if (in && static_cast<std::size_t>(bus) < m_channelModeDelays.size())
        m_channelModeDelays[static_cast<std::size_t>(bus)]->Process(in, out, frames);
    else if (in)
    {
        if (in != out)
            YVec::Copy(in, out, frames);
    }
    else
    {
        YVec::Zero(out, frames);
    }
    ProcessBypassed(out, frames, 1);
}

void YAudioPlugin::ApplyModeBefore(float** inputs, float** outputs, int32_t frames)
{
    const int32_t mode = m_channelMode;
    if (inputs)
        for (int32_t b = 0; b < m_inputBusCount; ++b)
        {
            float** bus = inputs + static_cast<std::ptrdiff_t>(b) * m_busStride;
            if (!bus[0] || !bus[1])
                continue;
            if (IsMidSideMode(mode))
                YKernels::StereoToMidSide(bus[0], bus[1], bus[0], bus[1], frames);
            switch (mode)
            {
            case kRight:
                std::swap(bus[0], bus[1]);
                break;
            case kStereo:
            case kStereoZeroMono:
                std::swap(bus[0], bus[1]);
                break;
            case kLeftRightNegated:
                YKernels::Negate(bus[1], frames);
                break;
            case kLeftZeroRight:
                YVec::Zero(bus[1], frames);
                break;
            case kRightZeroLeft:
                std::swap(bus[0], bus[1]);
                YVec::Zero(bus[1], frames);
                break;
            default:
                break;
            }
        }
    if (SwapsOutputs(mode))
        for (int32_t b = 0; b < m_outputBusCount; ++b)
            std::swap(outputs[b * m_busStride], outputs[b * m_busStride + 1]);
}

void YAudioPlugin::ApplyModeAfter(float** inputs, float** outputs, int32_t frames)
{
    const int32_t mode = m_channelMode;
    for (int32_t b = 0; b < m_outputBusCount; ++b)
    {
        float** out = outputs + static_cast<std::ptrdiff_t>(b) * m_busStride;
        float** in = inputs && b < m_inputBusCount ? inputs + static_cast<std::ptrdiff_t>(b) * m_busStride : nullptr;
        switch (mode)
        {
        case kLeft:
        case kRight:
        case kMono:
        case kStereo:
        case kLeftZeroRight:
        case kRightZeroLeft:
            // The channel the effect did not process keeps its (prepared) input.
            PassChannel(inputs, outputs, b, 1, frames, false);
            break;
        case kMonoZeroStereo:
        case kStereoZeroMono:
            PassChannel(inputs, outputs, b, 1, frames, true);
            break;
        default:
            break;
        }
        if (SwapsOutputs(mode))
        {
            std::swap(out[0], out[1]);
            if (in)
                std::swap(in[0], in[1]);
        }
        if (IsMidSideMode(mode) && out[0] && out[1])
            YKernels::MidSideToStereo(out[0], out[1], out[0], out[1], frames);
    }
}

void YAudioPlugin::PackSurroundChannels(float** inputs, float** outputs, int32_t frames)
{
    const int32_t stride = m_busStride;
    const int32_t processed = std::min(m_processedChannelCount, static_cast<int32_t>(m_enabledChannels.size()));
    const int32_t inBuses = inputs ? m_inputBusCount : 0;
    const int32_t shared = std::min(inBuses, m_outputBusCount);
    const int32_t maxBuses = std::max(inBuses, m_outputBusCount);

    // The disabled channels of a bus with an input keep it, latency-aligned when the plug-in has
    // latency.
    for (int32_t b = 0; b < shared; ++b)
        for (int32_t c = 0; c < processed; ++c)
        {
            if (m_enabledChannels[static_cast<std::size_t>(c)])
                continue;
            const int32_t slot = b * stride + c;
            const float* in = inputs[slot];
            float* out = outputs[slot];
            if (!in || !out)
                continue;
            const std::size_t line = static_cast<std::size_t>(b * m_processedChannelCount + c);
            if (line < m_channelModeDelays.size())
                m_channelModeDelays[line]->Process(in, out, frames);
            else if (in != out)
                YVec::Copy(in, out, frames);
            ProcessBypassed(out, frames, 1);
        }

    // Each bus lists only its enabled channels, in channel order, from its first slot.
    for (int32_t b = 0; b < maxBuses; ++b)
    {
        float** busIn = inputs && b < inBuses ? inputs + static_cast<std::ptrdiff_t>(b) * stride : nullptr;
        float** busOut = b < m_outputBusCount ? outputs + static_cast<std::ptrdiff_t>(b) * stride : nullptr;
        int32_t packed = 0;
        for (int32_t c = 0; c < processed; ++c)
        {
            if (!m_enabledChannels[static_cast<std::size_t>(c)])
                continue;
            if (busIn)
                busIn[packed] = busIn[c];
            if (busOut)
                busOut[packed] = busOut[c];
            ++packed;
        }
        for (int32_t c = packed; c < stride; ++c)
        {
            if (busIn)
                busIn[c] = nullptr;
            if (busOut)
                busOut[c] = nullptr;
        }
    }
}

void YAudioPlugin::ApplySurroundGains(float** outputs, int32_t frames)
{
    for (int32_t b = 0; b < m_outputBusCount; ++b)
        for (int32_t c = 0; c < m_processedChannelCount; ++c)
        {
            float* out = outputs[b * m_busStride + c];
            if (!out || c >= m_surround.GetChannelCount())
                continue;
            const double gain = m_surround.GetChannelGain(c);
            if (gain == 1.0)
                continue;
            if (gain == 0.0)
                YVec::Zero(out, frames);
            else
                YVec::MultiplyConstant(out, static_cast<float>(gain), frames);
        }
}

// The top runs this at every block (a module off its plain road too): what it calls in this file
// is expanded in place.
[[gnu::flatten]] void YAudioPlugin::ProcessOversampled(float** inputs, float** outputs, int32_t frames,
                                                       const YTransportInfo& transport)
{
    UpdateTransport(transport);
    m_lastBlockLength = frames;

    const uint8_t bypass = m_bypass.IsOn() ? 1 : 0;
    if (bypass != m_bypassState)
    {
        m_bypassState = bypass;
        // A fade hides the step between the processed and the dry sound; after silence there
        // is no processed sound yet, and the new state holds from the first sample.
        m_bypassFade = m_blockQuiet ? 1.0f : 0.0f;
        NoteBypassRest();
    }
    if (!m_options.smartBypass)
    {
        m_bypassFade = 1.0f;
        NoteBypassRest();
    }

    const int32_t inBuses = inputs ? m_inputBusCount : 0;
    const int32_t outBuses = m_outputBusCount;
    const int32_t maxBuses = std::max(inBuses, outBuses);
    const int32_t stride = m_busStride;

    if (m_channelCount > m_processedChannelCount)
        PassExtraChannels(inputs, outputs, frames);

    const bool settled = m_bypassFade >= kBypassFadeSettled;
    if (m_bypassState && (!m_options.smartBypass || (!BypassAligned() && settled)))
    {
        ProcessBypass(inputs, outputs, frames, true);
        return;
    }

    PrepareBlock();

    const bool compensate = m_gainCompensationOn && m_autoGain;
    if (compensate)
    {
        if (inBuses >= 1)
            m_autoGain->MeasureInput(inputs, frames, m_processedChannelCount);
        else
            m_autoGain->SetNoInput();
    }

    // The dry signal must survive processing that writes into the host's input buffers, and the
    // channel modes rewrite the inputs they process.
    float* inputCopies[kMaxPointers];
    YPooledBlock copyBuffer;
    const int32_t slots = stride * maxBuses;
    if (slots > kMaxPointers)
        return;
    if (inBuses >= 1 && (inputs[0] == outputs[0] || m_channelMode != kLeftRight))
    {
        // The set-up sized the copy for the host's largest block; only a longer block (a module
        // driven beyond what it was set up for) takes one from the pool.
        const std::size_t needed = static_cast<std::size_t>(frames) * m_processedChannelCount * inBuses;
        float* const block = needed <= m_inputCopyScratch.size() ? m_inputCopyScratch.data()
                                                                 : copyBuffer.Take(static_cast<int32_t>(needed * 4));
        for (int32_t i = 0; i < slots; ++i)
            inputCopies[i] = i < stride * inBuses ? inputs[i] : nullptr;
        int32_t copyIndex = 0;
        for (int32_t b = 0; b < inBuses; ++b)
            for (int32_t c = 0; c < m_processedChannelCount; ++c)
            {
                const int32_t slot = b * stride + c;
                float* copy = block + static_cast<std::ptrdiff_t>(copyIndex++) * frames;
                if (inputs[slot])
                    YVec::Copy(inputs[slot], copy, frames);
                else
                    YVec::Zero(copy, frames);
                inputCopies[slot] = copy;
            }
        inputs = inputCopies;
    }

    const int32_t factor = m_oversampler ? m_oversampler->Factor() : 1;
    if (factor <= 1 || !m_oversamplerChannels)
        ProcessSubBlocks(inBuses >= 1 ? inputs : nullptr, outputs, frames);
    else
        ProcessOversampledChannels(inBuses >= 1 ? inputs : nullptr, outputs, frames);

    if (compensate)
    {
        m_autoGain->ProcessOutput(outputs, frames, m_processedChannelCount);
        EndClampedBody();
    }
    if (m_limiterOn)
        ApplySafetyLimiter(outputs, frames);

    if (m_bypassState || m_bypassFade < kBypassFadeSettled)
    {
        ProcessBypass(inputs, outputs, frames, true);
        EndClampedBody();
    }
    else
        FeedBypassRings(inputs, frames);
}

// Here, with the block road that runs it at every block: ProcessOversampled expands it in place.
void YAudioPlugin::ApplySafetyLimiter(float** outputs, int32_t frames) noexcept
{
    const int32_t channels = std::min<int32_t>(m_processedChannelCount, static_cast<int32_t>(m_limiter.size()));
    if (frames <= 0)
        return;
    const bool pair = channels == 2 && outputs[0] && outputs[1];
    if (pair)
    {
        LimiterChannel& left = m_limiter[0];
        LimiterChannel& right = m_limiter[1];
        left.envelope = SquaredLastSample(outputs[0], frames);
        right.envelope = SquaredLastSample(outputs[1], frames);
        // Outputs a clamp measured, below the ceiling throughout: no stretch would be walked.
        if (m_clampedBody.Matches(outputs, frames, 2) && m_clampedBody.peak < kSafetyCeiling &&
            left.level < kSafetyCeiling && right.level < kSafetyCeiling)
            return;
    }
    else
    {
        // Any other table may be walked anywhere.
        EndClampedBody();
        for (int32_t c = 0; c < channels; ++c)
            if (const float* out = outputs[c])
                m_limiter[static_cast<std::size_t>(c)].envelope = SquaredLastSample(out, frames);
    }
    WalkSafetyLimiter(outputs, frames, channels, pair);
}

// Here, with the block roads that feed the rings: they expand it in place.
void YAudioPlugin::FeedAlignedBypassRings(float** inputs, int32_t frames) noexcept
{
    const int32_t shared = std::min(m_inputBusCount, m_outputBusCount);
    // The usual bus, one stereo pair with both rings: what the loop below does for it.
    if (shared == 1 && m_processedChannelCount == 2 && m_bypassRings.size() >= 2 && inputs[0] && inputs[1])
    {
        // Both rings' usual stores in one pass (the rings' storage is apart from the inputs).
        YBypassRing& first = m_bypassRings[0];
        YBypassRing& second = m_bypassRings[1];
        if (first.FitsBeforeEnd(frames) && second.FitsBeforeEnd(frames))
        {
            YKernels::CopyTwo(first.WritePlace(), second.WritePlace(), inputs[0], inputs[1], frames);
            first.MoveOn(frames);
            second.MoveOn(frames);
            return;
        }
        first.Feed(inputs[0], frames);
        second.Feed(inputs[1], frames);
        return;
    }
    for (int32_t b = 0; b < shared; ++b)
        for (int32_t c = 0; c < m_processedChannelCount; ++c)
        {
            const std::size_t index = static_cast<std::size_t>(b * m_processedChannelCount + c);
            const float* in = inputs[static_cast<std::ptrdiff_t>(b) * m_busStride + c];
            if (index < m_bypassRings.size() && in)
                m_bypassRings[index].Feed(in, frames);
        }
}

void YAudioPlugin::ProcessSubBlocks(float** inputs, float** outputs, int32_t frames)
{
    s_lastTempo.store(m_transport.tempo, std::memory_order_relaxed);
    // A processed block: audio flows, so host and editor values are ramped from here on.
    NoteAudioBlock(m_parent);

    const int32_t stride = m_busStride;
    const int32_t inBuses = inputs ? m_inputBusCount : 0;
    const int32_t maxBuses = std::max(inBuses, m_outputBusCount);
    const int32_t slots = stride * maxBuses;
    if (slots > kMaxPointers || frames <= 0)
        return;
    const bool stereoMode = IsStereoMode(m_channelMode) && m_processedChannelCount == 2 && stride >= 2;

    // Working copies of the pointer arrays: the channel modes exchange pointers and the sub-block
    // loop advances them, the caller's arrays stay as they are.
    float* in[kMaxPointers];
    float* out[kMaxPointers];
    FillWorkingTables(inputs, outputs, in, out, slots, stride * inBuses, stride * m_outputBusCount);

    // The modes that rewrite their input work on a private copy, never on the host's buffers.
    YPooledBlock privateCopy;
    if (stereoMode && inBuses >= 1 && m_channelMode >= kMono && in[0] && in[1])
    {
        // Sized at set-up for the host's largest block at the processing rate.
        float* block = static_cast<std::size_t>(frames) * 2 <= m_privateCopyScratch.size() ? m_privateCopyScratch.data()
                                                                                       : privateCopy.Take(frames * 8);
        YVec::Copy(in[0], block, frames);
        YVec::Copy(in[1], block + frames, frames);
        in[0] = block;
        in[1] = block + frames;
    }
    float** const inArray = inBuses > 0 ? in : nullptr;
    PreProcess(inArray, out, frames);
    if (stereoMode)
        ApplyModeBefore(inArray, out, frames);
    const bool surroundMode = IsSurroundMode(m_channelMode) && !m_enabledChannels.empty();
    if (surroundMode && m_enabledChannelCount < stride)
        PackSurroundChannels(inArray, out, frames);

    int32_t maximum = m_effectiveBlockSize;
    const int32_t step = std::max(1, InterpolationPrepare(frames, maximum, m_modulationBlockSize));
    StartBlockValues();
    RunSubBlocks(in, out, slots, inBuses, frames, step, maximum);
    InterpolationFinish();

    if (stereoMode)
        ApplyModeAfter(inArray, out, frames);
    else if (surroundMode)
        ApplySurroundGains(outputs, frames);
    // The channel modes and their gains rewrite the body's outputs, as the difference does.
    if (stereoMode || surroundMode || m_options.auditionDifference)
        EndClampedBody();

    if (m_options.auditionDifference && inBuses > 0)
    {
        const int32_t shared = std::min(inBuses, m_outputBusCount);
        for (int32_t b = 0; b < shared; ++b)
            for (int32_t c = 0; c < m_processedChannelCount; ++c)
            {
                const int32_t slot = b * stride + c;
                if (!outputs[slot] || !inputs[slot])
                    continue;
                const std::size_t line = static_cast<std::size_t>(b * m_processedChannelCount + c);
                if (line < m_auditionDelays.size())
                {
                    if (m_auditionScratch.size() < static_cast<std::size_t>(frames))
                        m_auditionScratch.resize(static_cast<std::size_t>(frames));
                    m_auditionDelays[line]->Process(inputs[slot], m_auditionScratch.data(), frames);
                    YVec::Subtract(m_auditionScratch.data(), outputs[slot], frames);
                }
                else
                {
                    YVec::Subtract(inputs[slot], outputs[slot], frames);
                }
            }
    }
}

void YAudioPlugin::RunSubBlocks(float** in, float** out, int32_t slots, int32_t inBuses, int32_t frames, int32_t step,
                                int32_t maximum)
{
    const int32_t stride = m_busStride;
    const int32_t maxBuses = std::max(inBuses, m_outputBusCount);
    float** const inArray = inBuses > 0 ? in : nullptr;
    const int32_t queued = m_blockHoldsEvents ? m_midiEvents.Count() : 0;
    if (queued >= 2)
        m_midiEvents.SortByOffset();
    int32_t split = INT_MAX;
    for (int32_t i = 0; i < queued; ++i)
        if (m_midiEvents[i].offset >= 1)
        {
            split = m_midiEvents[i].offset;
            break;
        }

    m_subBlockOffset = 0;
    // Length of the first sub-block when its events were dispatched already (0: not yet); an
    // event that a due one scheduled inside the block cuts it after all.
    int32_t dispatched = 0;
    if (std::min(step, split) >= frames)
    {
        dispatched = DispatchDueMIDIEvents(frames, false);
        if (dispatched >= frames)
        {
            InterpolationProcess(frames, frames);
            m_lastSubBlock = true;
            ProcessAudio(inArray, out, frames);
            m_lastSubBlock = false;
        }
    }
    if (dispatched < frames)
    {
        float* subIn[kMaxPointers];
        float* subOut[kMaxPointers];
        for (int32_t i = 0; i < slots; ++i)
        {
            subIn[i] = in[i];
            subOut[i] = out[i];
        }
        const double rate = m_processingRate > 0.0 ? static_cast<double>(m_processingRate) : m_sampleRate;
        int32_t next = std::min(step, split);
        int32_t remaining = frames;
        while (remaining > 0)
        {
            int32_t n = std::max(1, std::min(next, remaining));
            if (dispatched > 0)
                n = std::min(dispatched, remaining);
            else
                n = std::max(1, std::min(DispatchDueMIDIEvents(n, true), remaining));
            dispatched = 0;
            next = InterpolationProcess(n, maximum);
            m_lastSubBlock = n >= remaining;
            ProcessAudio(inBuses > 0 ? subIn : nullptr, subOut, n);
            m_lastSubBlock = false;
            remaining -= n;
            if (remaining <= 0)
                break;
            m_transport.samplePosition += n;
            m_subBlockOffset += n;
            if (rate > 0.0)
                m_transport.position += n * m_transport.tempo / 60.0 / rate;
            // A given record moves on given (positions only grow), unless a count overflows.
            m_transportGiven = m_transportGiven && m_transport.samplePosition >= 0 && m_transport.position >= 0.0;
            m_handedTransport = 0;
            for (int32_t b = 0; b < maxBuses; ++b)
                for (int32_t c = 0; c < m_processedChannelCount; ++c)
                {
                    const int32_t slot = b * stride + c;
                    if (subIn[slot])
                        subIn[slot] += n;
                    if (subOut[slot])
                        subOut[slot] += n;
                }
        }
    }
}

[[gnu::flatten]] bool YAudioPlugin::ProcessPlainModuleBlock(float** inputs, float** outputs, int32_t frames,
                                                            const YTransportInfo& transport, bool usualStart)
{
    // m_blockHoldsEvents, known without a read where the caller took the event lock (and set it).
    const bool holdsEvents = usualStart || m_blockHoldsEvents;
    bool passed = false;
    UpdateTransport(transport);
    m_lastBlockLength = frames;
    PrepareBlock();
    // The last tempo is the parent's, whose block stored it: a module's tempo is its parent's.
    NoteAudioBlock(m_parent);
    if (frames > 0 && IsUnchangedPass(inputs, frames))
    {
        PassUnchanged(inputs, outputs, frames, usualStart);
        passed = true;
    }
    else if (frames > 0)
    {
        const int32_t stride = m_busStride;
        const int32_t inBuses = inputs ? m_inputBusCount : 0;
        const int32_t slots = stride * std::max(inBuses, m_outputBusCount);
        // A table of as many buses as the block reads serves as it is; the other one's working copy
        // lists its missing buses' channels as none, as the full road's copies do.
        float* inCopy[kMaxPointers];
        float* outCopy[kMaxPointers];
        float** in = inputs;
        float** out = outputs;
        if (stride * inBuses < slots)
        {
            FillWorkingTable(inputs, inCopy, slots, stride * inBuses);
            in = inCopy;
        }
        if (stride * m_outputBusCount < slots)
        {
            FillWorkingTable(outputs, outCopy, slots, stride * m_outputBusCount);
            out = outCopy;
        }
        PreProcess(inBuses > 0 ? in : nullptr, out, frames);
        int32_t maximum = m_effectiveBlockSize;
        // A block without the event lock leaves the queue, the slots and the schedule for the next one.
        const bool eventFree = !holdsEvents || ((usualStart || m_midiEvents.Count() == 0) && !AreValuesWaiting() &&
                                                m_automation.IsIdle());
        if (frames <= maximum && eventFree)
        {
            // Nothing to apply, interpolate or dispatch: the one sub-block RunSubBlocks would run.
            StartBlockValues(usualStart);
            m_subBlockOffset = 0;
            if (holdsEvents)
                m_midiEvents.SetDispatched(0);
            m_lastSubBlock = true;
            ProcessAudio(inBuses > 0 ? in : nullptr, out, frames);
            m_lastSubBlock = false;
            // A point the body scheduled on its own parameters ends with the block, as there.
            InterpolationFinish();
        }
        else
        {
            const int32_t step = std::max(1, InterpolationPrepare(frames, maximum, m_modulationBlockSize));
            StartBlockValues(usualStart);
            RunSubBlocks(in, out, slots, inBuses, frames, step, maximum);
            InterpolationFinish();
        }
    }
    FeedBypassRings(inputs, frames);
    return passed;
}

bool YAudioPlugin::IsUnchangedPass(float** inputs, int32_t frames) const noexcept
{
    // One sub-block (RunSubBlocks cuts none with nothing scheduled), nothing around the body.
    return inputs && m_inputBusCount == m_outputBusCount && PassesAudioUnchanged() && frames <= m_effectiveBlockSize &&
           !m_modulatorProcessing && !m_multiParameterBlockFlag && !m_multiParameterMeterFlag && !m_arp &&
           !m_producesAuxOutputs && !AreParametersChanged() &&
           (!m_blockHoldsEvents || (!AreValuesWaiting() && m_automation.IsIdle()));
}

void YAudioPlugin::PassUnchanged(float** inputs, float** outputs, int32_t frames, bool usualStart) noexcept
{
    // What ProcessPlainModuleBlock's one sub-block does besides the body.
    StartBlockValues(usualStart);
    m_subBlockOffset = 0;
    if (!SharesParentSettings())
        GetSharedSettings().ResetAccumulators();
    // The parent reads the inputs in the outputs' place when it allowed the pass to leave them,
    // for a pair it handed as clamped another module's output: the clamp then skips the pair.
    const bool pair = m_outputBusCount == 1 && m_processedChannelCount == 2 && m_activeChannelCount == 2;
    if (m_mayLeaveOutput && pair)
        m_leftOutput = true;
    else if (pair && !m_clampedInput && IsSeparatePair(inputs, outputs))
    {
        // The copy goes through the output clamp the block ends with: the same samples and peak as
        // a copy clamped in place, in one pass. The block's clamp takes the peak as it is. (A
        // clamped input is copied as it is: the clamp then skips the pair.)
        const float peak = YKernels::ClampTwo(outputs[0], outputs[1], inputs[0], inputs[1], frames, kOutputLimit);
        m_outputPeak.SetPair(outputs[0], outputs[1], frames, peak);
    }
    else if (m_activeChannelCount == 2 && inputs && outputs)
    {
        // The usual pair: what CopyInputsToOutputs does for it, without the call.
        CopyChannels(inputs, outputs, 2, frames);
    }
    else
        CopyInputsToOutputs(inputs, outputs, frames);
    YCatchAll::Run("YAudioPlugin::ProcessAudio_Finish", [&] {
        if (m_resetAccumulatorsAfter)
            GetSharedSettings().ResetAccumulators();
        FeedAnalyzers();
    });
}

// After a processed block's body, under both locks: the output clamp with the peak the parent may
// take, the silence state and whether the module may rest until written. Both block roads expand it
// in place.
inline void YAudioPlugin::EndProcessedBlock(float** inputs, float** outputs, int32_t frames, bool passed,
                                            const YChannelPeak* clampedInput, bool quiet, bool maySleep)
{
    float peak = 0.0f;
    float* const out0 = m_outputBusCount == 1 && m_processedChannelCount == 2 ? outputs[0] : nullptr;
    float* const out1 = out0 ? outputs[1] : nullptr;
    // The parent matched a clamped input's peak against this block's input pair.
    if (passed && m_outputPeak.count == 2)
    {
        // The pass copied through the clamp.
        peak = m_outputPeak.peak;
    }
    else if (passed && (m_leftOutput || (out1 && m_activeChannelCount == 2 && clampedInput &&
                                         IsSeparatePair(inputs, outputs))))
    {
        // The pass copied another module's clamped output (or left it where it is): the clamp
        // would leave each sample and the peak as they are.
        peak = clampedInput->peak;
        float* const* const pair = m_leftOutput ? inputs : outputs;
        m_outputPeak.SetPair(pair[0], pair[1], frames, peak);
    }
    else if (out1 && out0 != out1 && m_clampedBody.Matches(outputs, frames, 2))
    {
        // The body's last writer clamped the pair to the same limit, NaN as 0, and nothing wrote
        // it since: the clamp would leave every sample and the peak as they are.
        peak = m_clampedBody.peak;
        m_outputPeak.SetPair(out0, out1, frames, peak);
    }
    else if (out1 && out0 != out1)
    {
        // The usual bus, one stereo pair: what the loop below does for it.
        peak = YKernels::ClampTwo(out0, out1, out0, out1, frames, kOutputLimit);
        m_outputPeak.SetPair(out0, out1, frames, peak);
    }
    else
    {
        for (int32_t b = 0; b < m_outputBusCount; ++b)
        {
            const float written = ClampOutputBus(outputs + static_cast<std::ptrdiff_t>(b) * m_busStride,
                                                 outputs + static_cast<std::ptrdiff_t>(b) * m_busStride,
                                                 m_processedChannelCount, frames, kOutputLimit);
            if (b == 0)
                peak = written;
        }
        if (m_outputBusCount > 0)
            m_outputPeak.Set(outputs, m_processedChannelCount, frames, peak);
    }
    m_blockQuiet = quiet && peak < kSilenceThreshold;
    if (maySleep)
        UpdateSilenceState(inputs, m_leftOutput ? inputs : outputs, frames);
    m_restFound = passed && m_parent != nullptr && m_blockHoldsEvents && !maySleep && !m_blockQuiet &&
                  m_outputBusCount == 1 && m_processedChannelCount == 2 && m_activeChannelCount == 2 &&
                  !JumpsToValues() && m_latencyCountdown.load(std::memory_order_relaxed) < 0 && RestsUntilWritten();
}

// Sleep allowed and in force.
inline bool YAudioPlugin::IsSleepInForce() noexcept
{
    constexpr uint8_t kSleepInForce =
        YPluginConfiguration::kSleepOnSilenceEnabled | YPluginConfiguration::kSilenceDetectorActive;
    return YSleepOnSilence::IsAllowed() &&
           std::atomic_ref<uint8_t>(m_options.sleepOnSilence).load(std::memory_order_relaxed) != 0 &&
           (std::atomic_ref<uint8_t>(m_config.processingSwitches).load(std::memory_order_relaxed) & kSleepInForce) ==
               kSleepInForce;
}

// Every module of a chain runs this at every block: what it calls in this file is expanded in place.
[[gnu::flatten]] void YAudioPlugin::ProcessBlock(float** inputs, float** outputs, int32_t frames,
                                                 const YTransportInfo& transport, const YBlockLayout& layout) noexcept
{
    // Calls from inside the block know it by this thread (IsInBlock): the passes that take the
    // processing lock elsewhere wait for the block's end (AwaitBlockEnd) or hand over (QuietScope).
    m_inBlockThread.store(YThisThread::Id(), std::memory_order_relaxed);
    // What the parent told of this block's input holds for this block only (the pass reads it as
    // well): it is dropped at the block's end.
    const YChannelPeak* const clampedInput = m_clampedInput;
    bool busy = false;
    m_restFound = false;
    YCatchAll::Run("YAudioPlugin::ProcessBlock", [&] {
        m_outputPeak.Clear();
        StartClampedBody();
        // A plug-in with children sleeps only when every active child may (a generator child
        // never does).
        const bool maySleep = (m_maySleepAsModule || m_parent == nullptr) && IsSleepInForce();
        bool skipToRecheck = false;
        if (maySleep && m_asleep.load(std::memory_order_relaxed) && !HasPendingMIDI())
        {
            const YBlockLayout tables = TablesLayout(layout);
            bool heard = false;
            if (inputs)
            {
                for (int32_t b = 0; b < tables.inputBuses && !heard; ++b)
                    for (int32_t c = 0; c < tables.processedChannels && !heard; ++c)
                    {
                        const float* channel = inputs[static_cast<std::ptrdiff_t>(b) * tables.busStride + c];
                        heard = channel && YKernels::AnyAbsAtLeast(channel, frames, kSilenceThreshold);
                    }
            }
            if (!heard)
            {
                // A plug-in whose state says it still sounds (it generates, or a parameter
                // moved it to generating while it slept) wakes though its input is silent.
                const YTryLock processing(m_processingLock);
                heard = processing.Held() && !IsDecayed();
            }
            if (!heard)
            {
                SleepingBlock(outputs, frames, transport, tables);
                skipToRecheck = true;
            }
        }
        if (!skipToRecheck)
        {
            if (m_asleep.load(std::memory_order_relaxed))
            {
                m_asleep.store(false, std::memory_order_relaxed);
                m_silenceHold = WakeHold();
                m_holdExtended = false;
            }
            // The host calls blocks again: from now on its values wait for the blocks instead of
            // taking the processing lock, or a host thread applying them at once would keep every
            // block from being processed.
            SetAudioIdle(false);
            const YTryLock processing(m_processingLock);
            bool laidOut = processing.Held();
            // A host's block: the fields changed after the layout was published or read (a
            // set-up, or a change without one), so the blocks to come read the fields' layout and
            // the host's tables laid out in the old one are read in it, as a busy block. A
            // module's tables are laid out by its fields (TablesLayout), which have no word to
            // keep up with.
            if (laidOut && m_parent == nullptr && !FieldsGiveLayout(layout))
            {
                PublishBlockLayout();
                laidOut = false;
            }
            if (!laidOut)
            {
                if (!outputs || !outputs[0])
                    return;
                busy = true;
                // Audio stopped and comes back while a pass that runs only without audio holds
                // the lock: no change asked the blocks for silence before it, so this block is
                // silenced here rather than heard dry.
                if (!IsAudioFlowing())
                    GetTopPlugin()->m_handOver.SilenceThisBlock();
                PassThroughBusy(inputs, outputs, frames, TablesLayout(layout));
            }
            else
            {
                YCatchAll::Run("YAudioPlugin::ProcessBlock", [&] {
                    // The link owners this block reaches (through host values, MIDI, macro
                    // controls and modulators) only try their locks.
                    const YBlockUpdateMark::Scope mark(GetBlockUpdateMark());
                    // The event lock is only tried as well: while another thread schedules,
                    // cancels or applies a change under it, the block runs without the scheduled
                    // automation, MIDI and waiting host values, which reach the next block. The
                    // spill then carries the block's mark, so the MIDI events meant for it come
                    // due at the start of the next block, before the events that block is given.
                    const YTryLock events(m_eventLock);
                    // A block with MIDI events tries the child plug-ins' MIDI nodes, which the
                    // events are forwarded to, with it: it holds them all or runs as without the
                    // event lock. A block without events leaves them to other threads.
                    const bool midi = events.Held() && (m_midiEvents.Count() > 0 || !m_midiSpill.IsEmpty());
                    const YMIDIChildrenTryLock midiChildren(*this, midi);
                    m_blockHoldsEvents = events.Held() && (!midi || midiChildren.Held());
                    m_blockMIDI = midi || m_arp != nullptr;
                    if (m_blockHoldsEvents)
                    {
                        DrainMIDISpill();
                        TakeArpeggiatorReset();
                        // Points scheduled while no audio ran end where they were heading
                        // before the first sample: nothing was heard on the way.
                        if (JumpsToValues())
                            m_automation.SetSkipInterpolation();
                    }
                    else
                        m_midiSpill.PushLateBlock(frames * GetOffsetConversion().scale);
                    // Whether this block is silence, for the next one's bypass; the input is
                    // read before processing may overwrite it, and only after a silent block.
                    bool quiet = m_blockQuiet;
                    if (quiet && inputs)
                        for (int32_t b = 0; b < m_inputBusCount && quiet; ++b)
                            for (int32_t c = 0; c < m_processedChannelCount && quiet; ++c)
                            {
                                const float* channel = inputs[static_cast<std::ptrdiff_t>(b) * m_busStride + c];
                                quiet = !(channel && YKernels::AnyAbsAtLeast(channel, frames, kSilenceThreshold));
                            }
                    bool passed = false;
                    if (IsPlainModuleBlock(inputs, outputs))
                        passed = ProcessPlainModuleBlock(inputs, outputs, frames, transport);
                    else
                        ProcessOversampled(inputs, outputs, frames, transport);
                    EndProcessedBlock(inputs, outputs, frames, passed, clampedInput, quiet, maySleep);
                });
                m_blockHoldsEvents = true;
            }
        }
        RunLatencyCountdown(frames);
    });
    m_clampedInput = nullptr;
    if (m_parent == nullptr)
        HandOverBlock(outputs, frames, layout, busy);
    m_inBlockThread.store(0, std::memory_order_relaxed);
    m_blocksEnded.fetch_add(1, std::memory_order_release);
    if (m_parent == nullptr)
        m_handOver.NoteBlockEnd(frames);
}

// The usual block of a module (no layout) or of the top (the host's layout): one road, which both
// roads expand in place with what it calls in this file. Each test of the full road it leaves out
// is implied by the conditions it starts with.
[[gnu::always_inline]] inline bool YAudioPlugin::ProcessUsualBlock(float** inputs, float** outputs, int32_t frames,
                                                                 const YTransportInfo& transport,
                                                                 const YBlockLayout* topLayout) noexcept
{
    const bool top = topLayout != nullptr;
    // A module that may not sleep, or the top, awake, after a block that was not silence: the full
    // road would neither test the input for sleep or silence nor wake it.
    if ((top ? m_parent != nullptr : (m_maySleepAsModule || !outputs || !outputs[0])) ||
        m_asleep.load(std::memory_order_relaxed))
        return false;
    m_inBlockThread.store(YThisThread::Id(), std::memory_order_relaxed);
    const YChannelPeak* const clampedInput = m_clampedInput;
    m_restFound = false;
    SetAudioIdle(false);
    {
        // Either lock busy (or held by this thread already), or the top's fields out of the
        // block's layout, sends the block to the full road, which tries the locks again: the block
        // goes on only with both free sections taken.
        if (!m_processingLock.TryTake())
            return false;
        const YCriticalSection::Taken processing(m_processingLock);
        // Whether the last block was silence is read under the lock: a set-up on another thread
        // marks it so.
        if (m_blockQuiet || (top && !FieldsGiveLayout(*topLayout)))
            return false;
        const YBlockUpdateMark::Scope mark(GetBlockUpdateMark());
        if (!m_eventLock.TryTake())
            return false;
        const YCriticalSection::Taken events(m_eventLock);
        // Nothing for the block's start to take over (MIDI, whose children's nodes the full road
        // would try, an arpeggiator, values to jump to), and a module's plain road, the top's
        // other one (only a module's set-up marks the plain road, UpdatePlainSetup): anything
        // else takes the full road.
        if (HasPendingMIDI() || m_arp || JumpsToValues() ||
            (top ? (m_plainFlags & kPlainSetup) != 0 : !IsPlainModuleBlock(inputs, outputs, true)))
            return false;
        m_blockHoldsEvents = true;
        m_blockMIDI = false;
        YCatchAll::Run("YAudioPlugin::ProcessBlock", [&] {
            m_outputPeak.Clear();
            StartClampedBody();
            if (top)
            {
                const bool maySleep = IsSleepInForce();
                ProcessOversampled(inputs, outputs, frames, transport);
                EndProcessedBlock(inputs, outputs, frames, false, clampedInput, false, maySleep);
            }
            else
            {
                const bool passed = ProcessPlainModuleBlock(inputs, outputs, frames, transport, true);
                EndProcessedBlock(inputs, outputs, frames, passed, clampedInput, false, false);
            }
        });
    }
    // No re-check armed (the usual case): RunLatencyCountdown would return at once.
    if (m_latencyCountdown.load(std::memory_order_relaxed) >= 0)
        YCatchAll::Run("YAudioPlugin::ProcessBlock", [&] { RunLatencyCountdown(frames); });
    m_clampedInput = nullptr;
    if (top)
        HandOverBlock(outputs, frames, *topLayout, false);
    m_inBlockThread.store(0, std::memory_order_relaxed);
    m_blocksEnded.fetch_add(1, std::memory_order_release);
    if (top)
        m_handOver.NoteBlockEnd(frames);
    return true;
}

// Every running module of a chain takes this road at every block.
[[gnu::flatten]] bool YAudioPlugin::ProcessModuleBlock(float** inputs, float** outputs, int32_t frames,
                                                       const YTransportInfo& transport) noexcept
{
    return ProcessUsualBlock(inputs, outputs, frames, transport, nullptr);
}

// The top plug-in takes this road at nearly every block.
[[gnu::flatten]] bool YAudioPlugin::ProcessTopBlock(float** inputs, float** outputs, int32_t frames,
                                                    const YTransportInfo& transport, const YBlockLayout& layout) noexcept
{
    return ProcessUsualBlock(inputs, outputs, frames, transport, &layout);
}

void YAudioPlugin::HandOverBlock(float** outputs, int32_t frames, const YBlockLayout& layout, bool busy) noexcept
{
    if (!outputs || !m_handOver.IsShaping())
        return;
    const YBlockLayout tables = TablesLayout(layout);
    if (tables.processedChannels > 0)
        m_handOver.Shape(outputs, tables.outputBuses, tables.busStride, tables.processedChannels, frames, m_sampleRate,
                         busy);
}

bool YAudioPlugin::IsPlainModuleBlock(float** inputs, float** outputs, bool eventsTaken) const noexcept
{
    const int32_t inBuses = inputs ? m_inputBusCount : 0;
    constexpr uint8_t kKept = kPlainSetup | kPlainBypassAtRest;
    return m_plainFlags == kKept && !m_bypass.IsOn() && !m_options.auditionDifference &&
           (inBuses < 1 || inputs[0] != outputs[0]) &&
           (eventsTaken || !m_blockHoldsEvents || m_midiEvents.Count() == 0) &&
           m_busStride * std::max(inBuses, m_outputBusCount) <= kMaxPointers;
}

void YAudioPlugin::UpdatePlainSetup() noexcept
{
    const bool plain = m_parent != nullptr && m_channelMode == kLeftRight && m_channelCount <= m_processedChannelCount &&
                       !m_limiterOn && !(m_gainCompensationOn && m_autoGain) &&
                       !(m_oversampler && m_oversampler->Factor() > 1 && m_oversamplerChannels);
    m_plainFlags = static_cast<uint8_t>((m_plainFlags & ~kPlainSetup) | (plain ? kPlainSetup : 0));
    // A set-up (or a change of the parent's configuration) ends a module's rest.
    CountValueWrite();
}

void YAudioPlugin::PassThroughBusy(float** inputs, float** outputs, int32_t frames, const YBlockLayout& layout)
{
    // The input goes out as it came, through the same clamp as a processed block, so a NaN or an
    // infinity anywhere in the host's input never reaches the host's output. The bypass fade is
    // left alone: it belongs to the processed blocks around this one.
    const int32_t shared = inputs ? std::min<int32_t>(layout.inputBuses, layout.outputBuses) : 0;
    for (int32_t b = 0; b < layout.outputBuses; ++b)
    {
        const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(b) * layout.busStride;
        if (b < shared)
        {
            ClampOutputBus(outputs + first, inputs + first, layout.processedChannels, frames, kOutputLimit);
            continue;
        }
        for (int32_t c = 0; c < layout.processedChannels; ++c)
            if (float* const out = outputs[first + c])
                YVec::Zero(out, frames);
    }
}

bool YAudioPlugin::UpdateSilenceState(float** inputs, float** outputs, int32_t frames)
{
    const auto anyHeard = [&](float** channels, int32_t buses) {
        if (!channels)
            return false;
        for (int32_t b = 0; b < buses; ++b)
            for (int32_t c = 0; c < m_processedChannelCount; ++c)
            {
                const float* channel = channels[static_cast<std::ptrdiff_t>(b) * m_busStride + c];
                if (channel && YKernels::AnyAbsAtLeast(channel, frames, kSilenceThreshold))
                    return true;
            }
        return false;
    };
    // The block's output clamp measured the one stereo pair of the outputs (no NaN is left in
    // it): its peak tells whether any of their samples is heard.
    const bool clampMeasured = outputs && m_outputBusCount == 1 && m_processedChannelCount == 2 &&
                               m_outputPeak.Matches(outputs, frames, 2);
    const bool outputHeard =
        clampMeasured ? m_outputPeak.peak >= kSilenceThreshold : anyHeard(outputs, m_outputBusCount);
    if (outputHeard || anyHeard(inputs, m_inputBusCount))
    {
        m_asleep.store(false, std::memory_order_relaxed);
        m_silenceHold = WakeHold();
        m_holdExtended = false;
        return false;
    }
    if (m_silenceHold > 0)
        m_silenceHold -= frames;
    if (!m_holdExtended && m_silenceHold <= 0)
    {
        m_holdExtended = true;
        m_silenceHold = GetDecayLength(0);
    }
    if (m_holdExtended && m_silenceHold <= 0)
    {
        if (!IsDecayed())
            return false;
        m_silenceHold = kAsleepHold;
        m_asleep.store(true, std::memory_order_relaxed);
        return true;
    }
    return m_silenceHold == kAsleepHold;
}

int32_t YAudioPlugin::WakeHold() noexcept
{
    // Heard blocks ask for it every block; the rounding is redone only for a new rate.
    if (m_sampleRate != m_wakeHoldRate)
    {
        m_wakeHoldRate = m_sampleRate;
        m_wakeHold = 2 * static_cast<int32_t>(std::lround(m_sampleRate));
    }
    return m_wakeHold;
}

void YAudioPlugin::RunLatencyCountdown(int32_t frames)
{
    if (m_latencyCountdown.load(std::memory_order_relaxed) < 0)
        return;
    // Counted down in one step: an arming from another thread meanwhile is not lost.
    if (m_latencyCountdown.fetch_sub(frames, std::memory_order_relaxed) - frames >= 0)
        return;
    if (CheckLatencyChange(true, false))
    {
        if (m_interface)
            m_interface->RequestLatencyReport(YAudioPluginInterface::kLatencyCheck);
    }
    else
    {
        m_latencyCountdown.store(0, std::memory_order_relaxed);
    }
}
