#include "dsp/dynamics/YSlidingMaximum.h"

#include <cstring>

void YSlidingMaximum::SetLength(int32_t length, bool force)
{
    if (length < 1)
        length = 1;
    if (length == m_length && !force)
        return;
    m_length = length;
    m_writeIndex = 0;
    m_ring.SetCount(length);
    m_ring.SetCapacity(YFloatArray::CapacityFor(length));
    std::memset(m_ring.Data(), 0, sizeof(float) * static_cast<std::size_t>(length));
    m_deque.SetCount(length);
    m_deque.SetCapacity(YSmallArray<int32_t, 0>::CapacityFor(length));
    m_deque[0] = 0;
    m_head = 0;
    m_count = 1;
    m_back = kEmptyBack;
}
