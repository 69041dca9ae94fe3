#pragma once

#include "foundation/containers/YSmallArray.h"
#include "foundation/core/YCriticalSection.h"
#include "runtime/threads/YFastSemaphore.h"

#include <cstdint>

class YThreadPoolWorker;
class YThreadTask;

/// Runs units of work (`YThreadTask`) on a set of worker threads.
///
/// Five queues by level, 0 (lowest) to 4 (highest), one lock and one counting semaphore that wakes
/// a worker per queued task. Workers take the first ready task of the highest level; a task that
/// is not ready keeps its place. When a task ends its follow-up is queued. The pool never owns its
/// tasks.
class YThreadPool
{
public:
    /// Number of task levels.
    static constexpr int32_t kLevelCount = 5;

    /// No workers, empty queues, priority index 3 (normal).
    YThreadPool();
    /// Stops the workers; tasks still queued are unlinked and left idle to their creators.
    ~YThreadPool();
    YThreadPool(const YThreadPool&) = delete;
    YThreadPool& operator=(const YThreadPool&) = delete;

    /// Sets the number of workers: negative for the default, which is the hardware thread count
    /// but at least 8. A count equal to the current one changes nothing; any other stops the
    /// workers and starts count new ones at the pool's priority. Throws YException "Could not set
    /// thread priority." when the system refuses it (the started workers stay).
    void SetThreadCount(int32_t count);

    /// Sets the priority index (0..6) of the workers, now and for those started later.
    void SetPriority(int32_t index);

    /// Stops and deletes every worker, after the tasks they are running end. Queued tasks stay.
    void Stop();

    /// Queues an idle task at the end of its level (0..4; other values are clamped) and wakes a
    /// worker: true. A queued task: false. A running task: with runAgain, it runs once more at
    /// level 2 after the current run (true); without, false.
    bool AddTask(YThreadTask* task, int32_t level, bool runAgain);

    /// Takes the first ready task, from level 4 down to 0, and marks it running for the worker;
    /// null when no task is ready.
    YThreadTask* NextTask(YThreadPoolWorker* worker);

    /// Runs a task taken by `NextTask` (or skips it when cancelled, dropping its follow-up), then
    /// marks it idle and queues its follow-up. Any failure of the task is kept from the worker: a
    /// YException's message is appended to the task's error text, anything else is reported with
    /// the context "YThreadPool::RunTask".
    void RunTask(YThreadTask* task, YThreadPoolWorker* worker);

    /// Number of workers.
    int32_t GetThreadCount() const noexcept;

    /// Number of tasks queued at a level (0..4).
    int32_t GetQueuedCount(int32_t level) const;

    /// The worker at index (0 <= index < count).
    YThreadPoolWorker* GetWorker(int32_t index) const;

    /// The priority index of the workers.
    int32_t GetPriority() const noexcept { return m_priority; }

    /// Waits for a wake-up of the semaphore; the workers' wait.
    bool WaitForWork() noexcept;

    /// Posts the semaphore count times.
    void WakeWorkers(int32_t count) noexcept;

private:
    struct YTaskQueue
    {
        YThreadTask* first = nullptr;
        YThreadTask* last = nullptr;
        int32_t count = 0;
    };

    /// Appends an idle or running task to its level's queue, marked queued. Under the pool lock.
    void Enqueue(YThreadTask* task, int32_t level) noexcept;
    /// Takes a task out of its level's queue. Under the pool lock.
    void Unlink(YThreadTask* task, int32_t level) noexcept;

    YTaskQueue m_queues[kLevelCount];
    mutable YCriticalSection m_lock;
    YFastSemaphore m_semaphore;
    YSmallArray<YThreadPoolWorker*, 0> m_workers;
    int32_t m_priority = 3;
};
