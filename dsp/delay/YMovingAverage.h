#pragma once

#include "foundation/containers/YSmallArray.h"

#include <cstdint>

/// The ring of a moving average: windows of up to 8 samples live inside the owner.
using YMovingAverageValues = YSmallArray<float, 8>;

/// Running mean over the last N samples of a float signal, with a double-precision running sum so
/// that a block costs constant work per sample whatever N is.
///
/// An owner creates it empty (N = 0) and calls SetLength before Push or Process. SetLength, Reset,
/// Free and ResizeKeepingContent may allocate and run where the owner prepares its processing; Push
/// and Process run on the audio thread. Not synchronised.
class YMovingAverage
{
public:
    /// An empty window (N = 0, no storage).
    YMovingAverage() = default;

    YMovingAverage(const YMovingAverage&) = delete;
    YMovingAverage& operator=(const YMovingAverage&) = delete;

    /// Sets N to the length truncated to an integer (at least 1) and restarts the mean from silence;
    /// the current length leaves the window as it is. Allocates only for a length beyond the one
    /// given to Reserve.
    void SetLength(double length);

    /// Makes room for windows up to maxLength samples, so that SetLength up to it never allocates
    /// (nor gives storage back). Set-up only: may allocate.
    void Reserve(int32_t maxLength);

    /// Restarts the mean from silence: position 0, sum 0 and all N values 0; N stays.
    /// Audio thread; never allocates, never waits.
    void Reset() noexcept;

    /// Releases the storage; N becomes 0.
    void Free();

    /// Feeds n samples into the window without producing output; the mean is then
    /// Sum() * InverseLength(). A block that leaves the running sum infinite or NaN restarts the
    /// window from silence. Audio thread; never allocates, never waits.
    void Push(const float* src, int32_t n) noexcept;

    /// Feeds n samples and writes the mean after each of them (never below 0) to dst; src and dst may
    /// be the same block. An empty window writes zeros. A block that leaves the running sum infinite
    /// or NaN (an infinite input, or one leaving the window) restarts the window from silence, so
    /// one bad sample spoils only its own block. Audio thread; never allocates, never waits.
    void Process(const float* src, float* dst, int32_t n) noexcept;

    /// Process without the floor at 0, for signals that may be negative (levels and gains in
    /// decibels). Audio thread; never allocates, never waits.
    void ProcessSigned(const float* src, float* dst, int32_t n) noexcept;

    /// For kernels that feed windows themselves (several of one length in step, say): the ring
    /// from the position on, with run set to the values before its end, at most n (0 for an empty
    /// window). The kernel takes Sum() and hands its sum after the run to EndRun. Audio thread;
    /// never allocates, never waits.
    float* NextRun(int32_t n, int32_t& run) noexcept
    {
        const int32_t room = m_values.Count() - m_position;
        run = n < room ? n : room;
        return m_values.Data() + m_position;
    }
    /// After a kernel fed run values from the position on: its running sum, and the position past
    /// them (to 0 at the ring's end).
    void EndRun(int32_t run, double sum) noexcept
    {
        m_sum = sum;
        m_position += run;
        if (m_position == m_values.Count())
            m_position = 0;
    }
    /// After a block fed through runs: a running sum that is no longer finite restarts the window
    /// from silence, as Process does.
    void EndBlock() noexcept { RestartIfNotFinite(); }

    /// Changes N while keeping the stored signal, resampled linearly to the new length; unless
    /// keepNegative is set, negative values become 0. Allocates only for a length beyond the one
    /// given to Reserve.
    void ResizeKeepingContent(double length, bool keepNegative);

    /// Replaces the oldest value by x and returns the new running sum, without output scaling; for
    /// detectors that combine the mean with their own per-sample state.
    /// Audio thread; never allocates, never waits.
    double PushSample(float x) noexcept
    {
        float* values = m_values.Data();
        const float old = values[m_position];
        values[m_position] = x;
        // The difference of two floats is exact in double (short of a 2^29 spread), so the sum
        // takes one rounding per sample and its dependency chain one addition.
        m_sum += static_cast<double>(x) - static_cast<double>(old);
        if (++m_position == m_values.Count())
            m_position = 0;
        return m_sum;
    }

    /// The window length N (0 while empty).
    int32_t Length() const noexcept { return m_values.Count(); }
    /// Index of the oldest stored value, which the next sample replaces.
    int32_t Position() const noexcept { return m_position; }
    /// Running sum of the stored values.
    double Sum() const noexcept { return m_sum; }
    /// 1/N (0 while empty).
    double InverseLength() const noexcept { return m_inverseLength; }
    /// The ring of stored values; its count is N.
    const YMovingAverageValues& Values() const noexcept { return m_values; }

private:
    // Process, with the mean floored at 0 when Floor is set.
    template <bool Floor> void ProcessMean(const float* src, float* dst, int32_t n) noexcept;
    // Starts over from silence when the running sum is no longer finite.
    void RestartIfNotFinite() noexcept;

    int32_t m_position = 0;
    double m_sum = 0.0;
    double m_inverseLength = 0.0;
    YMovingAverageValues m_values;
    // Longest window the storage was reserved for.
    int32_t m_reserved = 0;
};

/// Resizes a float ring to newCount values and stretches or squeezes the stored values over the new
/// count (ResampleArrayLinear); equal counts change nothing. Growing raises the capacity only when it
/// is too small; shrinking sets it to the array's capacity rule. May allocate.
void ResizeResampled(YMovingAverageValues& values, int32_t newCount);
