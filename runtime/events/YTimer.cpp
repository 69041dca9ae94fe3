#include "runtime/events/YTimer.h"

#include "foundation/core/YCatchAll.h"
#include "platform/windows/YHeadlessTimers.h"

std::atomic<int32_t> YTimer::s_timerCount{0};

YTimer::YTimer()
{
    s_timerCount.fetch_add(1, std::memory_order_relaxed);
}

YTimer::~YTimer()
{
    Stop();
    s_timerCount.fetch_sub(1, std::memory_order_relaxed);
}

void YTimer::Start(uint32_t period)
{
    if (m_running)
        YHeadlessTimers::Kill(this);
    YHeadlessTimers::Set(this, period, &YTimer::TimerProc);
    m_running = true;
}

void YTimer::Stop() noexcept
{
    if (!m_running)
        return;
    m_running = false;
    YHeadlessTimers::Kill(this);
}

void YTimer::OnTimer()
{
    YEventArgs args;
    m_event.ExecuteImmediately(args);
}

void YTimer::TimerProc(void* id)
{
    // A window timer callback: nothing may escape into the message loop.
    YCatchAll::Run("YTimer::TimerProc", [id] { static_cast<YTimer*>(id)->OnTimer(); });
}
