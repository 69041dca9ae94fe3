#pragma once

#include "midi/processor/YMIDIOutput.h"
#include "midi/processor/YMIDIProcessorBase.h"

#include <cstdint>

/// The MIDI node inside every plug-in: decodes raw MIDI messages into the node's operations,
/// holds the transport fields from which each event's musical position is computed, and is the
/// MIDI output through which the plug-in sends messages to its host.
class YMIDIProcessor : public YMIDIProcessorBase, public YMIDIOutput
{
public:
    /// Transport flag bits.
    static constexpr uint8_t kPlaying = 0x01;
    static constexpr uint8_t kPositionJumped = 0x02;
    static constexpr uint8_t kPlayStateChanged = 0x04;

    YMIDIProcessor() = default;
    ~YMIDIProcessor() override = default;

    /// Decodes one raw 4-byte message (status, data 1, data 2, carried byte) at a sample offset
    /// and delivers it to one operation of the node. True when delivered (for a controller, the
    /// controller operation's result); false for program changes, system messages and stray data
    /// bytes. Under the node's lock; never throws. Audio thread; never allocates.
    bool ProcessMIDIEvent(int32_t offset, const uint8_t* message);

    /// Puts the transport fields back to their defaults (tempo 120, position 0, bar 0, sample
    /// position -1, 4/4, no cycle, flags clear); the sample rate stays.
    void ResetTransport() noexcept;

    /// The transport as the node knows it; decoding reads tempo, position and sample rate.
    struct Transport
    {
        double tempo = 120.0;         ///< beats per minute
        double position = 0.0;        ///< musical position of the block start, quarter notes
        double barStart = 0.0;        ///< position of the last bar start
        int64_t samplePosition = -1;  ///< host sample position of the block
        int32_t numerator = 4;
        int32_t denominator = 4;
        double cycleStart = -1.0;
        double cycleEnd = -1.0;
        uint8_t flags = 0;
        double sampleRate = 48000.0;  ///< processing rate (host rate times oversampling factor)
    };

    Transport m_midiTransport;
};
