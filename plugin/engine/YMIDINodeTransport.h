#pragma once

#include "midi/processor/YMIDIProcessor.h"
#include "plugin/YTransportInfo.h"

/// The plug-in's transport as its MIDI node's decoding and the arpeggiator read it. Only those two
/// read the node's copy, so it is brought up to date just before either runs (a block's due MIDI
/// events, the arpeggiator's pass), not in every block; the sample rate is the node's own.
inline void UpdateMIDINodeTransport(const YTransportInfo& t, YMIDIProcessor::Transport& node) noexcept
{
    node.tempo = t.tempo;
    node.position = t.position;
    node.barStart = t.barStart;
    node.samplePosition = t.samplePosition;
    node.numerator = t.numerator;
    node.denominator = t.denominator;
    node.cycleStart = t.loopStart;
    node.cycleEnd = t.loopEnd;
    node.flags = t.flags;
}
