#pragma once

#include <cstdint>

/// The host's transport for one block: filled by the host adapter into the interface before
/// every block. A negative tempo, position, bar start or sample position, and a numerator or
/// denominator of 0 or less, mean the host did not give it.
struct YTransportInfo
{
    /// Bits of `flags`.
    static constexpr uint8_t kPlaying = 0x01;
    static constexpr uint8_t kPositionJumped = 0x02;
    static constexpr uint8_t kTransportChanged = 0x04;

    double tempo = -1.0;          ///< beats per minute
    double position = -1.0;       ///< musical position in quarter notes
    double barStart = -1.0;       ///< position of the current bar's start in quarter notes
    int64_t samplePosition = -1;  ///< position in samples
    int32_t numerator = 4;
    int32_t denominator = 4;
    double loopStart = -1.0;      ///< host loop in quarter notes, -1 when none
    double loopEnd = -1.0;
    uint8_t flags = 0;
};
