#include "plugin/YAudioPlugin.h"

#include "plugin/YAudioPluginInterface.h"

void YAudioPlugin::SendMIDIEvent(int32_t offset, const uint8_t* message)
{
    if (m_midiTarget)
    {
        m_midiTarget->SendMIDIEvent(offset + m_midiOffset, message);
        return;
    }
    if (!m_interface)
        return;
    // The plug-in's own notes (the arpeggiator's) carry offsets in the sub-block being processed,
    // at the processing rate; the host takes them in its block, at its rate. Incoming MIDI comes
    // in later by the oversampler's share of the latency (the offset base); the notes go out as
    // they were played, never before the block that played them.
    const int32_t processing = offset + m_subBlockOffset;
    const int32_t given = GetOffsetConversion().scale;
    const int32_t scale = given > 0 ? given : 1;
    const int32_t host = processing / scale;
    m_interface->SendMIDIToHost(host > 0 ? host : 0, message);
}
