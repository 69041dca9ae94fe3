#pragma once

#include "runtime/events/YEvent.h"
#include "runtime/events/YEventArgs.h"

#include <atomic>
#include <cstdint>

/// The periodic timer of GUI-thread work, the one timer of the framework: the GUI timer of
/// `YWindows`, the plug-in interface's timer and the controls' timers are all of this class. Each
/// is a window timer on the process's shared hidden timer window (`YHeadlessTimers` here), so
/// ticks arrive through the GUI thread's message loop, modal loops included.
///
/// The native timer id is a serial number that no other timer of the process ever had, and a
/// table of live timers maps it to the object: a timer message still queued when its timer was
/// destroyed finds no entry and does nothing, rather than calling into freed memory.
/// Created, started, stopped and destroyed on the GUI thread; `OnTimer` is the one operation a
/// derived class overrides.
class YTimer
{
public:
    /// A stopped timer, entered in the table of live timers.
    YTimer();
    /// Stops the timer and takes it out of the table.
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
    /// The native timer id of this timer.
    void* GetTimerId() const noexcept { return reinterpret_cast<void*>(m_id); }

    /// Every tick, on the GUI thread. The default fires the event; an override that does not call
    /// it fires nothing.
    virtual void OnTimer();

    /// The native timer callback: calls `OnTimer` of the live timer whose id it is; an id of no
    /// live timer does nothing. Nothing escapes it.
    static void TimerProc(void* id);

    /// Number of live timer objects of the process.
    static int32_t GetTimerCount() noexcept { return s_timerCount.load(std::memory_order_relaxed); }

    /// Fired by the default `OnTimer`.
    YEvent<YEventArgs> m_event;

private:
    bool m_running = false;
    uintptr_t m_id;
    static std::atomic<int32_t> s_timerCount;
};
