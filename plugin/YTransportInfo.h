#pragma once

#include <cmath>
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

    /// Turns a sample position a host sent that no count of samples may be added to into
    /// unknown: 2^62 or more either way becomes -1, so that the block road's sums never overflow.
    /// (Infinite and NaN tempos and positions need nothing: the road reads them as none.) Audio
    /// thread; never allocates, never waits.
    void ForgetUnreachableSamplePosition() noexcept
    {
        constexpr int64_t kFarthestSample = int64_t{1} << 62;
        if (samplePosition >= kFarthestSample || samplePosition <= -kFarthestSample)
            samplePosition = -1;
    }

    /// The start of the bar that holds position, at numerator (at least 1) quarter notes a bar:
    /// the truncated position less its remainder in the bar, which keeps the sign (so -1.5 in 4/4
    /// starts its bar at 0). Any finite position has one, however far beyond a count of quarter
    /// notes; an infinite or NaN position has none (-1).
    static double BarStartOf(double position, int32_t numerator) noexcept
    {
        constexpr double kIntegerRange = 9223372036854775808.0; // 2^63
        if (std::fabs(position) < kIntegerRange)
        {
            // The usual case, in integers: a remainder in doubles costs a library call.
            const int64_t whole = static_cast<int64_t>(position);
            return static_cast<double>(whole - whole % numerator);
        }
        if (!std::isfinite(position))
            return -1.0;
        // Every double this far out is whole; the remainder in doubles is exact.
        return position - std::fmod(position, static_cast<double>(numerator));
    }
};
