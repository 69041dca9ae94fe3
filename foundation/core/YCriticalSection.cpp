#include "foundation/core/YCriticalSection.h"

#include "platform/threads/YThisThread.h"

bool YCriticalSection::Lock(bool wait, int32_t, bool)
{
    if (!wait)
    {
        if (!m_mutex.try_lock())
            return false;
        Entered();
        return true;
    }
    m_mutex.lock();
    Entered();
    return true;
}

void YCriticalSection::Entered() noexcept
{
    if (m_depth++ == 0)
        m_owner.store(YThisThread::Id(), std::memory_order_relaxed);
}

void YCriticalSection::Unlock(int32_t)
{
    if (--m_depth == 0)
        m_owner.store(0, std::memory_order_relaxed);
    m_mutex.unlock();
}

bool YCriticalSection::IsHeldByThisThread() const noexcept
{
    // Only the holder stores its own id, so a thread that reads its own id here holds the section.
    return m_owner.load(std::memory_order_relaxed) == YThisThread::Id();
}
