/*
 * Passes samples from one writer to one reader through two running counts that are reduced to ring
 * positions only when the storage is accessed. Each side stores its own count after its copy, with
 * release order, and reads the other side's with acquire order, so a count never announces samples
 * or room before the copy behind it is complete.
 */
#include "analyzers/spectrum/YSampleRing.h"

#include "platform/primitives/YVec.h"

#include <algorithm>

void YSampleRing::Allocate(int32_t samples)
{
    // Doubles from 1 until the request fits, so 1000 gives 1024. Growth stops at 2^28, which keeps
    // the shift within int32_t.
    int32_t capacity = samples > 0 ? 1 : 0;
    while (capacity > 0 && capacity < samples && capacity < (1 << 28))
        capacity <<= 1;
    if (capacity != m_capacity)
    {
        m_data.SetCount(capacity);
        m_capacity = capacity;
    }
    Clear();
}

void YSampleRing::Clear() noexcept
{
    m_written.store(0, std::memory_order_relaxed);
    m_read.store(0, std::memory_order_relaxed);
    m_dropped.store(0, std::memory_order_release);
}

int32_t YSampleRing::Push(const float* samples, int32_t count) noexcept
{
    if (count <= 0 || m_capacity == 0)
        return 0;
    const int64_t written = m_written.load(std::memory_order_relaxed);
    const int64_t read = m_read.load(std::memory_order_acquire);
    const auto room = static_cast<int32_t>(m_capacity - (written - read));
    const int32_t n = std::min(count, room);
    if (n < count)
        m_dropped.fetch_add(count - n, std::memory_order_acq_rel);
    if (n <= 0)
        return 0;
    // The mask replaces a modulo and needs a power-of-two capacity. With capacity 8 and 13 samples
    // written, the start is 5; pushing 5 copies 3 to the end and 2 to the front.
    const auto start = static_cast<int32_t>(written & (m_capacity - 1));
    const int32_t first = std::min(n, m_capacity - start);
    YVec::Copy(samples, m_data.Data() + start, first);
    YVec::Copy(samples + first, m_data.Data(), n - first);
    m_written.store(written + n, std::memory_order_release);
    return n;
}

int32_t YSampleRing::Pop(float* dst, int32_t count) noexcept
{
    if (count <= 0 || m_capacity == 0)
        return 0;
    const int64_t read = m_read.load(std::memory_order_relaxed);
    const int64_t written = m_written.load(std::memory_order_acquire);
    const int32_t n = std::min(count, static_cast<int32_t>(written - read));
    if (n <= 0)
        return 0;
    const auto start = static_cast<int32_t>(read & (m_capacity - 1));
    const int32_t first = std::min(n, m_capacity - start);
    YVec::Copy(m_data.Data() + start, dst, first);
    YVec::Copy(m_data.Data(), dst + first, n - first);
    // Storing this before the copies would let the writer overwrite samples that are still being
    // read.
    m_read.store(read + n, std::memory_order_release);
    return n;
}

int32_t YSampleRing::Available() const noexcept
{
    return static_cast<int32_t>(m_written.load(std::memory_order_acquire) - m_read.load(std::memory_order_acquire));
}
