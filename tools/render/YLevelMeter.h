#pragma once

#include <cstdint>

/// Peak and RMS level of every sample of a signal (all channels together), with the count of
/// samples beyond full scale and of samples that are not finite.
class YLevelMeter
{
public:
    /// Adds count samples.
    void Add(const float* samples, int64_t count) noexcept;

    /// The largest magnitude (0 for silence).
    double Peak() const noexcept { return m_peak; }
    /// The root mean square of all samples added.
    double Rms() const noexcept;
    /// Samples whose magnitude exceeds 1.
    int64_t OverFullScale() const noexcept { return m_over; }
    /// Samples that are NaN or infinite (left out of the levels).
    int64_t NotFinite() const noexcept { return m_notFinite; }

    /// A level in dBFS with one decimal, "-inf" for silence.
    static void FormatDb(double amplitude, char* text, int32_t size) noexcept;

private:
    double m_peak = 0.0;
    double m_sumOfSquares = 0.0;
    int64_t m_count = 0;
    int64_t m_over = 0;
    int64_t m_notFinite = 0;
};
