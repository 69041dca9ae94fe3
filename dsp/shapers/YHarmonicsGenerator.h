#pragma once

#include <cstdint>

/// Adds the 2nd to 5th harmonics of a signal by Chebyshev waveshaping: the gained input, clipped
/// to -1..1, passes the Chebyshev polynomials T2..T5 (for a full-scale cosine exactly its 2nd to
/// 5th harmonics), and the weighted terms are added to the weighted, unclipped fundamental:
///
///   out = w1 g s + w2 2x^2 + w3 (4x^3 - 3x) + w4 (8x^4 - 8x^2) + w5 (16x^5 - 20x^3 + 5x),
///   x = clamp(g s, -1, 1),
///
/// each even term shifted by its value at 0 so that silence stays silent. Terms above the highest
/// active weight (magnitude above 1e-8) are not computed. The owner fills the record per block.
class YHarmonicsGenerator
{
public:
    /// Replaces the block in place by the generator's output: zeros when no weight is active, one
    /// multiply by g w1 when only the fundamental is. Audio thread; never allocates, never waits.
    void Process(float* samples, int32_t frames) const noexcept;

    /// Input gain applied before the polynomials.
    double m_gain = 1.0;
    /// m_weights[1] weighs the fundamental, m_weights[2..5] the 2nd to 5th harmonic; [0] is unused.
    double m_weights[6] = {0.0, 1.0, 0.0, 0.0, 0.0, 0.0};
};
