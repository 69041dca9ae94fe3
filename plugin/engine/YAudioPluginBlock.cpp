#include "plugin/YAudioPlugin.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YTryLock.h"
#include "dsp/oversampling/YOversampler.h"
#include "kernels/YKernels.h"
#include "platform/primitives/YVec.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/engine/YSleepOnSilence.h"
#include "platform/threads/YThisThread.h"

#include <algorithm>
#include <cmath>

std::atomic<double> YAudioPlugin::s_lastTempo{120.0};

namespace
{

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

} // namespace

// Every module of a chain runs this at every block: what it calls in this file is expanded in place.
[[gnu::flatten]] void YAudioPlugin::ProcessBlock(float** inputs, float** outputs, int32_t frames,
                                                 const YTransportInfo& transport) noexcept
{
    // The passes that take the processing lock wait for a block's end (AwaitBlockEnd).
    m_blockThread.store(YThisThread::Id(), std::memory_order_relaxed);
    // What the parent told of this block's input holds for this block only.
    const YChannelPeak* const clampedInput = m_clampedInput;
    m_clampedInput = nullptr;
    YCatchAll::Run("YAudioPlugin::ProcessBlock", [&] {
        m_outputPeak.Clear();
        // Sleep must be allowed and in force: a plug-in with children sleeps only when every
        // active child may (a generator child never does).
        constexpr uint8_t kSleepInForce =
            YPluginConfiguration::kSleepOnSilenceEnabled | YPluginConfiguration::kSilenceDetectorActive;
        const bool maySleep = (m_maySleepAsModule || m_parent == nullptr) && YSleepOnSilence::IsAllowed() &&
                              m_options.sleepOnSilence != 0 &&
                              (m_config.processingSwitches & kSleepInForce) == kSleepInForce;
        bool skipToRecheck = false;
        if (maySleep && m_asleep && !HasPendingMIDI())
        {
            bool heard = false;
            if (inputs)
            {
                for (int32_t b = 0; b < m_inputBusCount && !heard; ++b)
                    for (int32_t c = 0; c < m_processedChannelCount && !heard; ++c)
                    {
                        const float* channel = inputs[static_cast<std::ptrdiff_t>(b) * m_busStride + c];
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
                SleepingBlock(outputs, frames, transport);
                skipToRecheck = true;
            }
        }
        if (!skipToRecheck)
        {
            if (m_asleep)
            {
                m_asleep = false;
                m_silenceHold = WakeHold();
                m_holdExtended = false;
            }
            // The host calls blocks again: from now on its values wait for the blocks instead of
            // taking the processing lock, or a host thread applying them at once would keep every
            // block from being processed.
            SetAudioIdle(false);
            const YTryLock processing(m_processingLock);
            if (!processing.Held())
            {
                if (!outputs || !outputs[0])
                    return;
                PassThroughBusy(inputs, outputs, frames);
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
                    m_blockHoldsEvents = events.Held();
                    if (m_blockHoldsEvents)
                    {
                        DrainMIDISpill();
                        TakeArpeggiatorReset();
                    }
                    else
                        m_midiSpill.PushLateBlock(frames * m_offsetScale);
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
                    float peak = 0.0f;
                    float* const out0 = m_outputBusCount == 1 && m_processedChannelCount == 2 ? outputs[0] : nullptr;
                    float* const out1 = out0 ? outputs[1] : nullptr;
                    // The parent matched a clamped input's peak against this block's input pair.
                    if (passed && out1 && m_activeChannelCount == 2 && clampedInput && IsSeparatePair(inputs, outputs))
                    {
                        // The pass copied another module's clamped output: the clamp would leave
                        // each sample and the peak as they are.
                        peak = clampedInput->peak;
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
                            const float written =
                                ClampOutputBus(outputs + static_cast<std::ptrdiff_t>(b) * m_busStride,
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
                        UpdateSilenceState(inputs, outputs, frames);
                });
                m_blockHoldsEvents = true;
            }
        }
        RunLatencyCountdown(frames);
    });
    m_blocksEnded.fetch_add(1, std::memory_order_release);
}

bool YAudioPlugin::IsPlainModuleBlock(float** inputs, float** outputs) const noexcept
{
    const int32_t inBuses = inputs ? m_inputBusCount : 0;
    return m_parent != nullptr && !m_bypass.IsOn() && m_bypassState == 0 && m_bypassFade == 1.0f &&
           m_channelMode == kLeftRight && m_channelCount <= m_processedChannelCount && !m_limiterOn &&
           !(m_gainCompensationOn && m_autoGain) &&
           !(m_oversampler && m_oversampler->Factor() > 1 && m_oversamplerChannels) && !m_options.auditionDifference &&
           (inBuses < 1 || inputs[0] != outputs[0]) && (!m_blockHoldsEvents || m_midiEvents.Count() == 0) &&
           m_busStride * std::max(inBuses, m_outputBusCount) <= kMaxPointers;
}

void YAudioPlugin::SleepingBlock(float** outputs, int32_t frames, const YTransportInfo& transport)
{
    const int32_t slots = m_processedChannelCount > m_busStride ? m_processedChannelCount : m_busStride;
    if (outputs)
        for (int32_t b = 0; b < m_outputBusCount; ++b)
            for (int32_t c = 0; c < slots; ++c)
                if (float* channel = outputs[static_cast<std::ptrdiff_t>(b) * m_busStride + c])
                    YVec::Zero(channel, frames);
    m_blockQuiet = true;
    // Nothing processes audio now: values from the host and the editor apply at once.
    SetAudioIdle(true);
    const YTryLock processing(m_processingLock);
    if (!processing.Held())
        return;
    // The transport, the per-block preparation, the macro controls and the arpeggiator keep
    // running, so that whatever follows the host's timeline is in place when sound returns. What
    // they reach treats this as a block: links only try their locks, set-ups wait for the timer.
    const YBlockUpdateMark::Scope mark(GetBlockUpdateMark());
    if (m_arp)
    {
        const YTryLock events(m_eventLock);
        if (events.Held())
            TakeArpeggiatorReset();
    }
    UpdateTransport(transport);
    PrepareBlock();
    // The arpeggiator's notes of a sleeping block are placed from the block's start.
    m_subBlockOffset = 0;
    const int32_t factor = m_config.oversamplingFactor > 0 ? m_config.oversamplingFactor : 1;
    const int32_t n = factor * frames;
    YCatchAll::Run("YAudioPlugin::ProcessBlock", [&] {
        // Macro-control glides and meters go on; the modulators wait for the sound.
        if (m_multiParameterMeterFlag && MacroMetersDue(n))
            for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
                multi->UpdateMeter();
        if (m_multiParameterBlockFlag)
            for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
                multi->UpdateBlock(n);
        if (m_arp)
            m_arp->Process(n);
    });
}

void YAudioPlugin::PassThroughBusy(float** inputs, float** outputs, int32_t frames)
{
    // The input goes out as it came, through the same clamp as a processed block, so a NaN or an
    // infinity anywhere in the host's input never reaches the host's output. The bypass fade is
    // left alone: it belongs to the processed blocks around this one.
    const int32_t shared = inputs ? std::min(m_inputBusCount, m_outputBusCount) : 0;
    for (int32_t b = 0; b < m_outputBusCount; ++b)
    {
        const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(b) * m_busStride;
        if (b < shared)
        {
            ClampOutputBus(outputs + first, inputs + first, m_processedChannelCount, frames, kOutputLimit);
            continue;
        }
        for (int32_t c = 0; c < m_processedChannelCount; ++c)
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
    if (anyHeard(outputs, m_outputBusCount) || anyHeard(inputs, m_inputBusCount))
    {
        m_asleep = false;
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
        m_asleep = true;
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
    if (m_latencyCountdown < 0)
        return;
    m_latencyCountdown -= frames;
    if (m_latencyCountdown >= 0)
        return;
    if (CheckLatencyChange(true, false))
    {
        if (m_interface)
            m_interface->RequestLatencyReport(YAudioPluginInterface::kLatencyCheck);
    }
    else
    {
        m_latencyCountdown = 0;
    }
}

bool YAudioPlugin::CheckLatencyChange(bool rebuild, bool force)
{
    if (rebuild && !CanChangeLatency())
        return false;
    const int32_t previous = m_reportedLatency;
    const int32_t latency = ComputeHostLatency();
    if ((force || latency != previous) && m_interface)
    {
        // The audio thread's re-check never calls the host (hosts restart a component from their
        // own threads and some deadlock inside their audio callback): it marks the report, which
        // the interface's next timer tick makes. The other callers report at once.
        if (rebuild)
            m_interface->RequestLatencyReport(YAudioPluginInterface::kLatencyForce);
        else
            m_interface->ReportLatency(m_options.enableLatencyReporting ? latency : 0);
    }
    if (rebuild)
    {
        const int32_t processingLatency = GetLatency();
        if (latency != m_bufferLatency || processingLatency != m_bufferProcessingLatency)
        {
            // The audio thread's re-check: the buffers move their lengths in place, in the room
            // the set-up left them. A set-up, a load or a scheduling thread holding a lock keeps
            // the re-check armed for the next block instead of holding this one up.
            const YTryLock processing(m_processingLock);
            if (!processing.Held())
                return false;
            const YTryLock events(m_eventLock);
            if (!events.Held())
                return false;
            // Beyond the room the set-up left, the lengths are held to it and the interface's
            // timer runs the set-up that makes more.
            if (!SetLatencyLengths(latency, processingLatency))
                RequestDeferredSetup();
        }
    }
    CancelLatencyCheck();
    return true;
}
