#include "plugin/YInterfaceTimerThread.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "plugin/YAudioPluginInterface.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace
{

/// What the thread shares with the host's threads. A function-local object, so that it exists
/// before the first instance of any static initialisation order.
struct TimerThreadState
{
    /// Guards every field; a tick holds it while it runs the interfaces, so Remove waits for it.
    std::mutex lock;
    std::condition_variable wake;
    std::vector<YAudioPluginInterface*> interfaces;
    std::thread thread;
    /// Counts the threads started; a thread runs while the count is still its own, so one that
    /// is being joined never runs on beside its successor.
    uint64_t generation = 0;

    /// A host may end its process with instances still open (it never closes them): the thread
    /// still runs when the library's statics go, and a running std::thread must not be
    /// destroyed (that aborts the host at its exit). Stop it and wait for its tick to end.
    ~TimerThreadState()
    {
        std::thread ending;
        {
            std::lock_guard<std::mutex> guard(lock);
            ++generation;
            ending = std::move(thread);
        }
        wake.notify_all();
        if (!ending.joinable())
            return;
        if (ending.get_id() == std::this_thread::get_id())
            ending.detach();
        else
            ending.join();
    }
};

TimerThreadState& State()
{
    static TimerThreadState state;
    return state;
}

void RunThread(uint64_t generation)
{
    TimerThreadState& state = State();
    const auto period = std::chrono::milliseconds(YAudioPluginInterface::kTimerPeriod);
    std::unique_lock<std::mutex> guard(state.lock);
    const auto stopped = [&] { return state.generation != generation; };
    auto due = std::chrono::steady_clock::now() + period;
    while (!stopped())
    {
        if (state.wake.wait_until(guard, due, stopped))
            break;
        // The next tick keeps the period even when this one takes its time; ticks missed while
        // a host held the thread up are dropped, not caught up.
        due += period;
        const auto now = std::chrono::steady_clock::now();
        if (due < now)
            due = now + period;
        for (YAudioPluginInterface* interface : state.interfaces)
            YCatchAll::Run("YInterfaceTimerThread", [interface] { interface->RunOwnTimerTick(); });
    }
}

} // namespace

void YInterfaceTimerThread::Add(YAudioPluginInterface* interface)
{
    TimerThreadState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (std::find(state.interfaces.begin(), state.interfaces.end(), interface) != state.interfaces.end())
        return;
    state.interfaces.push_back(interface);
    if (state.thread.joinable())
        return;
    try
    {
        state.thread = std::thread(RunThread, ++state.generation);
    }
    catch (const std::system_error&)
    {
        std::erase(state.interfaces, interface);
        throw YException(YString::FromLiteral("YInterfaceTimerThread::Add"),
                         YString::FromLiteral("Could not create system thread."), 0);
    }
}

void YInterfaceTimerThread::Remove(YAudioPluginInterface* interface) noexcept
{
    TimerThreadState& state = State();
    std::thread ending;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        std::erase(state.interfaces, interface);
        if (!state.interfaces.empty() || !state.thread.joinable())
            return;
        ++state.generation;
        ending = std::move(state.thread);
    }
    state.wake.notify_all();
    YCatchAll::Run("YInterfaceTimerThread::Remove", [&] { ending.join(); });
}

bool YInterfaceTimerThread::IsRunning() noexcept
{
    TimerThreadState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.thread.joinable();
}
