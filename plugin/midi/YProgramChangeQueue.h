#pragma once

#include <atomic>
#include <cstdint>

/// The program changes the blocks received, for the interface's timer to post to their
/// listeners: a wait-free ring of one writer (the audio thread) and one reader (the timer). A
/// change that finds the ring full is dropped; the listeners hear of those before it.
/// Never allocates, never waits.
class YProgramChangeQueue
{
public:
    static constexpr uint32_t kCapacity = 64;

    /// Queues a change (program + 256 * channel); false when the ring is full. Audio thread.
    bool Push(int64_t value) noexcept
    {
        const uint32_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail - m_head.load(std::memory_order_acquire) >= kCapacity)
            return false;
        m_values[tail % kCapacity] = value;
        m_tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    /// Hands every queued change to take, oldest first. The reader's thread.
    template <typename Take> void TakeAll(Take&& take)
    {
        uint32_t head = m_head.load(std::memory_order_relaxed);
        const uint32_t tail = m_tail.load(std::memory_order_acquire);
        while (head != tail)
        {
            const int64_t value = m_values[head % kCapacity];
            m_head.store(++head, std::memory_order_release);
            take(value);
        }
    }

private:
    std::atomic<uint32_t> m_head{0};
    std::atomic<uint32_t> m_tail{0};
    int64_t m_values[kCapacity] = {};
};
