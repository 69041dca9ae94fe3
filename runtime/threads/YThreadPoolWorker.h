#pragma once

#include "runtime/threads/YThread.h"

class YThreadPool;
class YThreadTask;

/// One worker thread of a `YThreadPool`: waits for the pool's semaphore, takes the next ready task
/// and runs it, until asked to stop.
class YThreadPoolWorker final : public YThread
{
public:
    /// A worker of the pool, not yet started.
    explicit YThreadPoolWorker(YThreadPool* pool) noexcept : m_pool(pool) {}
    /// Ends the thread before the worker's members go.
    ~YThreadPoolWorker() override;

    /// The pool the worker belongs to.
    YThreadPool* GetPool() const noexcept { return m_pool; }

    /// The task the worker runs; null when none. Read it under the pool lock.
    YThreadTask* GetCurrentTask() const noexcept { return m_task; }

protected:
    /// Waits, takes and runs tasks while no stop is requested; returns 1.
    int32_t Run() override;

private:
    friend class YThreadPool;

    YThreadPool* m_pool;
    YThreadTask* m_task = nullptr;
};
