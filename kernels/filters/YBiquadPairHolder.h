#pragma once

#include <cstdint>

/// The product of two consecutive sections, run as one fourth-order section: y[n] = sum of
/// b_k x[n-k] (k = 0..4) plus sum of fb_k y[n-k] (k = 1..4), feedback stored negated like a
/// section's. Owned by the first section of the pair; created at set-up (YBiquadFilter::AllowPairs)
/// so that no runner ever allocates.
struct YBiquadPairHolder
{
    double m_b0 = 0.0;
    double m_b1 = 0.0;
    double m_b2 = 0.0;
    double m_b3 = 0.0;
    double m_b4 = 0.0;
    double m_fb1 = 0.0;
    double m_fb2 = 0.0;
    double m_fb3 = 0.0;
    double m_fb4 = 0.0;
    /// Set when the coefficients change; cleared when the block layout is rebuilt.
    uint8_t m_changed = 0;
    /// Set until the pair first runs: its first run starts both sections from silence.
    uint8_t m_fresh = 1;
    /// Block layout of the fourth-order recursion: twelve groups of four outputs.
    alignas(32) double m_layoutArea[48] = {};
    /// Start of the built layout inside m_layoutArea, or null.
    double* m_layout = nullptr;
};
