/*
 * Shares queued tasks among worker threads. Each level has a doubly linked list threaded through
 * the tasks themselves: AddTask appends to one and posts a wake-up, NextTask takes the first ready
 * task from the highest level, and RunTask executes it and settles its follow-up. One lock guards
 * these lists, the worker list and the changes of task state, while the semaphore only counts
 * wake-ups. The pool owns its workers but not its tasks.
 */
#include "runtime/threads/YThreadPool.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "runtime/threads/YThreadPoolWorker.h"
#include "runtime/threads/YThreadTask.h"

#include <memory>
#include <thread>

YThreadPool::YThreadPool() = default;

YThreadPool::~YThreadPool()
{
    if (!m_workers.IsEmpty())
        YCatchAll::Run("YThreadPool::~YThreadPool", [&] { Stop(); });
    YScopedLock lock(m_lock);
    for (int32_t level = 0; level < kLevelCount; ++level)
    {
        while (YThreadTask* const task = m_queues[level].first)
        {
            Unlink(task, level);
            // Left to its creator, who may queue it elsewhere or wait on it.
            task->m_state.store(YThreadTask::kIdle, std::memory_order_release);
        }
    }
}

void YThreadPool::SetThreadCount(int32_t count)
{
    if (count < 0)
    {
        const auto hardware = static_cast<int32_t>(std::thread::hardware_concurrency());
        // Up to 8 hardware threads, or 0 for unknown, give 8 workers; 12 give 12.
        count = hardware < 9 ? 8 : hardware;
    }
    if (count == GetThreadCount())
        return;
    // A new count replaces all workers instead of adding or removing the difference; queued tasks
    // stay in their lists.
    Stop();
    int32_t queued = 0;
    {
        YScopedLock lock(m_lock);
        for (const YTaskQueue& queue : m_queues)
            queued += queue.count;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        auto worker = std::make_unique<YThreadPoolWorker>(this);
        worker->Start();
        YScopedLock lock(m_lock);
        m_workers.Add(worker.get());
        worker.release();
    }
    // A worker that was stopped may have used up the wake-up of a task that is still queued.
    WakeWorkers(queued);
    SetPriority(m_priority);
}

void YThreadPool::SetPriority(int32_t index)
{
    m_priority = index;
    for (int32_t i = 0; i < GetThreadCount(); ++i)
        GetWorker(i)->SetPriority(index);
}

void YThreadPool::Stop()
{
    YSmallArray<YThreadPoolWorker*, 0> workers;
    {
        YScopedLock lock(m_lock);
        // Moved out so that the waits below run without the lock: a worker finishing its task
        // needs it in RunTask.
        workers = std::move(m_workers);
    }
    for (YThreadPoolWorker* worker : workers)
        worker->RequestStop();
    // One wake-up for each worker, since one that waits in WaitForWork cannot notice its stop
    // request before it wakes.
    WakeWorkers(workers.Count());
    for (YThreadPoolWorker* worker : workers)
    {
        YCatchAll::Run("YThreadPool::Stop", [&] { worker->WaitForEnd(); });
        delete worker;
    }
}

bool YThreadPool::AddTask(YThreadTask* task, int32_t level, bool runAgain)
{
    {
        // RunTask calls this for a follow-up while holding the lock, so the lock must be
        // re-entrant.
        YScopedLock lock(m_lock);
        switch (task->m_state.load(std::memory_order_acquire))
        {
        case YThreadTask::kQueued:
            return false;
        case YThreadTask::kRunning:
            if (!runAgain)
                return false;
            // Naming the task as its own follow-up makes RunTask queue it again and post the
            // wake-up once this run ends, so neither is done here.
            task->SetNextTask(task);
            return true;
        default:
            break;
        }
        Enqueue(task, level < 0 ? 0 : (level >= kLevelCount ? kLevelCount - 1 : level));
    }
    WakeWorkers(1);
    return true;
}

YThreadTask* YThreadPool::NextTask(YThreadPoolWorker* worker)
{
    YScopedLock lock(m_lock);
    for (int32_t level = kLevelCount - 1; level >= 0; --level)
    {
        for (YThreadTask* task = m_queues[level].first; task != nullptr; task = task->m_next)
        {
            // A task that is not ready keeps its place, and later or lower ones may overtake it.
            if (!task->IsReady())
                continue;
            Unlink(task, level);
            // Leaving the list and becoming running happen under one lock, so AddTask never finds
            // the task in between.
            worker->m_task = task;
            task->m_state.store(YThreadTask::kRunning, std::memory_order_release);
            return task;
        }
    }
    return nullptr;
}

void YThreadPool::RunTask(YThreadTask* task, YThreadPoolWorker* worker)
{
    if (task->IsCancelled())
    {
        YScopedLock lock(m_lock);
        // Cancelling also drops the follow-up, even one that names the task itself.
        task->m_nextTask = nullptr;
    }
    else
    {
        try
        {
            task->Execute(this, worker);
        }
        catch (const YException& exception)
        {
            YCatchAll::Run("YThreadPool::RunTask", [&] {
                if (!task->m_errorText.IsEmpty())
                    task->m_errorText.Append(YString::FromLiteral("\n"));
                task->m_errorText.Append(exception.Message());
            });
        }
        catch (...)
        {
            // Letting it end the worker would leave the task marked running for ever, and every
            // wait on it would never return.
            YCatchAll::Report("YThreadPool::RunTask");
        }
    }
    bool woken = false;
    {
        YScopedLock lock(m_lock);
        worker->m_task = nullptr;
        YThreadTask* const followUp = task->m_nextTask;
        const int32_t level = task->m_nextTaskLevel;
        task->m_nextTask = nullptr;
        if (followUp == task)
        {
            // Running again: the task goes straight back to its queue, so that no waiter sees it
            // idle in between and frees it.
            Enqueue(task, level);
            woken = true;
        }
        else
        {
            // The follow-up is queued first, so that whoever sees this task idle finds its
            // follow-up queued or running already.
            if (followUp != nullptr)
                YCatchAll::Run("YThreadPool::RunTask", [&] { AddTask(followUp, level, true); });
            // This is the last access to the task, since whoever sees it idle may free it.
            task->m_state.store(YThreadTask::kIdle, std::memory_order_release);
        }
    }
    // AddTask posts for a different follow-up itself; only the requeued task still needs its
    // wake-up.
    if (woken)
        WakeWorkers(1);
}

int32_t YThreadPool::GetThreadCount() const noexcept
{
    YScopedLock lock(m_lock);
    return m_workers.Count();
}

int32_t YThreadPool::GetQueuedCount(int32_t level) const
{
    if (level < 0 || level >= kLevelCount)
        throw YException("Index out of range.", YException::kGeneral);
    YScopedLock lock(m_lock);
    return m_queues[level].count;
}

// The pointer is good only until Stop or a change of the thread count deletes the worker.
YThreadPoolWorker* YThreadPool::GetWorker(int32_t index) const
{
    YScopedLock lock(m_lock);
    if (index < 0 || index >= m_workers.Count())
        throw YException("Index out of range.", YException::kGeneral);
    return m_workers[index];
}

bool YThreadPool::WaitForWork() noexcept
{
    return m_semaphore.Wait();
}

void YThreadPool::WakeWorkers(int32_t count) noexcept
{
    for (int32_t i = 0; i < count; ++i)
        m_semaphore.Post();
}

// The caller holds the lock and gives a level in range and a task that is in no list. An earlier
// cancellation is cleared, and appending at the end keeps ready tasks of a level in order of
// arrival.
void YThreadPool::Enqueue(YThreadTask* task, int32_t level) noexcept
{
    task->m_cancel.store(0, std::memory_order_release);
    task->m_state.store(YThreadTask::kQueued, std::memory_order_release);
    YTaskQueue& queue = m_queues[level];
    task->m_previous = queue.last;
    task->m_next = nullptr;
    if (queue.last != nullptr)
        queue.last->m_next = task;
    else
        queue.first = task;
    queue.last = task;
    ++queue.count;
}

// The level must be the one the task was queued at, as that queue's ends and count change here.
// Removing a lone task sets first and last to null. With its links cleared, a loop cannot go on
// from this task, so NextTask returns right after the call.
void YThreadPool::Unlink(YThreadTask* task, int32_t level) noexcept
{
    YTaskQueue& queue = m_queues[level];
    if (task->m_previous != nullptr)
        task->m_previous->m_next = task->m_next;
    else
        queue.first = task->m_next;
    if (task->m_next != nullptr)
        task->m_next->m_previous = task->m_previous;
    else
        queue.last = task->m_previous;
    task->m_previous = nullptr;
    task->m_next = nullptr;
    --queue.count;
}
