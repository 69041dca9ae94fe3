#pragma once

#include <cstdint>

/// The per-sample arithmetic of a parameter processed sample by sample: the normalised ramp of
/// one block, the frequency-domain modulation of a normalised value and its fold into 0..1.
class YAutomationRamp
{
public:
    /// Fills n samples with the normalised ramp s, s + step, ... with step = (e - s) / n, or with
    /// the constant s when ramping is off or |step| < 1e-10. Nothing for n of 0 or less.
    /// Audio thread; never allocates, never waits.
    static void FillNormalized(float* out, int32_t n, double s, double e, bool ramping) noexcept;

    /// Maps n normalised samples in place onto min..max: out = out (max - min) + min.
    /// Audio thread; never allocates, never waits.
    static void MapToRange(float* out, int32_t n, double min, double max) noexcept;

    /// A normalised position c on the 20 Hz to 20 kHz logarithmic axis moved by m x 10 kHz:
    /// f = 20 x 1000^c, f = max(min(f + 10000 m, 20000), 20), back to (ln f - ln 20) / ln 1000.
    static double ModulateFrequency(double c, double m) noexcept;

    /// A modulated normalised value brought into 0..1: wrapped (the fractional part of v + 10)
    /// or clamped.
    static double Fold(double v, bool wrap) noexcept;
};
