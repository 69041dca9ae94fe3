#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

class YMIDIProcessor;
class YParameter;

/// What the MIDI sections of a plug-in (the MIDI and note controllers and the arpeggiator) need of
/// the plug-in that owns them, which lives in a layer above theirs.
class YMIDISectionHost
{
public:
    virtual ~YMIDISectionHost() = default;

    /// The host parameter index of a host name, -1 when no parameter has it.
    virtual int32_t ResolveParameterName(const YString& name) = 0;
    /// Adds a section parameter to the host list under the group prefix, numbered (the larger of
    /// its own number and number with keepLarger) and, for hostVisible 0 or 1, with that
    /// host-visible flag.
    virtual void AddSectionParameter(YParameter* parameter, const YString& group, int32_t number,
                                     int32_t hostVisible, bool keepLarger) = 0;
    /// The plug-in's MIDI node: generated notes go to its children, its own note handling and,
    /// as MIDI output, to the host.
    virtual YMIDIProcessor& GetMIDINode() = 0;
    /// The arpeggiator is about to play the first step of its sequence; the plug-in restarts the
    /// modulators that follow it. Audio thread; never allocates, never waits.
    virtual void OnArpSequenceStart() {}
};
