#include "foundation/core/YCriticalSection.h"

#include "platform/threads/YThisThread.h"

bool YCriticalSection::Lock(bool wait, int32_t, bool)
{
    // The holder enters again by its depth alone: no system call, so a thread that holds the
    // section (the audio thread under its block's locks) never reaches a call that could wait.
    if (m_owner.load(std::memory_order_relaxed) == YThisThread::Id())
    {
        ++m_depth;
        return true;
    }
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
    m_depth = 1;
    m_owner.store(YThisThread::Id(), std::memory_order_relaxed);
}

void YCriticalSection::Unlock(int32_t)
{
    if (--m_depth > 0)
        return;
    m_owner.store(0, std::memory_order_relaxed);
    m_mutex.unlock();
}

bool YCriticalSection::IsHeldByThisThread() const noexcept
{
    // Only the holder stores its own id, so a thread that reads its own id here holds the section.
    return m_owner.load(std::memory_order_relaxed) == YThisThread::Id();
}
