#include "foundation/core/YCriticalSection.h"

bool YCriticalSection::Lock(bool wait, int32_t, bool)
{
    if (!wait)
        return m_mutex.try_lock();
    m_mutex.lock();
    return true;
}

void YCriticalSection::Unlock(int32_t)
{
    m_mutex.unlock();
}
