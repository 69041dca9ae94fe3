#pragma once

#include <atomic>
#include <cstdint>

/// Hands the latest value from one producer thread to one consumer thread without either side
/// waiting or allocating: three slots, one the producer writes, one the consumer reads and one in
/// between, exchanged by one atomic index. A value published before the consumer took the previous
/// one replaces it (the latest wins).
///
///     buffer.Write() = value;   // producer: fill its slot ...
///     buffer.Publish();         // ... and hand it over
///     if (buffer.Take())        // consumer: a newer value arrived
///         use(buffer.Read());
///
/// T must be default-constructible; the slots live inside the object.
template <typename T> class YTripleBuffer
{
public:
    YTripleBuffer() = default;
    YTripleBuffer(const YTripleBuffer&) = delete;
    YTripleBuffer& operator=(const YTripleBuffer&) = delete;

    /// The producer's slot, to be filled before Publish. Producer thread only.
    T& Write() noexcept { return m_slots[m_back]; }
    /// Hands the producer's slot to the consumer and takes the slot in between as the next one to
    /// write. Producer thread only; never waits.
    void Publish() noexcept
    {
        m_back = static_cast<uint8_t>(m_middle.exchange(static_cast<uint8_t>(m_back | kFresh), std::memory_order_acq_rel) &
                                      kIndexMask);
    }

    /// True when a value was published since the last Take; it then becomes Read's. Consumer
    /// thread only; never waits.
    bool Take() noexcept
    {
        if ((m_middle.load(std::memory_order_relaxed) & kFresh) == 0)
            return false;
        m_front = static_cast<uint8_t>(m_middle.exchange(m_front, std::memory_order_acq_rel) & kIndexMask);
        return true;
    }
    /// The value taken last (a default-constructed one before the first Take). Consumer thread only.
    const T& Read() const noexcept { return m_slots[m_front]; }

private:
    static constexpr uint8_t kIndexMask = 0x03;
    static constexpr uint8_t kFresh = 0x04;

    T m_slots[3] = {};
    uint8_t m_back = 0;
    std::atomic<uint8_t> m_middle{1};
    uint8_t m_front = 2;
};
