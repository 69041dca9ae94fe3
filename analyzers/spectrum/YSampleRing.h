#pragma once

#include "foundation/containers/YFloatArray.h"

#include <atomic>
#include <cstdint>

/// The samples that the audio thread hands an analysis channel, waiting for the display update to
/// analyse them: a ring of one writer and one reader that neither locks nor allocates. A push that
/// does not fit keeps what fits and counts the rest as dropped, so the writer never waits for the
/// reader; the reader sees from the drop count that the stream has a gap.
///
/// Allocate and Clear are set-up work while neither side runs.
class YSampleRing
{
public:
    YSampleRing() = default;
    YSampleRing(const YSampleRing&) = delete;
    YSampleRing& operator=(const YSampleRing&) = delete;

    /// Room for at least `samples` samples (a power of two; none for 0, which frees the storage);
    /// empties the ring. Allocates.
    void Allocate(int32_t samples);
    /// Empties the ring and the drop count; keeps the storage.
    void Clear() noexcept;

    /// Appends up to count samples; returns how many fit. Writer only (the audio thread); never
    /// allocates, never waits.
    int32_t Push(const float* samples, int32_t count) noexcept;
    /// Moves up to count of the oldest samples into dst; returns how many. Reader only; never
    /// allocates, never waits.
    int32_t Pop(float* dst, int32_t count) noexcept;

    /// Samples waiting for the reader.
    int32_t Available() const noexcept;
    int32_t Capacity() const noexcept { return m_capacity; }
    /// Samples that did not fit since the last Clear.
    int64_t Dropped() const noexcept { return m_dropped.load(std::memory_order_acquire); }

private:
    YFloatArray m_data;
    int32_t m_capacity = 0;
    // Running counts of samples written and read; their difference is what the ring holds.
    std::atomic<int64_t> m_written{0};
    std::atomic<int64_t> m_read{0};
    std::atomic<int64_t> m_dropped{0};
};
