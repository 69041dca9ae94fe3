#pragma once

#include <cstdint>

class YEnvelopeCurve;

/// The per-sample arithmetic of the multi-follower compressor's detector chain: how a later
/// follower's level D combines with the running level A of the followers before it, the
/// inversion of a level, and the transformation curves. All operations work in place on blocks.
class YFollowerCombiner
{
public:
    /// The combining operations by the index of a follower's "Operation" list.
    enum Operation : int32_t
    {
        kRatio = 0,         ///< A (1 - d) + D d
        kAdd = 1,           ///< A + D d
        kAddLog = 2,        ///< A (1 - d + D d)
        kSubtract = 3,      ///< max(A - D d, 1e-15)
        kSubtractLog = 4,   ///< A + (q - A) d, q = A / max(D, 1e-10) held to 0..1
        kMaximize = 5,      ///< A + (max(D, A) - A) d
        kMinimize = 6,      ///< A + (min(D, A) - A) d
        kOperationCount = 7
    };

    /// Updates every accumulator sample by the operation with the follower's samples as D and the
    /// depth d; an operation outside 0..6 leaves the accumulator. Audio thread; never allocates,
    /// never waits.
    static void Combine(float* accumulator, const float* level, int32_t n, int32_t operation, float depth) noexcept;

    /// x := max(1 - x, 1e-15) for every sample. Audio thread; never allocates, never waits.
    static void Invert(float* samples, int32_t n) noexcept;

    /// x := curve(|x|) for every sample (the input transformation works on the rectified
    /// detector signal). Audio thread; never allocates, never waits.
    static void MapMagnitude(const YEnvelopeCurve& curve, float* samples, int32_t n) noexcept;

    /// x := curve(x) for every sample. Audio thread; never allocates, never waits.
    static void Map(const YEnvelopeCurve& curve, float* samples, int32_t n) noexcept;
};
