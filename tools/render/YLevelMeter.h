#pragma once

#include <cstdint>

/// Peak and RMS level of every sample of a signal (all channels together), with the counts of
/// samples beyond full scale, of samples held at the product's safety ceiling and of samples that
/// are not finite.
class YLevelMeter
{
public:
    /// The product's safety limiter holds every sample it shapes to this magnitude at most: the
    /// float nearest -0.05 dBFS.
    static constexpr float kCeiling = 0.99426007f;

    /// Adds count samples.
    void Add(const float* samples, int64_t count) noexcept;

    /// The largest magnitude (0 for silence).
    double Peak() const noexcept { return m_peak; }
    /// The root mean square of all samples added.
    double Rms() const noexcept;
    /// Samples whose magnitude exceeds 1.
    int64_t OverFullScale() const noexcept { return m_over; }
    /// Samples whose magnitude lies at the ceiling or above it, within full scale: the peaks a
    /// safety limiter flattened.
    int64_t AtCeiling() const noexcept { return m_atCeiling; }
    /// Finite samples added.
    int64_t Count() const noexcept { return m_count; }
    /// Samples that are NaN or infinite (left out of the levels).
    int64_t NotFinite() const noexcept { return m_notFinite; }

    /// A level in dBFS with one decimal, "-inf" for silence.
    static void FormatDb(double amplitude, char* text, int32_t size) noexcept;

private:
    double m_peak = 0.0;
    double m_sumOfSquares = 0.0;
    int64_t m_count = 0;
    int64_t m_over = 0;
    int64_t m_atCeiling = 0;
    int64_t m_notFinite = 0;
};
