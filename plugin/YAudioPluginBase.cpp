#include "plugin/YAudioPluginBase.h"

#include "dsp/eq/YEqRememberBatch.h"
#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "generators/parameters/YGeneratorSyncBatch.h"
#include "parameters/base/YParameter.h"
#include "platform/time/YMillisecondClock.h"

namespace
{

YString NumberedName(const char* prefix, int32_t bus)
{
    YString number;
    number.FromInteger(bus + 1, 10, 0, u' ');
    YString name(prefix);
    name.Append(number);
    return name;
}

} // namespace

YAudioPluginBase::YAudioPluginBase(const YPluginCreationRecord& record)
    : m_module(record.module), m_creationName(record.name), m_secondName(record.secondName),
      m_secondNameCopy(record.secondName)
{
    for (YString& form : m_names)
        form = record.name;
    m_lastAudioTime.store(YMillisecondClock::Now(), std::memory_order_relaxed);
    m_listRebuildingEvent.AddListener(this, &YAudioPluginBase::OnListRebuilding);
    m_listRebuiltEvent.AddListener(this, &YAudioPluginBase::OnListRebuilt);
    m_setupDoneEvent.AddListener(this, &YAudioPluginBase::OnSetupDone);
    m_valuesChangedEvent.AddListener(this, &YAudioPluginBase::OnValuesChanged);
    m_reconfigureEvent.AddListener(this, &YAudioPluginBase::OnReconfigureRequest);
    m_midiControllerEvent.AddListener(this, &YAudioPluginBase::OnMIDIControllerEvent);
}

void YAudioPluginBase::OnListRebuilding(const YPluginEventArgs&)
{
    // The list guards itself against the audio thread (ClearParameters, UpdateParameterOrder):
    // a rebuild takes no processing lock, so blocks go on while it runs.
    ClearParameters();
    YAudioPluginBase& top = GetTopLevelPlugin();
    if (top.IsAudioIdle() || !top.IsAudioFlowing())
    {
        // No block runs: the arpeggiators are reset at once. The processing lock is only tried,
        // since the rebuild may hold the event lock already (a pass holding it resets them with
        // its set-up, or the next block does).
        const YTryLock processing(m_processingLock);
        if (processing.Held())
        {
            YScopedLock events(m_eventLock);
            ResetArpeggiator();
            return;
        }
    }
    // The arpeggiators belong to the blocks: each one of the tree resets its own at the start of
    // its next block.
    top.m_arpeggiatorResets.fetch_add(1, std::memory_order_release);
}

void YAudioPluginBase::OnListRebuilt(const YPluginEventArgs&)
{
    if (m_setupFlags & kSetupOrderDeferred)
        return;
    RefreshParameterOrder();
}

void YAudioPluginBase::SetNameForm(int32_t i, const YString& name)
{
    if (i >= 0 && i <= 4)
        m_names[i] = name;
}

YAudioPluginBase::~YAudioPluginBase() = default;

YString YAudioPluginBase::GetInputName(int32_t bus)
{
    if (m_inputBusCount == 2)
        return YString::FromLiteral(bus == 1 ? "Sidechain" : "In");
    if (m_inputBusCount <= 1)
        return YString::FromLiteral("In");
    return NumberedName("In ", bus);
}

YString YAudioPluginBase::GetOutputName(int32_t bus)
{
    if (m_outputBusCount <= 1)
        return YString::FromLiteral("Out");
    return NumberedName("Out ", bus);
}

void YAudioPluginBase::NotifyParameterChanged(int32_t index, double value)
{
    YParameterChangedArgs args;
    args.index = index;
    args.value = value;
    m_parameterChangedEvent.ExecuteImmediately(args);
}

void YAudioPluginBase::ProcessBasicPlugin(float**, float**, int32_t)
{
}

void YAudioPluginBase::Setup_Locked()
{
    m_transport = YTransportInfo();
    m_transport.flags = 0;
    m_transportGiven = false;
    ++m_transportWrites;
    m_handedTransport = 0;
    m_takenTransport = 0;
    // Until the next block, host values apply without a ramp: nothing is processing towards them.
    SetJumpToValues(true);
    // Host values still waiting are applied, and every parameter's processing starts at its
    // value: the points dropped below would otherwise leave shown and processed values apart.
    ApplyHostSlots();
    {
        // Each generator's table is rendered once, from all of its synchronised values, and each
        // equalizer's bands are remembered once, after all of its band parameters.
        const YGeneratorSyncBatch generators;
        const YEqRememberBatch equalizers;
        for (Parameter& record : m_records)
            record.parameter->SyncForSetup();
    }
    ClearScheduledEvents();
    SetParametersChanged(true);
    YPluginEventArgs done;
    done.plugin = this;
    // At most one set-up notice waits for the GUI thread.
    if (m_setupDoneEvent.GetHandlerCount() > 0 && m_setupDoneEvent.GetPendingCount() == 0)
        m_setupDoneEvent.PostEvent(done);
}

void YAudioPluginBase::ClearScheduledEvents()
{
    YScopedLock guard(m_eventLock);
    m_automation.CancelAll();
    m_midiEvents.Clear();
}

void YAudioPluginBase::ScheduleMIDIEvent(int32_t offset, const uint8_t* message)
{
    YCatchAll::Run("ScheduleMIDIEvent", [&] {
        if (m_midiInputDisabled.load(std::memory_order_relaxed) != 0)
            return;
        if (const MIDIMonitor monitor = m_midiMonitor.load(std::memory_order_acquire))
            monitor(m_midiMonitorContext, offset, message);
        const OffsetConversion conversion = GetOffsetConversion();
        const int32_t converted = offset * conversion.scale + conversion.base;
        // The block's queue changes only under the event lock, which a set-up, a state load or an
        // undo snapshot may hold for long: the host's thread only tries it, and what cannot be
        // queued now waits in the spill for the next block. While the spill holds anything, later
        // events go there too, so they keep their arrival order.
        {
            const YTryLock guard(m_eventLock);
            if (guard.Held())
            {
                m_midiSpill.DrainInto(m_midiEvents);
                if (m_midiSpill.IsEmpty())
                {
                    m_midiEvents.Insert(converted, message);
                    CountValueWrite();
                    return;
                }
            }
        }
        m_midiSpill.Push(converted, message);
        // A module's rest holds only while no event waits for its blocks.
        CountValueWrite();
    });
}

void YAudioPluginBase::SetMIDIMonitor(MIDIMonitor monitor, void* context) noexcept
{
    m_midiMonitor.store(nullptr, std::memory_order_release);
    m_midiMonitorContext = context;
    m_midiMonitor.store(monitor, std::memory_order_release);
}

void YAudioPluginBase::DisableMIDIInput(bool disable) noexcept
{
    if (disable)
        m_midiInputDisabled.fetch_add(1);
    else if (m_midiInputDisabled.fetch_sub(1) <= 0)
        m_midiInputDisabled.store(0);
}

void YAudioPluginBase::NoteAudioBlockNow() noexcept
{
    NoteAudioTime(YMillisecondClock::Now());
}

void YAudioPluginBase::SetOffsetConversion(int32_t scale, int32_t base) noexcept
{
    m_offsetConversion.store(OffsetConversion{scale, base}, std::memory_order_relaxed);
}

void YAudioPluginBase::OnLatencyParameterChanged(const YParameterEventArgs&)
{
    YPluginEventArgs latency;
    latency.plugin = this;
    latency.value = 1;
    m_latencyEvent.ExecuteImmediately(latency);
}
