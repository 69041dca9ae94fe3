#pragma once

#include "foundation/core/YCriticalSection.h"
#include "runtime/events/YEvent.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class YSystemThread;
class YThread;

/// Argument of a thread's started and finished events: the queue (null for the started event,
/// which runs at once on the new thread) and the thread.
struct YThreadEventArgs : YEventArgs
{
    YThread* thread = nullptr;
};

/// One system thread: created suspended, started, given a priority, asked to stop.
///
/// The thread runs `YThreadProc`, which calls the virtual `Run` (by default the stored callable)
/// and never lets an exception leave the thread. Creation, start, termination and destruction are
/// serialised by the thread lock. A class that overrides `Run` must end its thread (`RequestStop`
/// and `WaitForEnd`) in its own destructor, before its members go.
class YThread
{
public:
    /// Status while no system thread runs.
    static constexpr int32_t kNoThread = static_cast<int32_t>(0x80000001u);
    /// Status from `Start` until `Run` returns; afterwards the status is Run's result.
    static constexpr int32_t kRunning = static_cast<int32_t>(0x80000000u);

    YThread();
    /// A thread whose `Run` calls the callable.
    explicit YThread(std::function<int32_t()> callable);
    /// Asks the thread to stop, waits for a started thread to end and closes it.
    virtual ~YThread();
    YThread(const YThread&) = delete;
    YThread& operator=(const YThread&) = delete;

    /// Creates the system thread, suspended, unless it exists. Throws YException "Could not create
    /// system thread." (code 0) when the system refuses; the thread then stays absent.
    void Create();

    /// Status running, stop request cleared, `Create`, then lets the thread run.
    void Start();

    /// Creates the thread when needed (suspended unless started) and gives it the priority of index
    /// 0..6: idle, lowest, below normal, normal, above normal, highest, time-critical. Throws
    /// YException "Could not set thread priority." (code 0) when the system refuses.
    void SetPriority(int32_t index);

    /// Ends a running thread: asks it to stop and waits for it to end, then closes it (status no
    /// thread running, stop request cleared). Threads cannot be killed from outside without
    /// leaving their locks and memory in an unknown state, so a thread's `Run` must watch
    /// `IsStopRequested` for this to return.
    void Terminate();

    /// Asks the thread to stop: the stop request goes up by one.
    void RequestStop() noexcept;

    /// True while a stop is requested. Safe from any thread.
    bool IsStopRequested() const noexcept;

    /// Waits without time limit until a started thread has ended, then closes it: status no thread
    /// running, stop request cleared. Does nothing when no thread exists.
    void WaitForEnd();

    /// kNoThread, kRunning or the result of the last `Run`. Safe from any thread.
    int32_t GetStatus() const noexcept;

    /// The queue that receives the finished event; null (the default) posts nothing.
    void SetFinishQueue(YEventQueue* queue) noexcept;

    /// Called at once on the new thread, before `Run`, with {null, this thread}.
    YEvent<YThreadEventArgs>& GetStartedEvent() noexcept { return m_startedEvent; }

    /// Posted to the finish queue after `Run` and `OnRunFinished`, with {queue, this thread}.
    YEvent<YThreadEventArgs>& GetFinishedEvent() noexcept { return m_finishedEvent; }

protected:
    /// The thread's work; its result becomes the status and the exit code. The base calls the
    /// stored callable and fails with the standard bad-function-call error when there is none.
    virtual int32_t Run();

    /// Called on the thread after `Run`; empty in the base.
    virtual void OnRunFinished();

private:
    friend int32_t YThreadProc(YThread* thread) noexcept;
    static int32_t Enter(void* thread);

    std::unique_ptr<YSystemThread> m_handle;
    std::atomic<int32_t> m_status{kNoThread};
    std::function<int32_t()> m_callable;
    std::atomic<int32_t> m_stopRequest{0};
    YCriticalSection m_lock;
    YEventQueue* m_finishQueue = nullptr;
    YEvent<YThreadEventArgs> m_finishedEvent;
    YEvent<YThreadEventArgs> m_startedEvent;
};

/// The procedure of every system thread made by `YThread`; its result is the exit code. Returns 0
/// at once for a missing thread object or one asked to stop already; otherwise runs the started
/// event, `Run` (its result becomes status and exit code), `OnRunFinished` and posts the finished
/// event. A failure gives -1; anything but a YException is also reported with the context
/// "YThreadProc". Nothing escapes.
int32_t YThreadProc(YThread* thread) noexcept;
