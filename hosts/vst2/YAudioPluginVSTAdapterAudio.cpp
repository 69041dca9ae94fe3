#include "hosts/vst2/YAudioPluginVSTAdapter.h"

#include "foundation/core/YTryLock.h"
#include "plugin/YAudioPlugin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace
{

/// Room for the channel pointers of every bus of a plug-in (buses x processing channels).
constexpr std::size_t kMaxPointers = 256;

/// The time-information request: musical position, tempo, bars, cycle and time signature, and
/// the flags of bits 0, 1, 2, 6 and 7.
constexpr intptr_t kTimeRequest = 0x3EC7;

} // namespace

void YAudioPluginVSTAdapter::UpdateOfflineFromHost()
{
    const intptr_t level = CallHost(YVst2::audioMasterGetCurrentProcessLevel);
    UpdateOfflineFlag(level == YVst2::kProcessLevelOffline && !m_dreamHost);
}

bool YAudioPluginVSTAdapter::SetSampleRateFromHost(float rate)
{
    // A rate the plug-in cannot serve is refused before anything changes.
    if (!ServesSampleRate(rate))
        return false;
    m_hostSampleRate = rate;
    UpdateOfflineFromHost();
    SetSampleRate(rate);
    SetupPlugin(false);
    return true;
}

void YAudioPluginVSTAdapter::Resume()
{
    if ((m_effect.flags & YVst2::kFlagIsSynth) || CanDo("receiveVstMidiEvent") == 1)
        CallHost(YVst2::audioMasterWantMidi, 0, 1);
    UpdateOfflineFromHost();
    SetupPlugin(false);
}

void YAudioPluginVSTAdapter::KeepMIDIInput(std::vector<YVst2::MidiEvent>& list, int32_t offset, const uint8_t* message)
{
    // The lists' room is made with the adapter: beyond it an event is dropped, never allocated for.
    if (list.size() >= list.capacity())
        return;
    YVst2::MidiEvent& event = list.emplace_back();
    event.type = YVst2::kMidiType;
    event.byteSize = static_cast<int32_t>(sizeof(YVst2::MidiEvent));
    event.deltaFrames = offset;
    std::memcpy(event.midiData, message, sizeof event.midiData);
}

intptr_t YAudioPluginVSTAdapter::ProcessEvents(const YVst2::Events* events)
{
    if (!events || events->numEvents <= 0)
        return 1;
    // The host hands the events over on the audio thread, which never waits: the list is only
    // tried. While a block's delivery holds it on another thread, they are kept in the spill,
    // which the next holder moves on first, so that they keep their order.
    const YTryLock lock(m_midiInputLock);
    const auto keep = [this](int32_t offset, const uint8_t* message) { KeepMIDIInput(m_midiInput, offset, message); };
    if (lock.Held())
        m_midiInputSpill.TakeAll(keep);
    // The table runs on past its declared two entries, as far as the count says.
    const YVst2::Event* const* table = &events->events[0];
    for (int32_t i = 0; i < events->numEvents; ++i)
    {
        const YVst2::Event* event = table[i];
        if (!event || event->type != YVst2::kMidiType)
            continue;
        const auto* midi = reinterpret_cast<const YVst2::MidiEvent*>(event);
        if (lock.Held())
            keep(midi->deltaFrames, midi->midiData);
        else
            m_midiInputSpill.Push(midi->deltaFrames, midi->midiData);
    }
    return 1;
}

void YAudioPluginVSTAdapter::ReadTransport()
{
    YTransportInfo& transport = GetTransport();
    transport = YTransportInfo();
    const auto* time = reinterpret_cast<const YVst2::TimeInfo*>(CallHost(YVst2::audioMasterGetTime, 0, kTimeRequest));
    if (!time)
        return;
    const bool offline = GetPlugin()->IsOffline();
    // A position too far out for a sample count is no position (NaN fails both tests).
    if ((!offline || time->samplePos > 1e-10) && std::fabs(time->samplePos) < 0x1p62)
        transport.samplePosition = static_cast<int64_t>(std::llround(time->samplePos));
    if ((time->flags & YVst2::kTimeTempoValid) && time->tempo > 1.0)
        transport.tempo = time->tempo;
    if ((time->flags & YVst2::kTimePpqValid) && (!offline || time->ppqPos > 1e-10))
        transport.position = time->ppqPos;
    int32_t denominator = 4;
    if ((time->flags & YVst2::kTimeSignatureValid) && time->timeSigNumerator != 0)
    {
        transport.numerator = time->timeSigNumerator;
        transport.denominator = time->timeSigDenominator;
        denominator = time->timeSigDenominator;
    }
    if (time->flags & YVst2::kTimeBarsValid)
    {
        const int32_t q = std::max(1, denominator / 4);
        transport.barStart = std::nearbyint(time->barStartPos * q) / q;
    }
    if (time->cycleStartPos < time->cycleEndPos - 1e-10)
    {
        transport.loopStart = time->cycleStartPos;
        transport.loopEnd = time->cycleEndPos;
    }
    if (offline || (time->flags & YVst2::kTimePlaying))
        transport.flags |= YTransportInfo::kPlaying;
}

void YAudioPluginVSTAdapter::DeliverMIDIInput()
{
    {
        // Only tried: while the host hands events over on another thread they wait for the next
        // block.
        const YTryLock lock(m_midiInputLock);
        if (!lock.Held())
            return;
        m_midiInputTaken.swap(m_midiInput);
        m_midiInputSpill.TakeAll(
            [this](int32_t offset, const uint8_t* message) { KeepMIDIInput(m_midiInputTaken, offset, message); });
    }
    for (const YVst2::MidiEvent& event : m_midiInputTaken)
        GetPlugin()->ScheduleMIDIEvent(event.deltaFrames, event.midiData);
    m_midiInputTaken.clear();
}

void YAudioPluginVSTAdapter::ProcessReplacing(float** inputs, float** outputs, int32_t frames)
{
    if (!outputs || frames < 1)
        return;
    // Only the block's road sets the plug-in up again when the offline state changes.
    const intptr_t level = CallHost(YVst2::audioMasterGetCurrentProcessLevel);
    if (UpdateOfflineFlag(level == YVst2::kProcessLevelOffline && !m_dreamHost))
        SetupPlugin(false);
    ReadTransport();
    DeliverMIDIInput();

    // One read of the layout for the whole block: a set-up beside it never changes it midway.
    const YBlockLayout layout = GetPlugin()->GetBlockLayout();
    const int32_t h = std::max<int32_t>(1, layout.hostChannels);
    const int32_t l = std::max<int32_t>(h, layout.busStride);
    const int32_t inBuses = layout.inputBuses;
    const int32_t outBuses = layout.outputBuses;
    if ((h == l || (inBuses == 1 && outBuses == 1)) && m_fullLayout)
    {
        ProcessAudio(inputs, outputs, frames, layout);
    }
    else
    {
        std::array<float*, kMaxPointers> in{};
        std::array<float*, kMaxPointers> out{};
        const auto fill = [&](std::array<float*, kMaxPointers>& target, float** host, int32_t hostCount, int32_t buses) {
            for (int32_t b = 0; b < buses; ++b)
            {
                const int32_t s = b * h;
                float** slots = target.data() + static_cast<std::ptrdiff_t>(b) * l;
                if (!host || s >= hostCount || !host[s] || static_cast<std::size_t>((b + 1) * l) > kMaxPointers)
                    continue;
                for (int32_t k = 0; k < h; ++k)
                    slots[k] = host[std::min(s + k, hostCount - 1)];
                for (int32_t k = h; k < l; ++k)
                    slots[k] = slots[h - 1];
            }
        };
        fill(in, inputs, m_hostInputChannels, inBuses);
        fill(out, outputs, m_hostOutputChannels, outBuses);
        ProcessAudio(inBuses > 0 ? in.data() : nullptr, out.data(), frames, layout);
    }
    SendMIDIOutput();
}

void YAudioPluginVSTAdapter::GenerateMIDIEvent(int32_t offset, const uint8_t* message)
{
    // The output lock is only tried: while another thread holds it the event waits in the spill,
    // which the next holder empties first, so the events keep their order.
    const YTryLock lock(m_midiOutputLock);
    if (!lock.Held())
    {
        m_midiOutputSpill.Push(offset, message);
        return;
    }
    m_midiOutputSpill.TakeAll([this](int32_t at, const uint8_t* bytes) { QueueMIDIOutput(at, bytes); });
    QueueMIDIOutput(offset, message);
}

void YAudioPluginVSTAdapter::QueueMIDIOutput(int32_t offset, const uint8_t* message)
{
    YVst2::MidiEvent event{};
    event.type = YVst2::kMidiType;
    event.byteSize = static_cast<int32_t>(sizeof(YVst2::MidiEvent));
    event.deltaFrames = offset;
    for (int32_t i = 0; i < 4; ++i)
        event.midiData[i] = message[i];
    m_midiOutput.push_back(event);
}

void YAudioPluginVSTAdapter::SendMIDIOutput()
{
    {
        // Held elsewhere, the queued events go out with the next block.
        const YTryLock lock(m_midiOutputLock);
        if (!lock.Held())
            return;
        m_midiOutputSpill.TakeAll([this](int32_t at, const uint8_t* bytes) { QueueMIDIOutput(at, bytes); });
        m_midiOutputSending.swap(m_midiOutput);
    }
    if (m_midiOutputSending.empty())
        return;
    const std::size_t count = m_midiOutputSending.size();
    m_midiOutputList.resize(2 + count);
    m_midiOutputList[0] = static_cast<intptr_t>(count);
    m_midiOutputList[1] = 0;
    for (std::size_t i = 0; i < count; ++i)
        m_midiOutputList[2 + i] = reinterpret_cast<intptr_t>(&m_midiOutputSending[i]);
    CallHost(YVst2::audioMasterProcessEvents, 0, 0, m_midiOutputList.data());
    m_midiOutputSending.clear();
    m_midiOutputList.clear();
}
