#pragma once

#include <cstdint>
#include <limits>

class YMeterParameter;

/// A meter's per-frame decay factor with its power for the frame count last asked, so that a meter
/// fed in blocks of one length takes the power once rather than per update (the same value).
class YMeterDecay
{
public:
    YMeterDecay() = default;
    explicit YMeterDecay(double perFrame) noexcept : m_perFrame(perFrame) {}

    double PerFrame() const noexcept { return m_perFrame; }
    /// perFrame^frames (std::pow), remembered for the next call with the same count.
    double Over(int32_t frames) const noexcept
    {
        if (frames != m_frames)
            Remember(frames);
        return m_power;
    }

private:
    void Remember(int32_t frames) const noexcept;

    double m_perFrame = 0.0;
    mutable int32_t m_frames = -1;
    mutable double m_power = 0.0;
};

/// The decibel level 20 log10(max(peak, 1e-10)) of the last peak asked, so that meters fed the
/// same peak one after the other (a module's output and the next module's input) take its
/// logarithm once. Audio thread only.
class YPeakLevel
{
public:
    double Of(double peak) noexcept
    {
        if (peak != m_peak)
            Remember(peak);
        return m_level;
    }

private:
    void Remember(double peak) noexcept;

    double m_peak = std::numeric_limits<double>::quiet_NaN();
    double m_level = 0.0;
};

/// A meter's inputs gathered between its updates, so that the meter moves once per kFrames frames
/// however short the blocks that feed it (a display shows far fewer moves than that): the update
/// then takes the largest of the gathered peaks (or the smallest of the gathered gains) and the sum
/// of their frames. A block of kFrames frames or more finds nothing gathered and updates the meter
/// with its own input and frames, as without gathering. Audio thread only.
class YMeterGather
{
public:
    static constexpr int32_t kFrames = 256;

    /// Adds a block's peak; true when the meter is due, with the gathered peak and frames.
    bool AddLargest(float peak, int32_t frames, float& input, int32_t& total) noexcept
    {
        if (frames <= 0) [[unlikely]]
            return AddEmpty(peak, true);
        m_value = Held() && !(peak > m_value) ? m_value : peak;
        return Due(frames, input, total);
    }
    /// Adds a block's gain; true when the meter is due, with the gathered gain and frames.
    bool AddSmallest(float gain, int32_t frames, float& input, int32_t& total) noexcept
    {
        if (frames <= 0) [[unlikely]]
            return AddEmpty(gain, false);
        m_value = Held() && !(gain < m_value) ? m_value : gain;
        return Due(frames, input, total);
    }
    /// Drops what was gathered (a set-up: the next block starts afresh).
    void Reset() noexcept
    {
        m_frames = 0;
        m_heldEmpty = false;
    }

private:
    /// Whether anything was gathered: frames, or only blocks without frames.
    bool Held() const noexcept { return m_frames > 0 || m_heldEmpty; }
    /// A block without frames is gathered as the others are, and never makes the meter due.
    bool AddEmpty(float value, bool largest) noexcept
    {
        if (!Held() || (largest ? value > m_value : value < m_value))
            m_value = value;
        m_heldEmpty = true;
        return false;
    }
    bool Due(int32_t frames, float& input, int32_t& total) noexcept
    {
        m_frames += frames;
        if (m_frames < kFrames)
            return false;
        input = m_value;
        total = m_frames;
        Reset();
        return true;
    }

    float m_value = 0.0f;
    /// The frames gathered (each block's, more than 0).
    int32_t m_frames = 0;
    bool m_heldEmpty = false;
};

// The meter updates of the plug-in: each writes the applied value and the value of a meter, held
// to its range (upper end first), sets both changed bytes and marks the meter moved, for the
// timer's GUI update. The plug-in passes its per-frame decay factor exp(-1 / r) and its per-frame
// linear fall 40 / r, r being its processing rate, and the frames since the last update.
// Audio thread; never allocates, never waits.

/// new := max(decay^frames x old, input).
void SetLevelWithDecay(YMeterParameter& meter, const YMeterDecay& decay, double input, int32_t frames);
/// A decibel level from a linear peak: new := max(old - frames x fall, 20 log10(max(peak, 1e-10))),
/// the peak's level taken from levels. A peak clearly below the fallen level's amplitude (the
/// meter's mirror of 10^(old / 20), times the fall's factor, less a margin far above their
/// rounding) gives the fallen level without the peak's level, the same value.
void SetDecibelLevelWithLinearFall(YMeterParameter& meter, double fallPerFrame, double peak, int32_t frames,
                                   YPeakLevel& levels);
/// A gain reduction in decibels from a linear gain input: d := 1 - 10^(old / 20);
/// new := 20 log10(max(1 - max(decay^frames x d, 1 - input), 1e-10)). A lower gain shows at once; a
/// higher one recovers towards 0 dB with the decay.
void SetReductionWithDecay(YMeterParameter& meter, const YMeterDecay& decay, double input, int32_t frames);
