#include "plugin/YAudioPlugin.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YTryLock.h"
#include "platform/primitives/YVec.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/engine/YMIDINodeTransport.h"

std::atomic<double> YAudioPlugin::s_lastTempo{120.0};

void YAudioPlugin::SleepingBlock(float** outputs, int32_t frames, const YTransportInfo& transport,
                                 const YBlockLayout& layout)
{
    const int32_t stride = layout.busStride;
    const int32_t slots = layout.processedChannels > stride ? layout.processedChannels : stride;
    if (outputs)
        for (int32_t b = 0; b < layout.outputBuses; ++b)
            for (int32_t c = 0; c < slots; ++c)
                if (float* channel = outputs[static_cast<std::ptrdiff_t>(b) * stride + c])
                    YVec::Zero(channel, frames);
    m_blockQuiet = true;
    // Nothing processes audio now: values from the host and the editor apply at once, and when
    // sound returns they hold from its first sample, without a ramp from where they were.
    SetAudioIdle(true);
    SetJumpToValues(true);
    const YTryLock processing(m_processingLock);
    if (!processing.Held())
        return;
    // The transport, the per-block preparation, the macro controls and the arpeggiator keep
    // running, so that whatever follows the host's timeline is in place when sound returns. What
    // they reach treats this as a block: links only try their locks, set-ups wait for the timer.
    const YBlockUpdateMark::Scope mark(GetBlockUpdateMark());
    UpdateTransport(transport);
    // A host thread that schedules a value holds the event lock while it moves the parameter:
    // the preparation and the macro controls, which read the values, wait for the next block.
    const YTryLock events(m_eventLock);
    if (!events.Held())
        return;
    if (m_arp)
        TakeArpeggiatorReset();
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
        {
            UpdateMIDINodeTransport(m_transport, m_midiTransport);
            m_arp->Process(n);
        }
    });
}

void YAudioPlugin::SettleValues() noexcept
{
    YCatchAll::Run("YAudioPlugin::SettleValues", [&] {
        for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
            multi->Settle();
        // Threads that move a parameter (host values, the editor, undo steps) do it under the
        // event lock, which the block may not hold; the list is rebuilt under its lock. While
        // either is held elsewhere the ramps start where they are.
        const YTryLock events(m_eventLock);
        if (!events.Held())
            return;
        const YTryLock list(m_parameterListLock, YLock::kShared);
        if (!list.Held())
            return;
        // A module's parameters are the module's to settle, in its own block.
        for (int32_t i = 0; i < m_records.Count(); ++i)
            if (YParameter* parameter = m_records[i].parameter; parameter != nullptr && parameter->GetOwner() == this)
                parameter->ResetRamp();
    });
}

void YAudioPlugin::SettleValuesWithoutAudio()
{
    if (!JumpsToValues())
        return;
    WithLocksTried([&] {
        SettleValues();
        if (m_latencyCountdown.load(std::memory_order_relaxed) < 0)
            return true;
        // A value set before the first block holds from its first sample, and so does the latency
        // it brings: a host reads the latency before the first block. A latency that a module
        // takes from its parameter update (a compressor's look-ahead) is in force only once the
        // first block ran that update: the first block checks again.
        CheckLatencyChange(true, false);
        m_latencyCountdown.store(0, std::memory_order_relaxed);
        // The check runs in the module's own blocks.
        CountValueWrite();
        return true;
    });
}

bool YAudioPlugin::CheckLatencyChange(bool rebuild, bool force)
{
    if (rebuild && !CanChangeLatency())
        return false;
    // The audio thread's re-check measures only what no set-up, load or scheduling thread is
    // changing: while one holds the processing lock the re-check stays armed for the next block.
    const YTryLock processing(rebuild ? &m_processingLock : nullptr);
    if (!processing.Held())
        return false;
    const int32_t previous = m_reportedLatency.load(std::memory_order_relaxed);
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
            // the set-up left them. A scheduling thread holding the event lock keeps the re-check
            // armed for the next block instead of holding this one up.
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
