#pragma once

#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterInt.h"
#include "parameters/classes/YParameterSwitch.h"

#include <cstdint>

class YMIDISectionHost;
struct YStoreContext;

/// One MIDI note controller assignment of a plug-in: incoming notes become a value of one target
/// parameter of the same plug-in, named by its host name: from the pitch (on a key scale, within
/// the octave, on a linear or a logarithmic frequency axis), as a gate or a switch on one note or
/// one pitch class, or from the velocity. Its settings "n Enabled", "n Value", "n MaxValue" and
/// "n Shift" are parameters.
class YMIDINoteController
{
public:
    /// The modes, stored by name (`GetModeName`).
    enum Mode : int32_t
    {
        kKey = 0,
        kKeyInOctave,
        kLinear,
        kLogarithmic,
        kOnOff,
        kOnOffAllOctaves,
        kSwitch,
        kSwitchAllOctaves,
        kVelocity,
        kVelocityOn,
        kVelocityOff,
        kModeCount
    };

    /// The entry for list position position with its defaults.
    YMIDINoteController(YMIDISectionHost* owner, int32_t position);
    YMIDINoteController(const YMIDINoteController&) = delete;
    YMIDINoteController& operator=(const YMIDINoteController&) = delete;

    /// Back to the defaults: no target, no name, every setting at its default.
    void Reset();
    /// The target position for a note k with the plug-in's pitch bend (-1..1) in the pitch modes
    /// (0 to 3): false (out untouched) for a note outside NoteMin..NoteMax unless FONR is on;
    /// otherwise out = Value + (MaxValue - Value) x the note's position, held to 0..1.
    /// Audio thread; never allocates, never waits.
    bool MapNote(int8_t note, double bend, double& out) const;
    /// Saves or loads the entry's attributes in the context's element. A load without a
    /// "ParameterName" resets the whole entry; a loaded name is resolved to its target index.
    void Store(const YStoreContext& context);

    /// The stored name of a mode ("Key" ... "Velocity (off)"); an empty text outside the list.
    static const char* GetModeName(int32_t mode) noexcept;

    YParameterSwitch m_enabled;
    YParameterDouble m_value;
    YParameterDouble m_maxValue;
    YParameterInt m_shift;

    int32_t m_targetIndex = -1;
    YString m_parameterName;
    int32_t m_mode = kLogarithmic;
    int32_t m_channel = 0; ///< 0: any; 1..16: that MIDI channel
    int32_t m_note = 48;
    int32_t m_noteMin = 0;
    int32_t m_noteMax = 127;
    bool m_fonr = false; ///< the pitch modes also act on notes outside NoteMin..NoteMax

private:
    YMIDISectionHost* m_owner;
};
