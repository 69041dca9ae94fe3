#pragma once

#include "foundation/containers/YFloatArray.h"
#include "foundation/containers/YSmallArray.h"

#include <cstdint>

/// Maximum over a sliding window of the last N values, in amortised constant time per value: a ring
/// of the values and a deque of ring indices whose values fall from front to back.
///
/// SetLength may allocate and runs where the owner prepares its processing; Push runs on the audio thread.
class YSlidingMaximum
{
public:
    /// Back value of an empty window: below every level.
    static constexpr float kEmptyBack = -3.4e38f;

    /// An empty window; SetLength comes before Push.
    YSlidingMaximum() = default;

    /// Sets the window length (at least 1). When it changes, or force is set, the window starts over
    /// (Restart). An unchanged length without force changes nothing. Allocates only for a length
    /// beyond the one given to Reserve.
    void SetLength(int32_t length, bool force);

    /// Makes room for windows up to maxLength, so that SetLength up to it never allocates (nor gives
    /// storage back). Set-up only: may allocate.
    void Reserve(int32_t maxLength);

    /// Starts the window over at its length: write index 0, ring zeroed, the deque holding the single
    /// index 0 and the back value kEmptyBack. Audio thread; never allocates, never waits.
    void Restart() noexcept;

    /// Adds x and returns the maximum of the last N values, x included.
    /// Audio thread; never allocates, never waits.
    float Push(float x) noexcept
    {
        float* ring = m_ring.Data();
        int32_t* deque = m_deque.Data();
        const int32_t w = m_writeIndex;
        ring[w] = x;
        if (++m_writeIndex == m_length)
            m_writeIndex = 0;
        if (m_back > x)
        {
            m_back = x;
            // The slot just written held the oldest value; if it was the maximum, it leaves now.
            if (m_count > 0 && deque[m_head] == w)
                DropFront();
        }
        else
        {
            DropBack();
            while (m_count > 0 && x >= ring[deque[BackSlot()]])
                DropBack();
            m_back = x;
            if (m_count > 0 && deque[m_head] == w)
                DropFront();
        }
        deque[Slot(m_count)] = w;
        ++m_count;
        return ring[deque[m_head]];
    }

    /// The window length N (0 before the first SetLength).
    int32_t Length() const noexcept { return m_length; }
    /// Ring index the next value goes to.
    int32_t WriteIndex() const noexcept { return m_writeIndex; }
    /// Number of indices in the deque.
    int32_t DequeCount() const noexcept { return m_count; }
    /// The value of the last pushed deque entry.
    float BackValue() const noexcept { return m_back; }
    /// The ring of values.
    const YFloatArray& Ring() const noexcept { return m_ring; }

private:
    int32_t Slot(int32_t offset) const noexcept
    {
        const int32_t slot = m_head + offset;
        return slot >= m_length ? slot - m_length : slot;
    }
    int32_t BackSlot() const noexcept { return Slot(m_count - 1); }
    void DropBack() noexcept { --m_count; }
    void DropFront() noexcept
    {
        if (++m_head == m_length)
            m_head = 0;
        --m_count;
    }

    int32_t m_length = 0;
    // Longest window the storage was reserved for.
    int32_t m_reserved = 0;
    int32_t m_writeIndex = 0;
    YFloatArray m_ring;
    float m_back = kEmptyBack;
    int32_t m_count = 0;
    int32_t m_head = 0;
    YSmallArray<int32_t, 0> m_deque;
};
