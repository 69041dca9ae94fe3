#include "platform/threads/YSystemThread.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

struct YSystemThread::State
{
    Procedure procedure = nullptr;
    void* context = nullptr;
    pthread_t thread{};
    std::mutex mutex;
    std::condition_variable changed;
    bool resumed = false;
    /// Kernel id of the thread, known once it has begun; 0 before.
    pid_t kernelId = 0;
    bool joined = false;
    int32_t exitCode = 0;
};

void* YSystemThread::Begin(void* argument)
{
    auto* const state = static_cast<YSystemThread::State*>(argument);
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        state->kernelId = gettid();
        state->changed.notify_all();
        state->changed.wait(lock, [state] { return state->resumed; });
    }
    const int32_t code = state->procedure(state->context);
    std::lock_guard<std::mutex> lock(state->mutex);
    state->exitCode = code;
    return nullptr;
}

namespace
{

/// Niceness for a system priority: the seven steps spread over the range a user may choose from.
int NicenessFor(int32_t systemPriority) noexcept
{
    if (systemPriority <= -15)
        return 19;
    if (systemPriority >= 15)
        return -20;
    switch (systemPriority)
    {
    case -2:
        return 10;
    case -1:
        return 5;
    case 0:
        return 0;
    case 1:
        return -5;
    case 2:
        return -10;
    default:
        return systemPriority < 0 ? 5 : -5;
    }
}

} // namespace

YSystemThread::YSystemThread(std::unique_ptr<State> state) noexcept : m_state(std::move(state)) {}

std::unique_ptr<YSystemThread> YSystemThread::CreateSuspended(Procedure procedure, void* context)
{
    auto state = std::make_unique<State>();
    state->procedure = procedure;
    state->context = context;
    if (pthread_create(&state->thread, nullptr, &Begin, state.get()) != 0)
        return nullptr;
    // Wait until the thread knows its kernel id, so that a priority can be set while it is suspended.
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        state->changed.wait(lock, [&] { return state->kernelId != 0; });
    }
    return std::unique_ptr<YSystemThread>(new YSystemThread(std::move(state)));
}

YSystemThread::~YSystemThread()
{
    Join();
}

void YSystemThread::Resume() noexcept
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->resumed = true;
    m_state->changed.notify_all();
}

int32_t YSystemThread::Join() noexcept
{
    if (!m_state->joined)
    {
        Resume();
        pthread_join(m_state->thread, nullptr);
        m_state->joined = true;
    }
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->exitCode;
}

bool YSystemThread::SetPriority(int32_t systemPriority) noexcept
{
    pid_t id = 0;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->joined)
            return false;
        id = m_state->kernelId;
    }
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(id), NicenessFor(systemPriority)) == 0)
        return true;
    // Raising a priority needs a right that ordinary users lack, and a thread that has just ended
    // has no priority left to set: neither is a refusal.
    return errno == EACCES || errno == EPERM || errno == ESRCH;
}
