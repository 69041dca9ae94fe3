#include "runtime/threads/YFastSemaphore.h"

void YFastSemaphore::Post() noexcept
{
    // The system semaphore never holds more than the waiters it will wake, so it stays far below
    // its maximum.
    if (m_counter.fetch_add(1, std::memory_order_acq_rel) < 0)
        m_semaphore.release();
}

bool YFastSemaphore::Wait() noexcept
{
    if (m_counter.fetch_sub(1, std::memory_order_acq_rel) - 1 < 0)
        m_semaphore.acquire();
    return true;
}

int32_t YFastSemaphore::GetCount() const noexcept
{
    return m_counter.load(std::memory_order_acquire);
}
