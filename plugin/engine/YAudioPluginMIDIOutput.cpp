#include "plugin/YAudioPlugin.h"

void YAudioPlugin::SendMIDIEvent(int32_t offset, const uint8_t* message)
{
    if (m_midiTarget)
        m_midiTarget->SendMIDIEvent(offset + m_midiOffset, message);
}
