#include "gui/windows/YMessageLoopCounter.h"

#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "platform/threads/YThisThread.h"

YMessageLoopCounter::YMessageLoopCounter(YWin32WindowSystem& owner, bool checkOnly)
    : m_owner(owner), m_checkOnly(checkOnly)
{
    // No thread inside a window operation: nothing to check (a count that starts now comes
    // after this message, as if the lock had been taken a moment earlier).
    if (checkOnly && owner.m_loopCounter.load(std::memory_order_acquire) == 0)
        return;
    YScopedLock lock(owner.m_counterLock);
    const uint64_t me = YThisThread::Id();
    if (!checkOnly)
    {
        ++owner.m_loopCounter;
        owner.m_loopThread = me;
        return;
    }
    if (owner.m_loopCounter > 0 && owner.m_loopThread != me)
        throw YException("MessageLoopCounter not available.");
}

YMessageLoopCounter::~YMessageLoopCounter()
{
    if (m_checkOnly)
        return;
    YScopedLock lock(m_owner.m_counterLock);
    --m_owner.m_loopCounter;
}
