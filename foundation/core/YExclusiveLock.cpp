/*
 * Locks on construction; a non-null m_lock marks a hold that Unlock still owes.
 */
#include "foundation/core/YExclusiveLock.h"

YExclusiveLock::YExclusiveLock(std::shared_mutex& lock)
{
    lock.lock();
    m_lock = &lock;
}

void YExclusiveLock::Unlock() noexcept
{
    if (m_lock != nullptr)
    {
        m_lock->unlock();
        m_lock = nullptr;
    }
}
