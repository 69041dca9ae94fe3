#pragma once

#include <cstdint>

/// The interface through which a plug-in sends MIDI messages to its host.
class YMIDIOutput
{
public:
    virtual ~YMIDIOutput() = default;

    /// Sends one 4-byte message at a sample offset of the current sub-block. The base does
    /// nothing; the plug-in passes it on to its host interface. Takes no lock.
    virtual void SendMIDIEvent(int32_t offset, const uint8_t* message);

    /// Sends a note on or off: status 0x90 | channel (on) or 0x80 | channel (off), the note, the
    /// velocity (0..1) times 127 rounded to the nearest integer with ties to even, and 1. Channel,
    /// note and velocity are taken as given. Audio thread; never allocates, never waits.
    void SendNote(int32_t offset, int8_t channel, int8_t note, double velocity, bool on);
};
