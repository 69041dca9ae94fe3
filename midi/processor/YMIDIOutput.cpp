#include "midi/processor/YMIDIOutput.h"

#include <cmath>

void YMIDIOutput::SendMIDIEvent(int32_t, const uint8_t*)
{
}

void YMIDIOutput::SendNote(int32_t offset, int8_t channel, int8_t note, double velocity, bool on)
{
    const uint8_t status = static_cast<uint8_t>((on ? 0x90 : 0x80) | (static_cast<uint8_t>(channel) & 0x0F));
    // rint follows the default rounding mode, to nearest with ties to even (63.5 gives 64).
    const uint8_t data2 = static_cast<uint8_t>(static_cast<int32_t>(std::rint(velocity * 127.0)));
    const uint8_t message[4] = {status, static_cast<uint8_t>(note), data2, 1};
    SendMIDIEvent(offset, message);
}
