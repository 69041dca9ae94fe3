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
    /// The coefficients of the two sections the product was made from (b0, fb1, b1, fb2, b2 of
    /// the first, then of the second): a look-up compares them, not the sections' changed flags,
    /// which the section runners clear when they rebuild their own layouts.
    double m_source[10] = {};
    /// Set when the coefficients change; cleared when the block layout is rebuilt.
    uint8_t m_changed = 0;
    /// Set until the pair first runs: its first run starts both sections from silence.
    uint8_t m_fresh = 1;
    /// Taken (1) while a runner rebuilds the block layout; runners only ever try it, one exchange,
    /// and never wait: a runner that finds it taken goes on with the layout in force.
    uint8_t m_rebuilding = 0;
    /// Two block layouts of the fourth-order recursion, twelve groups of four outputs each: a
    /// rebuild writes the one not in force and then puts it in force, so a runner on another
    /// channel that goes on meanwhile reads a whole layout, never one half rewritten.
    alignas(32) double m_layoutArea[2][48] = {};
    /// The layout in force, inside m_layoutArea, or null before the first build.
    double* m_layout = nullptr;
};
