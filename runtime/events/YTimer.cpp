#include "runtime/events/YTimer.h"

#include "foundation/core/YCatchAll.h"
#include "platform/windows/YHeadlessTimers.h"

#include <mutex>
#include <unordered_map>

std::atomic<int32_t> YTimer::s_timerCount{0};

namespace
{

/// The live timers by id. A tick looks its id up here under the lock and runs the timer outside
/// it; timers live and die on the GUI thread, so a timer found here stays alive for its tick.
struct LiveTimers
{
    std::mutex lock;
    std::unordered_map<uintptr_t, YTimer*> timers;
    uintptr_t nextId = 1;
};

LiveTimers& Live()
{
    static LiveTimers live;
    return live;
}

} // namespace

YTimer::YTimer()
{
    LiveTimers& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    m_id = live.nextId++;
    live.timers.emplace(m_id, this);
    s_timerCount.fetch_add(1, std::memory_order_relaxed);
}

YTimer::~YTimer()
{
    Stop();
    LiveTimers& live = Live();
    std::lock_guard<std::mutex> guard(live.lock);
    live.timers.erase(m_id);
    s_timerCount.fetch_sub(1, std::memory_order_relaxed);
}

void YTimer::Start(uint32_t period)
{
    if (m_running)
        YHeadlessTimers::Kill(GetTimerId());
    YHeadlessTimers::Set(GetTimerId(), period, &YTimer::TimerProc);
    m_running = true;
}

void YTimer::Stop() noexcept
{
    if (!m_running)
        return;
    m_running = false;
    YHeadlessTimers::Kill(GetTimerId());
}

void YTimer::OnTimer()
{
    YEventArgs args;
    m_event.ExecuteImmediately(args);
}

void YTimer::TimerProc(void* id)
{
    YTimer* timer = nullptr;
    {
        LiveTimers& live = Live();
        std::lock_guard<std::mutex> guard(live.lock);
        const auto found = live.timers.find(reinterpret_cast<uintptr_t>(id));
        if (found == live.timers.end())
            return;
        timer = found->second;
    }
    // A window timer callback: nothing may escape into the message loop.
    YCatchAll::Run("YTimer::TimerProc", [timer] { timer->OnTimer(); });
}
