#pragma once

#include <cstdint>

/// A decoded note or aftertouch event as the MIDI nodes pass it along.
///
/// Producers fill the first six fields and leave the last three zero; the receiving node's
/// `YMIDIProcessorBase::ProcessNotePerformCore` fills them in.
struct YMIDINoteEvent
{
    /// Kinds of `kind`.
    static constexpr uint8_t kNoteOff = 0;
    static constexpr uint8_t kNoteOn = 1;
    static constexpr uint8_t kAftertouch = 2;

    int32_t offset = 0;     ///< sample offset in the current sub-block
    double position = 0.0;  ///< musical position in quarter notes
    int8_t channel = 0;     ///< 0..15
    int8_t note = 0;        ///< 0..127; -1 for channel pressure
    uint8_t kind = kNoteOff;
    double value = 0.0;     ///< velocity or pressure, 0..1
    int32_t noteCount = 0;  ///< held instances of this note on this channel after the event
    int32_t channelCount = 0; ///< held notes on this channel after the event
    bool pedal = false;     ///< note-on: sustain was down; note-off: absorbed by a pedal (or not held)
};
