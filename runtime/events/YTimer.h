#pragma once

#include "runtime/events/YEvent.h"
#include "runtime/events/YEventArgs.h"

#include <atomic>
#include <cstdint>

/// The periodic timer of GUI-thread work: one window timer on the process's shared hidden timer
/// window, whose id is the timer object itself, so a tick finds its object without a table.
/// Ticks arrive on the GUI thread; `OnTimer` is the one operation a derived class overrides.
class YTimer
{
public:
    /// A stopped timer; counts one more live timer.
    YTimer();
    /// Stops the timer and counts one live timer less.
    virtual ~YTimer();
    YTimer(const YTimer&) = delete;
    YTimer& operator=(const YTimer&) = delete;

    /// Starts the timer with a period in milliseconds; a running timer is stopped first and
    /// restarts with the new period.
    void Start(uint32_t period);
    /// Stops the timer when it runs.
    void Stop() noexcept;
    /// Whether the timer runs.
    bool IsRunning() const noexcept { return m_running; }

    /// Every tick, on the GUI thread. The default fires the event; an override that does not call
    /// it fires nothing.
    virtual void OnTimer();

    /// Number of live timer objects of the process.
    static int32_t GetTimerCount() noexcept { return s_timerCount.load(std::memory_order_relaxed); }

    /// Fired by the default `OnTimer`.
    YEvent<YEventArgs> m_event;

private:
    static void TimerProc(void* id);

    bool m_running = false;
    static std::atomic<int32_t> s_timerCount;
};
