/*
 * Turns incoming MIDI events into parameter moves. The controller, aftertouch and bend handlers
 * call YMIDIProcessor first, then match the entries of m_midiControllers by source and channel and
 * pass an input value to ApplyMIDIController; ProcessNote serves the note sources and then the
 * entries of m_noteControllers. These moves end in MoveByMIDI, which sets the parameter and posts
 * the change for reporting. m_lastNoteOnChannel, m_lastNote and m_heldNoteCount carry state from
 * notes to later controller and bend events. The last two methods route notes and the sustain
 * pedal between the arpeggiator and the base class.
 */
#include "plugin/YAudioPlugin.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"
#include "parameters/base/YParameter.h"

#include <algorithm>

namespace
{

// Source ids from 128 up cannot equal a controller number, which arrives as an int8_t and so ends
// at 127.
constexpr int32_t kAftertouchSource = 128;
constexpr int32_t kPitchBendSource = 129;
// The five note sources must stay contiguous: ProcessNote and ControllerChannelMatches test for
// them as the range 130 to 134.
constexpr int32_t kAnyNoteVelocity = 130;
constexpr int32_t kNoteOnVelocity = 131;
constexpr int32_t kNoteGate = 132;
constexpr int32_t kAnyNoteNumber = 133;
constexpr int32_t kNoteOnNumber = 134;
/// Samples after which a momentary press releases itself.
constexpr int32_t kMomentaryRelease = 1024;

bool IsOn(const YMIDINoteEvent& event) noexcept
{
    return event.kind == YMIDINoteEvent::kNoteOn;
}

/// The value the range settings of a controller entry give for an input x (0..1).
double RangeValue(const YMIDIController& entry, double x) noexcept
{
    // e is the input as a signed offset from the middle and m the same input back on 0 to 1, both
    // after inversion. An inverted x of 0.25 gives e = 0.5 and m = 0.75.
    double e = 2.0 * x - 1.0;
    if (entry.m_invert.IsOn())
        e = -e;
    const double m = (e + 1.0) / 2.0;
    const double v = entry.m_value.Value().Get();
    const double r = entry.m_range.Value().Get();
    const double h = r / 2.0;
    double result = v;
    // Modes 0 and 1 spread around the value, 2 goes up from it and 3 down. With value 0.9 and
    // range 0.4, mode 0 shrinks the spread to 0.1 and covers 0.8 to 1.0, while mode 1 moves the
    // centre to 0.8 and covers 0.6 to 1.0. An unlisted mode returns the plain value.
    switch (entry.m_fullRange)
    {
    case 0:
        result = v + e * std::min({1.0 - v, v, h});
        break;
    case 1:
        result = std::max(std::min(1.0 - h, v), h) + e * h;
        break;
    case 2:
        result = v + m * std::min(r, 1.0 - v);
        break;
    case 3:
        result = v - m * std::min(r, v);
        break;
    case YMIDIController::kRangeToMax:
        result = v + m * (entry.m_maxValue.Value().Get() - v);
        break;
    default:
        break;
    }
    // A NaN from damaged settings must not reach a parameter.
    return result >= 0.0 ? std::min(result, 1.0) : 0.0;
}

/// A move that MIDI makes: the value takes effect at the event's sample; a ramped move also
/// ramps the applied value into the next block as the editor's changes do, except for a stepped
/// parameter, which has nothing to ramp. Its report to the host, the gesture and the undo step
/// belong to the editor's side and are posted for the interface's timer.
void MoveByMIDI(YAudioPluginBase& plugin, int32_t index, YParameter& target, double value, bool ramped)
{
    if (ramped && !YAudioPluginBase::HoldsSteps(target))
    {
        plugin.SetParameterValue(index, value);
        target.SetNormalized(value);
    }
    else if (target.SetNormalized(value))
    {
        // Reached only when SetNormalized returned true; the report below is posted either way.
        target.OnChanged(value);
    }
    plugin.PostChangeToReport(index, value);
}

} // namespace

void YAudioPlugin::ApplyMIDIController(YMIDIController& entry, double x, int8_t channel, int32_t id)
{
    // An entry may have no valid target. The edge state and the scheduled release below are still
    // handled then, so the null test comes only where the target is used.
    const int32_t index = entry.m_targetIndex;
    YParameter* const target = index >= 0 && index < GetRecordCount() ? GetParameterRecord(index).parameter : nullptr;
    // Dereferences target, so callers test it first. Toggles and momentary presses go through here
    // and are not ramped.
    const auto setAndApply = [&](double value) { MoveByMIDI(*this, index, *target, value, false); };
    if (entry.m_toggle)
    {
        if (!entry.m_trigger)
        {
            // Only a rising crossing of the middle toggles.
            const bool above = x >= 0.5;
            // The new state is stored before the early return, so falling values arm the next
            // toggle. The inputs 0.3, 0.6, 0.9, 0.2, 0.7 toggle at 0.6 and at 0.7 only.
            const bool wasAbove = entry.m_toggleEdge;
            entry.m_toggleEdge = above;
            if (!above || wasAbove)
                return;
        }
        if (target)
            setAndApply(target->GetNormalized() < 0.5 ? 1.0 : 0.0);
        return;
    }
    if (entry.m_trigger)
    {
        // The input is reduced to two states, so the target lands on one end of the entry's range:
        // a press gives RangeValue at 1, anything below 0.5 gives it at 0.
        const bool press = x >= 0.5;
        if (press)
        {
            // The release comes back through decoding as a controller value of 0.
            const uint8_t release[4] = {static_cast<uint8_t>(0xB0 | (channel & 0x0F)), static_cast<uint8_t>(id), 0, 1};
            ScheduleMIDIEvent(kMomentaryRelease, release);
        }
        if (target)
            setAndApply(RangeValue(entry, press ? 1.0 : 0.0));
        return;
    }
    if (!target)
        return;
    MoveByMIDI(*this, index, *target, RangeValue(entry, x), entry.m_interpolated);
}

namespace
{

/// Whether a controller entry listens to the event's channel: its own channel, or any while
/// the plug-in follows all channels, before the first note-on, or on the latest note-on's one.
/// The note sources always take every channel on channel 0.
bool ControllerChannelMatches(const YMIDIController& entry, int8_t channel, int32_t id, bool singleChannel,
                              int32_t lastNoteOnChannel) noexcept
{
    // The entry's channel counts from 1, with 0 for no fixed channel, while events count from 0:
    // an entry set to 3 matches event channel 2.
    if (entry.m_channel == channel + 1)
        return true;
    if (entry.m_channel != 0)
        return false;
    if (id >= kAnyNoteVelocity && id <= kNoteOnNumber)
        return true;
    return !singleChannel || lastNoteOnChannel < 0 || channel == lastNoteOnChannel;
}

bool NoteControllerChannelMatches(const YMIDINoteController& entry, int8_t channel) noexcept
{
    return entry.m_channel == 0 || entry.m_channel == channel + 1;
}

} // namespace

void YAudioPlugin::ProcessProgramChange(int32_t offset, double position, int8_t channel, uint8_t program)
{
    // The queued number packs both values: program 5 on channel 2 becomes 5 + 256 * 2 = 517. A
    // program fits in 8 bits, so it cannot run into the channel part.
    YMIDIProcessor::ProcessProgramChange(offset, position, channel, program);
    // Posting takes the library's lock: the timer posts it.
    m_programChanges.Push(int64_t{program} + 256 * int64_t{channel});
}

bool YAudioPlugin::ProcessMIDIController(int32_t offset, double position, int8_t channel, int8_t controller,
                                         double value)
{
    YMIDIProcessor::ProcessMIDIController(offset, position, channel, controller, value);
    YCatchAll::Run("YAudioPlugin::ProcessMIDIController", [&] {
        if (!m_controllersEnabled)
            return;
        for (const std::unique_ptr<YMIDIController>& entry : m_midiControllers)
        {
            if (!entry->m_enabled.IsOn())
                continue;
            int32_t id = entry->GetSource();
            // The user slots stand for the controller number their table entry names.
            if (id >= YMIDIController::kFirstUserSlot)
                id = m_controllerSlots[std::min(id - YMIDIController::kFirstUserSlot, kControllerSlots - 1)];
            // Compared after the slot lookup, so a user slot reacts to the controller number its
            // table holds at this moment. The clamp above sends slot numbers past the table's end
            // to its last entry.
            if (id == controller && ControllerChannelMatches(*entry, channel, id, m_singleChannel, m_lastNoteOnChannel))
                ApplyMIDIController(*entry, value, channel, controller);
        }
    });
    return true;
}

void YAudioPlugin::ProcessAftertouch(YMIDINoteEvent& event)
{
    YMIDIProcessor::ProcessAftertouch(event);
    YCatchAll::Run("YAudioPlugin::ProcessAftertouch", [&] {
        if (!m_controllersEnabled)
            return;
        for (const std::unique_ptr<YMIDIController>& entry : m_midiControllers)
            if (entry->m_enabled.IsOn() && entry->GetSource() == kAftertouchSource &&
                ControllerChannelMatches(*entry, event.channel, kAftertouchSource, m_singleChannel, m_lastNoteOnChannel))
                ApplyMIDIController(*entry, event.value, event.channel, kAftertouchSource);
    });
}

void YAudioPlugin::ProcessPitchBend(int32_t offset, double position, int8_t channel, double value)
{
    YMIDIProcessor::ProcessPitchBend(offset, position, channel, value);
    YCatchAll::Run("YAudioPlugin::ProcessPitchBend", [&] {
        // The bend is rescaled for the controller entries: -1 becomes 0, the centre 0 becomes 0.5
        // and 1 stays 1. The note controllers below get the unscaled value.
        if (m_controllersEnabled)
            for (const std::unique_ptr<YMIDIController>& entry : m_midiControllers)
                if (entry->m_enabled.IsOn() && entry->GetSource() == kPitchBendSource &&
                    ControllerChannelMatches(*entry, channel, kPitchBendSource, m_singleChannel, m_lastNoteOnChannel))
                    ApplyMIDIController(*entry, value * 0.5 + 0.5, channel, kPitchBendSource);
        // A bend moves note controllers only while the held-note count is positive, since it is
        // mapped together with m_lastNote.
        if (!m_noteControllersEnabled || m_heldNoteCount <= 0)
            return;
        for (const std::unique_ptr<YMIDINoteController>& entry : m_noteControllers)
        {
            double mapped = 0.0;
            // The mode test depends on the numeric order of the enumerators: a mode numbered above
            // kLogarithmic ignores the bend.
            if (entry->m_enabled.IsOn() && NoteControllerChannelMatches(*entry, channel) &&
                entry->m_mode <= YMIDINoteController::kLogarithmic && entry->MapNote(m_lastNote, value, mapped))
                SetNoteControllerTarget(*entry, mapped);
        }
    });
}

void YAudioPlugin::SetNoteControllerTarget(YMIDINoteController& entry, double value)
{
    const int32_t index = entry.m_targetIndex;
    // An index outside the records means there is nothing to move, so the value is dropped. Moves
    // made here ask for a ramp, unlike toggles.
    if (index < 0 || index >= GetRecordCount())
        return;
    MoveByMIDI(*this, index, *GetParameterRecord(index).parameter, value, true);
}

void YAudioPlugin::ProcessNote(YMIDINoteEvent& event)
{
    YCatchAll::Run("YAudioPlugin::ProcessNote", [&] {
        // Must come first: everything that is not a note-on counts as a release below, so an
        // aftertouch event would lower the held-note count.
        if (event.kind == YMIDINoteEvent::kAftertouch)
            return;
        // The channel is remembered before either enable switch is tested, so a plug-in that
        // follows a single channel knows the latest one even if the controllers were off at that
        // note.
        const bool on = IsOn(event);
        if (on)
            m_lastNoteOnChannel = event.channel;
        if (m_controllersEnabled)
            for (const std::unique_ptr<YMIDIController>& entry : m_midiControllers)
            {
                const int32_t id = entry->GetSource();
                if (!entry->m_enabled.IsOn() || id < kAnyNoteVelocity || id > kNoteOnNumber ||
                    !ControllerChannelMatches(*entry, event.channel, id, m_singleChannel, m_lastNoteOnChannel))
                    continue;
                // The note-on sources skip releases, so their targets keep the value of the last
                // note-on.
                if (!on && (id == kNoteOnVelocity || id == kNoteOnNumber))
                    continue;
                // The gate gives 1 or 0, the number sources scale the note (64 gives about 0.504)
                // and the velocity sources use the event's own value.
                const double x = id == kNoteGate                                       ? (on ? 1.0 : 0.0)
                                 : id == kAnyNoteNumber || id == kNoteOnNumber ? event.note / 127.0
                                                                               : event.value;
                ApplyMIDIController(*entry, x, event.channel, id);
            }
        if (!m_noteControllersEnabled)
            return;
        // Updated before the entries run; ProcessPitchBend reads this count to decide whether a
        // bend may move note controllers.
        m_heldNoteCount += on ? 1 : -1;
        for (const std::unique_ptr<YMIDINoteController>& entry : m_noteControllers)
            if (entry->m_enabled.IsOn() && NoteControllerChannelMatches(*entry, event.channel))
                ApplyNoteController(*entry, event);
    });
}

void YAudioPlugin::ApplyNoteController(YMIDINoteController& entry, const YMIDINoteEvent& event)
{
    const bool on = IsOn(event);
    const int32_t note = event.note;
    const double low = entry.m_value.Value().Get();
    const double high = entry.m_maxValue.Value().Get();
    const bool sameNote = note == entry.m_note;
    // Compares notes without their octave: 60 and 72 both leave 0 and count as the same name.
    const bool sameNoteName = note % 12 == entry.m_note % 12;
    const bool inRange = note >= entry.m_noteMin && note <= entry.m_noteMax;
    switch (entry.m_mode)
    {
    case YMIDINoteController::kKey:
    case YMIDINoteController::kKeyInOctave:
    case YMIDINoteController::kLinear:
    case YMIDINoteController::kLogarithmic:
        // A release does nothing in these modes, so the target stays where the last note put it.
        if (on)
        {
            double mapped = 0.0;
            // The current bend goes into the mapping, so a note started with the wheel already
            // moved begins at the bent value. The note is remembered even when MapNote returns
            // false, because later bends start from it.
            if (entry.MapNote(event.note, GetPitchBend(), mapped))
                SetNoteControllerTarget(entry, mapped);
            m_lastNote = event.note;
        }
        break;
    case YMIDINoteController::kOnOff:
    case YMIDINoteController::kOnOffAllOctaves:
        if (entry.m_mode == YMIDINoteController::kOnOff ? sameNote : sameNoteName)
            SetNoteControllerTarget(entry, on ? high : low);
        break;
    case YMIDINoteController::kSwitch:
    case YMIDINoteController::kSwitchAllOctaves:
        if (on && (entry.m_mode == YMIDINoteController::kSwitch ? sameNote : sameNoteName))
        {
            // Checked here as well as in SetNoteControllerTarget, because the record is read first
            // to see which side the target is on. With low 0 and high 1, a target at 0.7 goes to
            // 0.
            const int32_t index = entry.m_targetIndex;
            if (index >= 0 && index < GetRecordCount())
                SetNoteControllerTarget(entry, GetParameterRecord(index).parameter->GetNormalized() >= 0.5 ? low : high);
        }
        break;
    case YMIDINoteController::kVelocity:
    case YMIDINoteController::kVelocityOn:
    case YMIDINoteController::kVelocityOff:
    {
        const bool acts = entry.m_mode == YMIDINoteController::kVelocity ||
                          (entry.m_mode == YMIDINoteController::kVelocityOn ? on : !on);
        // Velocity interpolates between the two settings: low 0.2, high 0.8 and a value of 0.5
        // give 0.5. A high below low reverses the direction. The note limits are tested in this
        // method for the velocity modes only.
        if (acts && inRange)
            SetNoteControllerTarget(entry, low + (high - low) * event.value);
        break;
    }
    default:
        break;
    }
}

void YAudioPlugin::ProcessNotePerform(YMIDINoteEvent& event, bool callProcessNote)
{
    // The arpeggiator takes over only when it exists, is switched on and the caller wants the note
    // processed; otherwise the event goes the base class's way.
    if (!callProcessNote || !m_arp || !m_arp->m_enabledParameter.IsOn())
    {
        YMIDIProcessor::ProcessNotePerform(event, callProcessNote);
        // Switched off, the arpeggiator still follows the releases of the keys it holds.
        if (callProcessNote && m_arp)
            m_arp->ProcessRelease(event);
        return;
    }
    // At Channel 0 the arpeggiator takes the played notes for itself and plays its own back
    // through this node.
    if (m_arp->m_channel.Value().Get() > 0)
        YMIDIProcessor::ProcessNotePerform(event, callProcessNote);
    // Reached for either kind of Channel setting: above 0 the base class has already performed the
    // played note, at 0 the arpeggiator alone receives it.
    m_arp->ProcessNotePerformCore(event, callProcessNote);
}

void YAudioPlugin::ProcessSustainPedal(int32_t offset, double position, int8_t channel, bool down, double value)
{
    if (!m_arp || !m_arp->m_enabledParameter.IsOn())
    {
        YMIDIProcessor::ProcessSustainPedal(offset, position, channel, down, value);
        // The arpeggiator's pedal follows too, so a release it deferred is not deferred for good.
        if (m_arp)
        {
            YScopedLock guard(GetLock());
            m_arp->ProcessSustain(offset, position, channel, down, value);
        }
        return;
    }
    if (m_arp->m_channel.Value().Get() > 0)
    {
        YMIDIProcessor::ProcessSustainPedal(offset, position, channel, down, value);
        m_arp->ProcessSustain(offset, position, channel, down, value);
        return;
    }
    YScopedLock guard(GetLock());
    // The children are passed a fixed false in place of the pedal state, while the arpeggiator and
    // this node's own ProcessSustain get the real one. The lock taken above spans all three calls.
    ForwardSustainToChildren(offset, position, channel, false, value);
    m_arp->ProcessSustain(offset, position, channel, down, value);
    ProcessSustain(offset, position, channel, down, value);
}
