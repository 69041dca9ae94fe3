/*
 * Runs a stored callable or an overridden Run on one system thread and tracks it through two
 * atomics, the status and a count of stop requests. Start creates the suspended thread and resumes
 * it in YThreadProc, which raises the started event, calls Run, stores its result as status and
 * posts the finished event. Terminate, WaitForEnd and the destructor join the thread under the
 * lock and reset both atomics.
 */
#include "runtime/threads/YThread.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "platform/threads/YSystemThread.h"

#include <utility>

namespace
{

/// The system priorities of the indexes 0..6.
constexpr int32_t kSystemPriorities[7] = {-15, -2, -1, 0, 1, 2, 15};

} // namespace

YThread::YThread() = default;

YThread::YThread(std::function<int32_t()> callable) : m_callable(std::move(callable)) {}

YThread::~YThread()
{
    YCatchAll::Run("YThread::~YThread", [&] {
        YScopedLock lock(m_lock);
        if (m_handle != nullptr)
        {
            RequestStop();
            // A thread that was created but never started is let go: it sees the stop request and
            // ends at once.
            m_handle->Join();
            m_handle.reset();
            m_status.store(kNoThread, std::memory_order_release);
            m_stopRequest.store(0, std::memory_order_release);
        }
    });
}

int32_t YThread::Enter(void* thread)
{
    return YThreadProc(static_cast<YThread*>(thread));
}

void YThread::Create()
{
    // Start calls this with the lock already held, so the lock must let its own thread in again.
    YScopedLock lock(m_lock);
    if (m_handle != nullptr)
        return;
    m_handle = YSystemThread::CreateSuspended(&YThread::Enter, this);
    if (m_handle == nullptr)
        throw YException("Could not create system thread.", YException::kGeneral);
}

void YThread::Start()
{
    YScopedLock lock(m_lock);
    m_status.store(kRunning, std::memory_order_release);
    // Cleared before Resume, as YThreadProc ends at once with 0 when it finds a stop request.
    m_stopRequest.store(0, std::memory_order_release);
    Create();
    // Must come before Resume: a short Run may store its result at once, and a later store here
    // would overwrite it.
    m_status.store(kRunning, std::memory_order_release);
    m_handle->Resume();
}

void YThread::SetPriority(int32_t index)
{
    Create();
    const int32_t clamped = index < 0 ? 0 : (index > 6 ? 6 : index);
    YScopedLock lock(m_lock);
    // Another thread may have closed the handle between Create and the lock, hence the null test.
    if (m_handle == nullptr || !m_handle->SetPriority(kSystemPriorities[clamped]))
        throw YException("Could not set thread priority.", YException::kGeneral);
}

void YThread::Terminate()
{
    YScopedLock lock(m_lock);
    if (m_status.load(std::memory_order_acquire) != kRunning || m_handle == nullptr)
        return;
    RequestStop();
    // The lock stays held during the wait, so Run must not call a method that takes it, such as
    // SetPriority; the stop request is atomic and can still be read.
    m_handle->Join();
    m_handle.reset();
    m_status.store(kNoThread, std::memory_order_release);
    m_stopRequest.store(0, std::memory_order_release);
}

void YThread::RequestStop() noexcept
{
    m_stopRequest.fetch_add(1, std::memory_order_acq_rel);
}

bool YThread::IsStopRequested() const noexcept
{
    return m_stopRequest.load(std::memory_order_acquire) > 0;
}

void YThread::WaitForEnd()
{
    YScopedLock lock(m_lock);
    if (m_handle == nullptr)
        return;
    m_handle->Join();
    m_handle.reset();
    // This discards Run's result, so a caller who wants it reads GetStatus first.
    m_status.store(kNoThread, std::memory_order_release);
    m_stopRequest.store(0, std::memory_order_release);
}

int32_t YThread::GetStatus() const noexcept
{
    return m_status.load(std::memory_order_acquire);
}

void YThread::SetFinishQueue(YEventQueue* queue) noexcept
{
    m_finishQueue = queue;
}

int32_t YThread::Run()
{
    return m_callable();
}

void YThread::OnRunFinished() {}

int32_t YThreadProc(YThread* thread) noexcept
{
    if (thread == nullptr || thread->IsStopRequested())
        return 0;
    return YCatchAll::Run("YThreadProc", -1, [thread] {
        YThreadEventArgs started;
        started.thread = thread;
        thread->m_startedEvent.ExecuteImmediately(started);
        const int32_t code = thread->Run();
        // Stored before the hook is called, so OnRunFinished already sees the result in GetStatus.
        thread->m_status.store(code, std::memory_order_release);
        thread->OnRunFinished();
        if (thread->m_finishQueue != nullptr)
        {
            YThreadEventArgs finished;
            finished.thread = thread;
            thread->m_finishedEvent.PostEvent(thread->m_finishQueue, finished);
        }
        return code;
    });
}
