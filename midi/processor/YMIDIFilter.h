#pragma once

#include "midi/processor/YMIDINoteEvent.h"

#include <cstdint>

/// Per-child event filter: a parent node asks it before it forwards one event to the child that
/// carries it; false keeps that one event from that one child.
class YMIDIFilter
{
public:
    virtual ~YMIDIFilter() = default;

    /// Whether the note event may reach the child.
    virtual bool AcceptNote(const YMIDINoteEvent& event) = 0;
    /// Whether the controller event may reach the child.
    virtual bool AcceptController(int32_t offset, double position, int8_t channel, int8_t controller, double value) = 0;
    /// Whether the sustain pedal event may reach the child.
    virtual bool AcceptSustain(int32_t offset, double position, int8_t channel, bool down, double value) = 0;
    /// Whether the sostenuto pedal event may reach the child.
    virtual bool AcceptSostenuto(int32_t offset, double position, int8_t channel, bool down, double value) = 0;
    /// Whether the mono-mode command may reach the child.
    virtual bool AcceptMonoMode(int32_t offset, double position, int8_t channel) = 0;
    /// Whether the aftertouch event may reach the child.
    virtual bool AcceptAftertouch(const YMIDINoteEvent& event) = 0;
    /// Whether the program change may reach the child.
    virtual bool AcceptProgramChange(int32_t offset, double position, int8_t channel, uint8_t program) = 0;
    /// Whether the channel volume may reach the child.
    virtual bool AcceptVolume(int32_t offset, double position, int8_t channel, double value) = 0;
    /// Whether the pan value may reach the child.
    virtual bool AcceptPan(int32_t offset, double position, int8_t channel, double value) = 0;
    /// Whether the pitch bend may reach the child.
    virtual bool AcceptPitchBend(int32_t offset, double position, int8_t channel, double value) = 0;
};
