#pragma once

#include "foundation/text/YString.h"

#include <atomic>
#include <cstdint>

class YThreadPool;
class YThreadPoolWorker;

/// A unit of work for `YThreadPool`. The pool links it into its queues but never owns or deletes
/// it: its creator does, once the task is idle again.
///
/// State: idle -> queued (`YThreadPool::AddTask`) -> running (taken by a worker) -> idle. A task
/// may name a follow-up task that the pool queues when the task ends.
class YThreadTask
{
public:
    /// State of a task no pool holds.
    static constexpr int32_t kIdle = 0;
    /// State of a task waiting in a pool's queue.
    static constexpr int32_t kQueued = 1;
    /// State of a task a worker runs.
    static constexpr int32_t kRunning = 2;
    /// Level at which follow-ups are queued.
    static constexpr int32_t kFollowUpLevel = 2;

    YThreadTask() noexcept = default;
    virtual ~YThreadTask() = default;
    YThreadTask(const YThreadTask&) = delete;
    YThreadTask& operator=(const YThreadTask&) = delete;

    /// The work, run on a worker of the pool. A YException is recorded in the error text.
    virtual void Execute(YThreadPool* pool, YThreadPoolWorker* worker) = 0;

    /// Whether the task may run now; a task that is not ready keeps its place in the queue. Asked
    /// under the pool lock. True in the base.
    virtual bool IsReady();

    /// A text that names the task: by default its address as 16 upper-case hexadecimal digits.
    virtual YString GetDescription() const;

    /// Makes the task the follow-up, queued at level 2 when this task ends. Setting the follow-up
    /// that is set already does nothing; another one throws YException "Next task already set."
    /// (code 0).
    void SetNextTask(YThreadTask* task);

    /// Returns once the task is idle, re-reading its state in a busy loop with one processor pause
    /// per round (keepSpinning is the policy of `SpinWaitWhileEqual`).
    void Wait(bool keepSpinning) const noexcept;

    /// kIdle, kQueued or kRunning. Safe from any thread.
    int32_t GetState() const noexcept { return m_state.load(std::memory_order_acquire); }

    /// Asks the pool to skip the task when its turn comes; its follow-up is then dropped.
    void Cancel() noexcept { m_cancel.store(1, std::memory_order_release); }

    /// True while the task is to be skipped.
    bool IsCancelled() const noexcept { return m_cancel.load(std::memory_order_acquire) != 0; }

    /// The messages of the exceptions the task threw, joined by line feeds. Read it once the task
    /// is idle.
    const YString& GetErrorText() const noexcept { return m_errorText; }

private:
    friend class YThreadPool;

    YThreadTask* m_previous = nullptr;
    YThreadTask* m_next = nullptr;
    std::atomic<int32_t> m_cancel{0};
    std::atomic<int32_t> m_state{kIdle};
    YThreadTask* m_nextTask = nullptr;
    int32_t m_nextTaskLevel = 0;
    YString m_errorText;
};
