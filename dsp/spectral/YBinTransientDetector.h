#pragma once

#include "dsp/delay/YMovingAverage.h"

#include <algorithm>

/// Onset measure of one frequency bin: how steeply the bin's running mean over the last w frames
/// has just risen, held with a release. 1 for a steep rise, decaying towards 0 while the bin is
/// steady.
struct YBinTransientDetector
{
    /// Feeds the bin's magnitude of one frame and returns the held value, at most 1.
    /// Audio thread; never allocates, never waits.
    float Process(float g) noexcept
    {
        const double m0 = std::max(m_mean.Sum() * m_mean.InverseLength(), 1e-8);
        const double m1 = std::max(m_mean.PushSample(g) * m_mean.InverseLength(), 1e-8);
        const double ratio = m1 / m0;
        const float u = ratio <= 1.0 ? 0.0f : static_cast<float>(std::min((ratio - 1.0) * m_scale, m_threshold) / m_threshold);
        m_value = std::max(m_release * m_value, static_cast<double>(u));
        return std::min(static_cast<float>(m_value), 1.0f);
    }

    /// Empties the running mean and the held value. Never allocates.
    void Reset() noexcept
    {
        m_mean.Reset();
        m_value = 0.0;
    }

    /// Running mean of the bin's magnitudes over the last w frames.
    YMovingAverage m_mean;
    /// h: the rise's scale, frames per second / 44100.
    double m_scale = 0.0;
    /// θ: the scaled rise that counts as a full onset (positive).
    double m_threshold = 1.0;
    /// d: the per-frame release factor of the held value.
    double m_release = 0.0;
    /// V: the held value.
    double m_value = 0.0;
};
