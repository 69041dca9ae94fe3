#pragma once

#include "foundation/containers/YAlignedBuffer.h"

#include <cstdint>

/// A growable first-in-first-out queue of float samples in a ring inside 32-byte-aligned storage.
///
/// The held samples run from the read index towards the ring end and, once wrapped, continue at
/// index 0. A push that does not fit first moves the samples to the start of the ring and then
/// grows the ring (the storage to the next power of two at or above it), so a queue whose storage
/// was reserved for the most it ever holds never allocates. One owner, no locks.
class YSampleFIFO
{
public:
    YSampleFIFO() = default;
    YSampleFIFO(const YSampleFIFO&) = delete;
    YSampleFIFO& operator=(const YSampleFIFO&) = delete;
    YSampleFIFO(YSampleFIFO&&) noexcept = default;
    YSampleFIFO& operator=(YSampleFIFO&&) noexcept = default;

    /// Appends n samples (nothing for n <= 0). Audio thread; allocates only beyond the storage.
    void Push(const float* src, int32_t n);
    /// Appends n copies of a value. Audio thread; allocates only beyond the storage.
    void PushValue(float value, int32_t n);
    /// Removes the n oldest samples into dst; the caller guarantees n <= Held(). Audio thread;
    /// never allocates, never waits.
    void Pop(float* dst, int32_t n) noexcept;
    /// Makes the held samples contiguous from index 0, in order. Never allocates.
    void Unwrap();

    /// Empties the queue and keeps its storage.
    void Clear() noexcept;
    /// Empties the queue and frees its storage.
    void Free() noexcept;
    /// Grows the storage to hold at least n samples, so that a queue never holding more allocates
    /// no further. Set-up work.
    void Reserve(int32_t n);

    /// Samples in the queue.
    int32_t Held() const noexcept { return m_held; }
    /// Floats allocated.
    int32_t Capacity() const noexcept { return m_storage.Capacity(); }
    /// Length of the ring inside the storage.
    int32_t RingLength() const noexcept { return m_ringLength; }
    /// Position of the oldest sample.
    int32_t ReadIndex() const noexcept { return m_readIndex; }
    /// True while the newest samples continue at index 0.
    bool Wrapped() const noexcept { return m_wrapped; }

private:
    // Writes n samples at index: from src, or copies of value when src is null.
    void Write(int32_t index, const float* src, float value, int32_t n) noexcept;
    void Append(const float* src, float value, int32_t n);
    // The ring becomes `length` long, the storage growing to a power of two when short.
    void GrowRing(int32_t length);

    YAlignedBuffer<float> m_storage;
    int32_t m_ringLength = 0;
    int32_t m_held = 0;
    int32_t m_readIndex = 0;
    bool m_wrapped = false;
};
