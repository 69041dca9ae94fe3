#pragma once

#include "parameters/classes/YParameterChoice.h"
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterPercents.h"
#include "parameters/classes/YParameterSwitch.h"

#include <cstdint>

class YMIDISectionHost;
struct YStoreContext;

/// One MIDI controller assignment of a plug-in: a MIDI source (a control change, aftertouch, pitch
/// bend, a property of note events or one of the plug-in's 16 user controller slots) on one channel
/// or any, moving one target parameter of the same plug-in, named by its host name, through a
/// mapping onto the target's normalised range. Its settings are themselves parameters ("n Enabled",
/// "n Value"... for list position n - 1), so a host can automate them.
class YMIDIController
{
public:
    /// Number of sources; their texts are `GetSourceTexts`.
    static constexpr int32_t kSourceCount = 151;
    /// First source that reads the user controller table (slot 1); 150 is slot 16.
    static constexpr int32_t kFirstUserSlot = 135;
    /// The mapping modes of FullRange: symmetric swing, swing moved inside 0..1, rising, falling,
    /// Value to MaxValue.
    static constexpr int32_t kRangeToMax = 4;

    /// The entry for list position position with its defaults.
    YMIDIController(YMIDISectionHost* owner, int32_t position);
    YMIDIController(const YMIDIController&) = delete;
    YMIDIController& operator=(const YMIDIController&) = delete;

    /// Back to the defaults: no target, no name, every setting at its default. The toggle edge
    /// state stays.
    void Reset();
    /// Saves or loads the entry's attributes in the context's element. A load without a
    /// "ParameterName" resets the whole entry; a loaded name is resolved to its target index.
    void Store(const YStoreContext& context);

    /// The 151 source texts ("Global 000 Bank select" ... "Main 16").
    static const char* const* GetSourceTexts() noexcept;

    YMIDISectionHost* GetOwner() const noexcept { return m_owner; }
    /// The source number, 0..150.
    int32_t GetSource() const noexcept { return m_controller.Value().Get(); }

    YParameterSwitch m_enabled;
    YParameterSwitch m_invert;
    YParameterDouble m_value;
    YParameterDouble m_maxValue;
    YParameterPercents m_range;
    YParameterChoice m_controller;

    int32_t m_targetIndex = -1;
    YString m_parameterName;
    int32_t m_fullRange = kRangeToMax;
    bool m_interpolated = true;
    bool m_trigger = false;
    bool m_toggle = false;
    bool m_toggleEdge = false; ///< the last input was 0.5 or more; neither stored nor reset
    int32_t m_channel = 0;     ///< 0: any; 1..16: that MIDI channel

private:
    YMIDISectionHost* m_owner;
};
