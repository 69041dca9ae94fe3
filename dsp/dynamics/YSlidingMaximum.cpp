#include "dsp/dynamics/YSlidingMaximum.h"

#include <cstring>

void YSlidingMaximum::SetLength(int32_t length, bool force)
{
    if (length < 1)
        length = 1;
    if (length == m_length && !force)
        return;
    if (length <= m_reserved)
    {
        // Within the reserved storage the counts move without touching it.
        m_ring.Append(length - m_ring.Count(), 0.0f);
        m_deque.Append(length - m_deque.Count(), 0);
    }
    else
    {
        m_ring.SetCount(length);
        m_ring.SetCapacity(YFloatArray::CapacityFor(length));
        m_deque.SetCount(length);
        m_deque.SetCapacity(YSmallArray<int32_t, 0>::CapacityFor(length));
    }
    m_length = length;
    Restart();
}

void YSlidingMaximum::Reserve(int32_t maxLength)
{
    if (maxLength <= m_reserved)
        return;
    m_reserved = maxLength;
    // Room of exactly the longest window: the ring and the deque need no power of two.
    if (m_ring.Capacity() < maxLength)
        m_ring.SetCapacity(maxLength);
    if (m_deque.Capacity() < maxLength)
        m_deque.SetCapacity(maxLength);
}

void YSlidingMaximum::Restart() noexcept
{
    m_writeIndex = 0;
    m_head = 0;
    m_back = kEmptyBack;
    if (m_length <= 0)
    {
        m_count = 0;
        return;
    }
    std::memset(m_ring.Data(), 0, sizeof(float) * static_cast<std::size_t>(m_length));
    m_deque[0] = 0;
    m_count = 1;
}
