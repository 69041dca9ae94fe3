/*
 * The constructor records lock and mode, so the destructor releases the same kind of hold.
 */
#include "foundation/core/YScopedLock.h"

#include "foundation/core/YException.h"

YScopedLock::YScopedLock(YLock* lock, bool wait, int32_t mode)
{
    if (lock == nullptr)
        return;
    // Throwing here skips the destructor, so a refused lock is never unlocked.
    if (!lock->Lock(wait, mode, false))
        throw YException("Could not acquire lock.", YException::kGeneral);
    m_lock = lock;
    m_mode = mode;
}

YScopedLock::~YScopedLock()
{
    if (m_lock != nullptr)
        m_lock->Unlock(m_mode);
}
