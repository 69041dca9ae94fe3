/*
 * Runs the processing side of the VST3 adapter: the host agrees on buses, sample rate and block
 * size, switches the plug-in on, then calls process for each block. A block goes through a fixed
 * order: parameter points, transport, incoming events, audio, then MIDI output. Host values and
 * events become parameter calls or four-byte MIDI messages with a sample offset. MIDI from the
 * plug-in travels the other way through a queue whose lock is only tried, with a spill for events
 * that arrive while it is held. m_busy keeps a set-up from SwitchOn and a latency restart from
 * running inside each other.
 */
#include "hosts/vst3/YAudioPluginVST3Adapter.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YTryLock.h"
#include "hosts/YBusyWord.h"
#include "plugin/YAudioPlugin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace YVst3;

namespace
{

/// Room for the channel pointers of every bus of a plug-in (buses x processing channels).
constexpr std::size_t kMaxPointers = 256;
// Marks a value without a sample position. It is the largest int32_t, far beyond the offsets of a
// real block.
constexpr int32_t kNoOffset = 0x7fffffff;

/// A normalised host value as a 7-bit MIDI value; NaN counts as 0.
uint8_t ToMIDIByte(double value) noexcept
{
    // The range is tested before the cast, because converting an out-of-range double to an integer
    // is undefined. 0.5 gives 63.5, which rounds to the even 64 in the default rounding mode.
    const double v = std::nearbyint(value * 127.0);
    return static_cast<uint8_t>(v >= 0.0 ? (v > 127.0 ? 127.0 : v) : 0.0);
}

} // namespace

// All tests come before the first member is written, so a refusal leaves the current arrangement
// as it was. The plug-in gets one channel count per direction, the largest of the proposed buses,
// while each bus keeps its own arrangement. A stereo and a mono input give largestIn 2 and
// smallestIn 1, which passes the input tests where two or more channels are allowed.
tresult YAudioPluginVST3Adapter::setBusArrangements(SpeakerArrangement* inputs, int32_t numIns,
                                                    SpeakerArrangement* outputs, int32_t numOuts)
{
    YAudioPlugin& plugin = *GetPlugin();
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
        return kResultFalse;
    // The smallest counts start at the top of the range, so a direction for which the host lists
    // no buses is not refused for having fewer than one channel.
    int32_t largestIn = 0, smallestIn = std::numeric_limits<int32_t>::max();
    int32_t largestOut = 0, smallestOut = std::numeric_limits<int32_t>::max();
    for (int32_t i = 0; i < numIns; ++i)
    {
        largestIn = std::max(largestIn, ChannelCount(inputs[i]));
        smallestIn = std::min(smallestIn, ChannelCount(inputs[i]));
    }
    for (int32_t i = 0; i < numOuts; ++i)
    {
        largestOut = std::max(largestOut, ChannelCount(outputs[i]));
        smallestOut = std::min(smallestOut, ChannelCount(outputs[i]));
    }
    const int32_t most = plugin.m_config.maximumChannelCount;
    if (largestIn > most || (plugin.m_inputBusCount > 0 && smallestIn < 1) || largestOut > most || smallestOut < 1)
        return kResultFalse;
    return YCatchAll::Run("YAudioPluginVST3Adapter::setBusArrangements", kResultFalse, [&] {
        if (numIns > 0)
            m_inputArrangement = inputs[0];
        if (numOuts > 0)
            m_outputArrangement = outputs[0];
        RebuildAudioBuses();
        SetChannelCounts(largestIn, largestOut);
        // Both loops write over the rebuilt lists, so the rebuild has to come first. They are
        // bounded by both counts: buses the host names beyond the lists are ignored, and buses it
        // leaves out are not written here.
        for (int32_t i = 0; i < numIns && i < static_cast<int32_t>(m_audioInputs.size()); ++i)
            m_audioInputs[static_cast<std::size_t>(i)].arrangement = inputs[i];
        for (int32_t i = 0; i < numOuts && i < static_cast<int32_t>(m_audioOutputs.size()); ++i)
            m_audioOutputs[static_cast<std::size_t>(i)].arrangement = outputs[i];
        return kResultOk;
    });
}

tresult YAudioPluginVST3Adapter::getBusArrangement(int32_t direction, int32_t index, SpeakerArrangement& arrangement)
{
    // Any direction other than kInput reads the output list. A refused index leaves arrangement
    // untouched.
    const std::vector<Bus>& list = direction == kInput ? m_audioInputs : m_audioOutputs;
    if (index < 0 || index >= static_cast<int32_t>(list.size()))
        return kResultFalse;
    arrangement = list[static_cast<std::size_t>(index)].arrangement;
    return kResultOk;
}

tresult YAudioPluginVST3Adapter::canProcessSampleSize(int32_t symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32_t YAudioPluginVST3Adapter::getLatencySamples()
{
    // A negative latency is raised to 0 before the cast; -1 would otherwise reach the host as
    // 4294967295 samples.
    return YCatchAll::Run("YAudioPluginVST3Adapter::getLatencySamples", 0u,
                          [&] { return static_cast<uint32_t>(std::max(0, GetPlugin()->GetReportedLatency())); });
}

uint32_t YAudioPluginVST3Adapter::getTailSamples()
{
    return YCatchAll::Run("YAudioPluginVST3Adapter::getTailSamples", 0u, [&] {
        const int32_t tail = GetPlugin()->GetTailLengthInHostSamples();
        // A negative tail is reported as endless: VST3 reserves the largest unsigned 32-bit value
        // for an infinite tail.
        return tail < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(tail);
    });
}

tresult YAudioPluginVST3Adapter::setupProcessing(ProcessSetup& setup)
{
    // A rate or a largest block the plug-in cannot serve is refused before anything changes: the
    // host learns it here rather than from a set-up that outgrows the process.
    if (setup.symbolicSampleSize != kSample32 || !ServesSampleRate(setup.sampleRate) ||
        !ServesBlockSize(setup.maxSamplesPerBlock))
        return kResultFalse;
    // The offline flag, block size and rate are handed over before SetupPlugin, so the set-up runs
    // with all three new values.
    YCatchAll::Run("YAudioPluginVST3Adapter::setupProcessing", [&] {
        UpdateOfflineFlag(setup.processMode == kOffline);
        SetMaximumBlockSize(setup.maxSamplesPerBlock);
        SetSampleRate(setup.sampleRate);
        SetupPlugin(false);
    });
    return kResultOk;
}

// Shared by setActive and setProcessing, each with its own flag. The set-up runs only on the
// change from off to on; a repeated on, or an off, just records the state. setActive asks for a
// set-up only when something changed, setProcessing for one in any case.
void YAudioPluginVST3Adapter::SwitchOn(bool& flag, TBool state, bool onlyWhenChanged, const char* context)
{
    // Switching on sets the plug-in up, unless the other switch is running its set-up; then only
    // the flag is recorded.
    YBusyWord busy(m_busy);
    if (busy.Took() && state && !flag)
        YCatchAll::Run(context, [&] { SetupPlugin(onlyWhenChanged); });
    // Written after the set-up, so the flag still reads off while SetupPlugin runs from here.
    flag = state != 0;
}

tresult YAudioPluginVST3Adapter::setActive(TBool state)
{
    SwitchOn(m_active, state, true, "YAudioPluginVST3Adapter::setActive");
    return kResultOk;
}

tresult YAudioPluginVST3Adapter::setProcessing(TBool state)
{
    SwitchOn(m_processing, state, false, "YAudioPluginVST3Adapter::setProcessing");
    return kResultOk;
}

// Runs one block, or a flush when numSamples is 0. Parameter points go first, so the plug-in has
// them before the block's events and audio. MIDI output goes after the audio, so events generated
// while it ran can leave with the same block.
tresult YAudioPluginVST3Adapter::process(ProcessData& data)
{
    YCatchAll::Run("YAudioPluginVST3Adapter::process", [&] {
        const int32_t n = data.numSamples;
        if (n < 0)
            return;
        // A call without samples is how hosts flush parameter changes: they apply at once.
        if (IParameterChanges* changes = data.inputParameterChanges)
        {
            // The points reach the parameters on the audio thread: the link owners they move
            // (macro controls) only try their locks, as within a block.
            const YBlockUpdateMark::Scope mark(GetPlugin()->GetBlockUpdateMark());
            const int32_t queues = changes->getParameterCount();
            for (int32_t q = 0; q < queues; ++q)
            {
                IParamValueQueue* queue = changes->getParameterData(q);
                if (!queue)
                    continue;
                const ParamID id = queue->getParameterId();
                const int32_t points = queue->getPointCount();
                for (int32_t p = 0; p < points; ++p)
                {
                    int32_t offset = 0;
                    ParamValue value = 0.0;
                    if (queue->getPoint(p, offset, value) != kResultOk)
                        continue;
                    // A flush has no sample positions, so its points carry kNoOffset. Otherwise a
                    // point on the last sample is moved to the block's length: with 512 samples,
                    // offset 511 becomes 512, while 0 to 510 pass unchanged.
                    if (n == 0)
                        offset = kNoOffset;
                    else if (offset == n - 1)
                        offset = n;
                    ApplyParameterPoint(id, offset, value);
                }
            }
        }
        {
            // The values the controller was given are now the processor's; while the host's UI
            // thread holds the list they are forgotten at the next block instead.
            const YTryLock lock(m_pendingLock);
            // Cleared after the queue is applied, or getParamNormalized could answer with a
            // plug-in value that the queue had yet to update. It also comes before the return for
            // an empty block, so a flush ends the read-back of pending values too.
            if (lock.Held())
                m_pendingValues.clear();
        }
        if (n == 0)
            return;
        ReadTransport(data.processContext);
        ScheduleEvents(data.inputEvents);
        if (data.numInputs > 0 || data.numOutputs > 0)
        {
            ProcessBuses(data);
            if (data.outputEvents)
                SendMIDIOutput(data.outputEvents);
        }
    });
    return kResultOk;
}

// Routes one value by its id: program choice, bypass, MIDI controller, or an ordinary parameter
// whose id is its index. An ordinary value is dropped while the plug-in itself sends automation,
// so its own edit does not come back as a change from the host.
void YAudioPluginVST3Adapter::ApplyParameterPoint(ParamID id, int32_t offset, double value)
{
    // A NaN point is refused; infinities become the ends of the range, before any conversion.
    if (std::isnan(value))
        return;
    value = std::clamp(value, 0.0, 1.0);
    YCatchAll::Run("YAudioPluginVST3Adapter::ApplyParameterPoint", [&] {
        YAudioPlugin& plugin = *GetPlugin();
        if (id == kProgramListId)
        {
            // The range is cut into 128 equal steps: 0.5 gives program 64, and 1.0 gives 128,
            // which the clamp brings back to 127. The change is scheduled at offset 0 whatever the
            // point's own offset.
            const int32_t program = std::clamp(static_cast<int32_t>(std::floor(value * 128.0)), 0, 127);
            const uint8_t message[4] = {0xC0, static_cast<uint8_t>(program), 0, 1};
            plugin.ScheduleMIDIEvent(0, message);
        }
        else if (id == kBypassId)
        {
            plugin.SetBypass(value > 0.5);
        }
        else if (id >= kMIDIControllerBase && id < kMIDIControllerBase + 16 * kMIDIControllers)
        {
            // The ids lie in runs of kMIDIControllers, one run per channel, the layout
            // getMidiControllerAssignment hands out. For k = 2 * kMIDIControllers + 7 the channel
            // is 2 and the controller 7, which becomes status 0xB2 followed by 7.
            const int32_t k = static_cast<int32_t>(id - kMIDIControllerBase);
            const int32_t controller = k % kMIDIControllers;
            const uint8_t channel = static_cast<uint8_t>(k / kMIDIControllers);
            uint8_t message[4] = {0, 0, 0, 1};
            // MIDI controller numbers end at 127; VST3 uses 128 for channel pressure and 129 for
            // pitch bend, which have status bytes of their own.
            if (controller == 128)
            {
                message[0] = static_cast<uint8_t>(0xD0 + channel);
                message[1] = ToMIDIByte(value);
            }
            else if (controller == 129)
            {
                // Pitch bend has 14 bits, the low seven sent first. A centred 0.5 gives 8191.5,
                // which rounds to the even 8192, so the data bytes are 0 and 64, the MIDI centre.
                const int32_t v = std::clamp(static_cast<int32_t>(std::nearbyint(value * 16383.0)), 0, 16383);
                message[0] = static_cast<uint8_t>(0xE0 + channel);
                message[1] = static_cast<uint8_t>(v & 0x7F);
                message[2] = static_cast<uint8_t>((v >> 7) & 0x7F);
            }
            else
            {
                message[0] = static_cast<uint8_t>(0xB0 + channel);
                message[1] = static_cast<uint8_t>(controller);
                message[2] = ToMIDIByte(value);
            }
            // The flush marker is not passed on with a MIDI event, which goes to offset 0 instead;
            // SetParameterFromHost below does receive the marker.
            plugin.ScheduleMIDIEvent(offset == kNoOffset ? 0 : offset, message);
        }
        else if (id < kMIDIControllerBase && !plugin.IsSendingAutomation())
        {
            plugin.SetParameterFromHost(offset, static_cast<int32_t>(id), value);
        }
    });
}

uint32_t YAudioPluginVST3Adapter::getProcessContextRequirements()
{
    // Every field ReadTransport reads; the project time in samples needs no request.
    return kNeedTempo | kNeedTimeSignature | kNeedProjectTimeMusic | kNeedBarPositionMusic | kNeedCycleMusic |
           kNeedTransportState;
}

// Starts from a default YTransportInfo in each block, so a field whose valid bit is missing falls
// back to its default instead of keeping the last block's value. Without a context the whole
// transport is the default.
void YAudioPluginVST3Adapter::ReadTransport(const ProcessContext* context)
{
    YTransportInfo& transport = GetTransport();
    transport = YTransportInfo();
    if (!context)
        return;
    const uint32_t s = context->state;
    transport.samplePosition = context->projectTimeSamples;
    if ((s & kTempoValid) && context->tempo > 1.0)
        transport.tempo = context->tempo;
    if (s & kProjectTimeMusicValid)
        transport.position = context->projectTimeMusic;
    int32_t denominator = 4;
    if (s & kTimeSigValid)
    {
        transport.numerator = std::max(1, context->timeSigNumerator);
        transport.denominator = std::max(1, context->timeSigDenominator);
        denominator = transport.denominator;
    }
    if (s & kBarPositionValid)
    {
        // Snaps the bar start, counted in quarter notes, to the beat of the time signature. With a
        // denominator of 8, q is 2 and 3.4999 becomes 7 / 2 = 3.5; with 4 it snaps to whole
        // quarters. A denominator below 4 divides to 0, so q is held at 1 to keep the division
        // valid.
        const int32_t q = std::max(1, denominator / 4);
        transport.barStart = std::nearbyint(context->barPositionMusic * q) / q;
    }
    // The small margin leaves out an empty or reversed cycle, and the loop fields then stay at
    // their defaults.
    if ((s & kCycleActive) && context->cycleStartMusic < context->cycleEndMusic - 1e-10)
    {
        transport.loopStart = context->cycleStartMusic;
        transport.loopEnd = context->cycleEndMusic;
    }
    if (s & kPlaying)
        transport.flags |= YTransportInfo::kPlaying;
}

// Turns host events into four-byte messages at their own sample offsets. Channels are masked to
// 0..15 and pitches to 0..127, so a stray value cannot change the status nibble or set the high
// bit of the pitch byte. Event types without a case are skipped.
void YAudioPluginVST3Adapter::ScheduleEvents(IEventList* events)
{
    if (!events)
        return;
    YAudioPlugin& plugin = *GetPlugin();
    const int32_t count = events->getEventCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Event event{};
        if (events->getEvent(i, event) != kResultOk)
            continue;
        uint8_t message[4] = {0, 0, 0, 1};
        switch (event.type)
        {
        case Event::kNoteOnEvent:
            // A note-on with velocity 0 means a note-off in MIDI, so it is sent as one. A velocity
            // of 0.5 on channel 2 gives 0x92 with 64 as the velocity byte.
            message[0] = static_cast<uint8_t>((event.noteOn.velocity != 0.0f ? 0x90 : 0x80) + (event.noteOn.channel & 0x0F));
            message[1] = static_cast<uint8_t>(event.noteOn.pitch & 0x7F);
            message[2] = ToMIDIByte(event.noteOn.velocity);
            break;
        case Event::kNoteOffEvent:
            message[0] = static_cast<uint8_t>(0x80 + (event.noteOff.channel & 0x0F));
            message[1] = static_cast<uint8_t>(event.noteOff.pitch & 0x7F);
            message[2] = ToMIDIByte(event.noteOff.velocity);
            break;
        case Event::kPolyPressureEvent:
            message[0] = static_cast<uint8_t>(0xA0 + (event.polyPressure.channel & 0x0F));
            message[1] = static_cast<uint8_t>(event.polyPressure.pitch & 0x7F);
            message[2] = ToMIDIByte(event.polyPressure.pressure);
            break;
        case Event::kDataEvent:
            // Data events shorter than four bytes are padded with zeros.
            if (!event.data.bytes || event.data.size == 0)
                continue;
            // All four bytes are replaced, including the preset last one. A longer event is cut:
            // of six bytes, the first four are passed on.
            for (uint32_t b = 0; b < 4; ++b)
                message[b] = b < event.data.size ? event.data.bytes[b] : 0;
            break;
        default:
            continue;
        }
        plugin.ScheduleMIDIEvent(event.sampleOffset, message);
    }
}

// Flattens the host's per-bus channel arrays into one pointer table per direction, with channel k
// of bus b at b * stride + k. With a stride of 2 the second bus starts at slot 2. Slots the host
// does not fill stay null, such as the second channel of a mono bus in a stereo layout.
void YAudioPluginVST3Adapter::ProcessBuses(ProcessData& data)
{
    // One read of the layout for the whole block: a set-up beside it never changes it midway.
    const YBlockLayout layout = GetPlugin()->GetBlockLayout();
    const int32_t c = std::max<int32_t>(1, layout.hostChannels);
    const int32_t stride = std::max<int32_t>(c, layout.busStride);
    const int32_t inBuses = layout.inputBuses;
    const int32_t outBuses = layout.outputBuses;
    std::array<float*, kMaxPointers> in{};
    std::array<float*, kMaxPointers> out{};
    const auto fill = [&](std::array<float*, kMaxPointers>& target, AudioBusBuffers* buses, int32_t given, int32_t count) {
        for (int32_t b = 0; b < count && b < given && buses; ++b)
        {
            const AudioBusBuffers& bus = buses[b];
            // A bus has to fit the table whole, which keeps the index below inside the array. With
            // a stride of 64, bus 3 ends at slot 256 and is taken, while bus 4 would need 320 and
            // is left out.
            if (!bus.channelBuffers32 || bus.numChannels < 1 || static_cast<std::size_t>((b + 1) * stride) > kMaxPointers)
                continue;
            for (int32_t k = 0; k < std::min(c, bus.numChannels); ++k)
                target[static_cast<std::size_t>(b * stride + k)] = bus.channelBuffers32[k];
        }
    };
    fill(in, data.inputs, data.numInputs, inBuses);
    fill(out, data.outputs, data.numOutputs, outBuses);
    // Without input buses the input table itself is null, not a table of null pointers.
    ProcessAudio(inBuses > 0 ? in.data() : nullptr, out.data(), data.numSamples, layout);
}

void YAudioPluginVST3Adapter::GenerateMIDIEvent(int32_t offset, const uint8_t* message)
{
    // The output lock is only tried: while another thread holds it the event waits in the spill,
    // which the next holder empties first, so the events keep their order.
    const YTryLock lock(m_midiOutputLock);
    if (!lock.Held())
    {
        m_midiOutputSpill.Push(offset, message);
        return;
    }
    // The lock stays held to the end of the method, because QueueMIDIOutput writes the vectors
    // that SendMIDIOutput reads and clears.
    m_midiOutputSpill.TakeAll([this](int32_t at, const uint8_t* bytes) { QueueMIDIOutput(at, bytes); });
    QueueMIDIOutput(offset, message);
}

// Builds the VST3 event for one message; the caller must hold m_midiOutputLock. Both vectors grow
// together, event i owning bytes 4 * i to 4 * i + 3, and SendMIDIOutput finds the bytes by that
// rule.
void YAudioPluginVST3Adapter::QueueMIDIOutput(int32_t offset, const uint8_t* message)
{
    Event event{};
    event.busIndex = 0;
    event.sampleOffset = offset;
    const uint8_t status = message[0];
    const int16_t channel = static_cast<int16_t>(status & 0x0F);
    switch (status & 0xF0)
    {
    case 0x80:
        event.type = Event::kNoteOffEvent;
        event.noteOff = NoteOffEvent{channel, static_cast<int16_t>(message[1]), message[2] / 127.0f, -1, 0.0f};
        break;
    case 0x90:
        event.type = Event::kNoteOnEvent;
        // The two note events order their fields differently: tuning comes before velocity here
        // and last in a note-off. The note id -1 is VST3's mark for a note without one.
        event.noteOn = NoteOnEvent{channel, static_cast<int16_t>(message[1]), 0.0f, message[2] / 127.0f, 0, -1};
        break;
    case 0xB0:
        event.type = Event::kLegacyMIDICCOutEvent;
        event.midiCCOut = LegacyMIDICCOutEvent{message[1], static_cast<int8_t>(channel),
                                               static_cast<int8_t>(message[2] & 0x7F), static_cast<int8_t>(message[3] & 0x7F)};
        break;
    case 0xE0:
        event.type = Event::kLegacyMIDICCOutEvent;
        // The reverse of the bend in ApplyParameterPoint: controller 129 with the low seven bits
        // first, so a centred bend leaves as 0 and 64.
        event.midiCCOut = LegacyMIDICCOutEvent{129, static_cast<int8_t>(channel), static_cast<int8_t>(message[1] & 0x7F),
                                               static_cast<int8_t>(message[2] & 0x7F)};
        break;
    default:
        // Messages without a case, channel pressure and program changes among them, leave as four
        // raw bytes. The pointer stays null for now, because m_midiOutputBytes may move its
        // storage as it grows.
        event.type = Event::kDataEvent;
        event.data = DataEvent{4, 0, nullptr};
        break;
    }
    m_midiOutput.push_back(event);
    // The four bytes of every queued event, so a data event's bytes live until it is sent.
    m_midiOutputBytes.insert(m_midiOutputBytes.end(), message, message + 4);
}

void YAudioPluginVST3Adapter::SendMIDIOutput(IEventList* events)
{
    // Held elsewhere, the queued events go out with the next block.
    const YTryLock lock(m_midiOutputLock);
    if (!lock.Held())
        return;
    m_midiOutputSpill.TakeAll([this](int32_t at, const uint8_t* bytes) { QueueMIDIOutput(at, bytes); });
    // The spill is already in the queue, so the byte vector grows no more and pointers into it
    // hold until it is cleared. Event 3, for example, finds its bytes at index 12.
    for (std::size_t i = 0; i < m_midiOutput.size(); ++i)
    {
        Event& event = m_midiOutput[i];
        if (event.type == Event::kDataEvent)
            event.data.bytes = &m_midiOutputBytes[4 * i];
        events->addEvent(event);
    }
    // Both vectors are emptied together and under the lock, which keeps events and bytes matched
    // for the next block.
    m_midiOutput.clear();
    m_midiOutputBytes.clear();
}

void YAudioPluginVST3Adapter::ReportLatency(int32_t latency)
{
    YAudioPluginInterface::ReportLatency(latency);
    if (!m_componentHandler)
        return;
    YCatchAll::Run("YAudioPluginVST3Adapter::ReportLatency", [&] {
        // A host may call setActive from within restartComponent; with m_busy taken, SwitchOn then
        // only records the flag. The other way round, a latency reported during SwitchOn's set-up
        // asks for no restart.
        YBusyWord busy(m_busy);
        if (busy.Took())
            m_componentHandler->restartComponent(kLatencyChanged);
    });
}
