#pragma once

#include "foundation/containers/YFloatArray.h"

#include <cstdint>

/// The smallest of the last N gains, for each new gain: a look-ahead holds the gain reduction until
/// the material that caused it has left the line. The window is cut into segments of N gains; each
/// gain is the smaller of the running minimum of its own segment and the minimum of the previous
/// segment from the same position on (kept when that segment was complete), so every gain costs a
/// few comparisons whatever N is.
///
/// Reserve allocates and runs at set-up; SetLength within the reserved length, Restart and Process
/// run on the audio thread and never allocate, never wait.
class YGainHold
{
public:
    /// Makes room for windows up to maxLength gains. Set-up only: may allocate.
    void Reserve(int32_t maxLength);

    /// Sets the window to length gains (at least 1) and restarts when it changes. Allocates only for
    /// a length beyond the one given to Reserve.
    void SetLength(int32_t length);

    /// Forgets every gain: the next ones are held from themselves on.
    void Restart() noexcept;

    /// Replaces each of the n gains with the smallest gain of the window that ends at it.
    void Process(float* gains, int32_t n) noexcept;

    /// The window length N (0 before the first SetLength).
    int32_t Length() const noexcept { return m_length; }

private:
    // Ends the full segment: its minima from each position to its end become the earlier part of
    // the next segment's windows.
    void CloseSegment() noexcept;

    int32_t m_length = 0;
    // Position of the next gain within its segment.
    int32_t m_position = 0;
    // Minimum of the current segment so far.
    float m_running = 0.0f;
    // Minima of the previous segment from each position to its end, and one slot past it that no
    // gain lowers; the slots the current segment has passed hold its own gains.
    YFloatArray m_tails;
};
