#include "runtime/threads/YThreadPoolWorker.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "runtime/threads/YThreadPool.h"

YThreadPoolWorker::~YThreadPoolWorker()
{
    // The pool stops its workers before deleting them; a worker deleted while it still runs is
    // stopped here, while its pool and its members are still there.
    if (GetStatus() == kNoThread)
        return;
    RequestStop();
    m_pool->WakeWorkers(1);
    YCatchAll::Run("YThreadPoolWorker::~YThreadPoolWorker", [&] { WaitForEnd(); });
}

int32_t YThreadPoolWorker::Run()
{
    while (!IsStopRequested())
    {
        try
        {
            if (!m_pool->WaitForWork())
                continue;
            if (IsStopRequested())
                break;
            if (YThreadTask* const task = m_pool->NextTask(this))
                m_pool->RunTask(task, this);
        }
        catch (const YException&)
        {
        }
    }
    return 1;
}
