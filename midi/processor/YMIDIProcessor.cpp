/*
 * Decodes raw MIDI messages into the node's note, aftertouch, controller, program and pitch bend
 * operations. Each event gets a musical position computed from the transport fields, which must be
 * current before a message is decoded. Coarse controller values are remembered between calls, so
 * that a later fine controller can complete them to 14 bits.
 */
#include "midi/processor/YMIDIProcessor.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YScopedLock.h"

namespace
{

// Raw 0 and 1 both give 0, and 127 gives 126 / 127, just under 1.
double PressureValue(uint8_t raw) noexcept
{
    const int32_t p = raw & 0x7F;
    return p >= 1 ? (p - 1) / 127.0 : 0.0;
}

} // namespace

void YMIDIProcessor::ResetTransport() noexcept
{
    // Assigning a fresh Transport resets any field added later as well; only the rate has to be
    // carried over.
    const double rate = m_midiTransport.sampleRate;
    m_midiTransport = Transport();
    m_midiTransport.sampleRate = rate;
}

bool YMIDIProcessor::ProcessMIDIEvent(int32_t offset, const uint8_t* message)
{
    return YCatchAll::Run("YMIDIProcessor::ProcessMIDIEvent", false, [&] {
        // Held for the whole decode, covering the transport reads and the pending coarse value as
        // well as the delivery.
        YScopedLock guard(GetLock());
        const uint8_t status = message[0];
        if (status < 0x80 || status >= 0xF0)
            return false;
        const int8_t channel = static_cast<int8_t>(status & 0x0F);
        // Samples to quarter notes: at 120 bpm and 48000 Hz, offset 24000 adds 24000 * 120 /
        // (48000 * 60) = 1. The sample rate must not be zero.
        const double position = offset * m_midiTransport.tempo / (m_midiTransport.sampleRate * 60.0) + m_midiTransport.position;
        YMIDINoteEvent event;
        event.offset = offset;
        event.position = position;
        event.channel = channel;
        switch (status & 0xF0)
        {
        case 0x80:
        case 0x90:
        {
            event.note = static_cast<int8_t>(message[1] & 0x7F);
            const int32_t velocity = message[2] & 0x7F;
            event.value = velocity / 127.0;
            // By MIDI convention a note-on with velocity 0 is a note-off.
            event.kind = (status & 0xF0) == 0x90 && message[2] != 0 ? YMIDINoteEvent::kNoteOn : YMIDINoteEvent::kNoteOff;
            ProcessNotePerform(event, true);
            return true;
        }
        case 0xA0:
            event.note = static_cast<int8_t>(message[1] & 0x7F);
            event.value = PressureValue(message[2]);
            event.kind = YMIDINoteEvent::kAftertouch;
            ProcessAftertouch(event);
            return true;
        case 0xB0:
        {
            int8_t controller = static_cast<int8_t>(message[1]);
            const int32_t v = message[2] & 0x7F;
            double value;
            if (controller >= 32 && controller <= 63 && controller - 32 == m_pendingMsbController)
            {
                // A fine controller right after its coarse partner: the pair read as 14 bits and
                // delivered again under the coarse number.
                const int32_t w = v | (m_pendingMsbValue << 7);
                // Coarse 64 with fine 0 gives w = 8192 and 8191 / 16382 = 0.5, the same as coarse
                // 64 alone.
                value = ((w > 1 ? w : 1) - 1) / 16382.0;
                // The coarse value is used up; another fine controller without a new coarse one
                // goes out under its own number with 7 bits.
                m_pendingMsbController = -1;
                controller = static_cast<int8_t>(controller - 32);
            }
            else
            {
                // Taking 1 off puts the centre 64 at exactly 63 / 126 = 0.5; 0 and 1 both give 0.
                value = ((v > 1 ? v : 1) - 1) / 126.0;
                if (controller <= 31)
                {
                    m_pendingMsbController = controller;
                    m_pendingMsbValue = static_cast<int8_t>(v);
                }
            }
            return ProcessMIDIController(offset, position, channel, controller, value);
        }
        case 0xC0:
            ProcessProgramChange(offset, position, channel, message[1]);
            return false;
        case 0xD0:
            event.note = -1;
            event.value = PressureValue(message[1]);
            event.kind = YMIDINoteEvent::kAftertouch;
            ProcessAftertouch(event);
            return true;
        default: // 0xE0
        {
            const int32_t raw = (message[1] & 0x7F) | ((message[2] & 0x7F) << 7);
            // Raw 8192 is the centre and gives 0, raw 0 gives -1, and raw 16383 stays just below
            // 1.
            ProcessPitchBend(offset, position, channel, (raw - 8192) / 8192.0);
            return true;
        }
        }
    });
}
