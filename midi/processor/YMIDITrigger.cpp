/*
 * Tests each note the node performs against the trigger settings and calls Trigger for one that
 * passes. The base class counts a note before it calls ProcessNote, so the first-note and
 * last-note tests read the state after the event. StoreTrigger saves and loads through three
 * helpers with one pattern: write only what differs from the default, and load the default for
 * what is absent. Those defaults have to match ResetTrigger and the member initialisers.
 */
#include "midi/processor/YMIDITrigger.h"

#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>

namespace
{

constexpr double kTolerance = 1e-10;

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

// When loading, GetAttribute names no key, so it relies on the HasAttribute call just before it;
// keep the two together.
void StoreFlag(const YStoreContext& context, const char* name, bool& field, bool defaultValue)
{
    YXMLNode& node = *context.m_node;
    const YXMLAttributeKey key = Key(name);
    if (context.IsSaving())
    {
        if (field != defaultValue)
            node.SetAttribute(key, YVariant(static_cast<int8_t>(field ? 1 : 0)));
    }
    else
        field = node.HasAttribute(key) ? node.GetAttribute().GetBool() : defaultValue;
}

void StoreNumber(const YStoreContext& context, const char* name, double& field, double defaultValue)
{
    YXMLNode& node = *context.m_node;
    const YXMLAttributeKey key = Key(name);
    if (context.IsSaving())
    {
        // A difference below the tolerance is not written, so such a value loads as the exact
        // default. A NaN fails the comparison and is not written either.
        if (std::fabs(field - defaultValue) >= kTolerance)
            node.SetAttribute(key, YVariant(field));
    }
    else
    {
        // A number that is not finite (a damaged state) loads as the default: the phase moves the
        // owner's cycle, whose table position must stay a number.
        const double value = node.HasAttribute(key) ? node.GetAttribute().GetDouble() : defaultValue;
        field = std::isfinite(value) ? value : defaultValue;
    }
}

void StoreWhole(const YStoreContext& context, const char* name, int32_t& field, int32_t defaultValue)
{
    YXMLNode& node = *context.m_node;
    const YXMLAttributeKey key = Key(name);
    if (context.IsSaving())
    {
        if (field != defaultValue)
            node.SetAttribute(key, YVariant(field));
    }
    else
        field = node.HasAttribute(key) ? node.GetAttribute().GetInt() : defaultValue;
}

} // namespace

YMIDITrigger::YMIDITrigger()
{
    SetName(YString::FromLiteral("MIDI reset - (Re)Trigger"));
}

void YMIDITrigger::ResetTrigger() noexcept
{
    m_noteOn = true;
    m_noteOnOnlyFirst = false;
    m_noteOff = false;
    m_noteOffOnlyLast = false;
    m_minVelocity = 0.0;
    m_maxVelocity = 1.0;
    m_minNote = 0;
    m_maxNote = 127;
    m_channel = 0;
    m_triggerPhase = 0.0;
    m_triggerEnabled = false;
    m_singleShot = false;
    m_singleShotReset = true;
}

void YMIDITrigger::ProcessNote(YMIDINoteEvent& event)
{
    if (!m_triggerEnabled)
        return;
    if (event.kind == YMIDINoteEvent::kNoteOn)
    {
        // The count includes this note, so 1 means it is alone on its channel. Held notes outside
        // m_minNote..m_maxNote count too.
        if (!m_noteOn || (m_noteOnOnlyFirst && event.channelCount > 1))
            return;
    }
    else if (event.kind == YMIDINoteEvent::kNoteOff)
    {
        // A note-off deferred by a pedal leaves the count above 0, so only-last waits for the
        // note-off sent when the pedal goes up.
        if (!m_noteOff || (m_noteOffOnlyLast && event.channelCount > 0))
            return;
    }
    else
        return;
    if (event.note < m_minNote || event.note > m_maxNote)
        return;
    // Setting 1 matches event channel 0; 0 matches any channel.
    if (m_channel > 0 && m_channel != event.channel + 1)
        return;
    // Note-offs generated by the node carry value 0.0, so a minimum above the tolerance rejects
    // them.
    if (event.value < m_minVelocity - kTolerance || event.value - kTolerance > m_maxVelocity)
        return;
    Trigger();
}

void YMIDITrigger::StoreTrigger(const YStoreContext& context)
{
    // Without a node the settings stay as they are, not even falling back to defaults.
    if (context.m_node == nullptr)
        return;
    StoreFlag(context, "Enabled", m_triggerEnabled, false);
    StoreFlag(context, "NoteOn", m_noteOn, true);
    StoreFlag(context, "NoteOnOnlyFirst", m_noteOnOnlyFirst, false);
    StoreFlag(context, "NoteOff", m_noteOff, false);
    StoreFlag(context, "NoteOffOnlyLast", m_noteOffOnlyLast, false);
    StoreNumber(context, "MinVelocity", m_minVelocity, 0.0);
    StoreNumber(context, "MaxVelocity", m_maxVelocity, 1.0);
    StoreWhole(context, "Channel", m_channel, 0);
    StoreWhole(context, "MinNote", m_minNote, 0);
    StoreWhole(context, "MaxNote", m_maxNote, 127);
    StoreNumber(context, "Phase", m_triggerPhase, 0.0);
    StoreFlag(context, "SingleShot", m_singleShot, false);
    StoreFlag(context, "SingleShotReset", m_singleShotReset, true);
}
