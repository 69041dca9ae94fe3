#include "runtime/events/YTimer.h"

#include "platform/time/YMillisecondClock.h"
#include "platform/windows/YHeadlessTimers.h"
#include "runtime/events/YEventListener.h"

#include <gtest/gtest.h>

namespace
{

struct ClockGuard
{
    ~ClockGuard() { YMillisecondClock::UseSystemClock(); }
};

/// Counts the ticks of a timer's event.
struct TickCounter : public YEventListener
{
    void OnTick(const YEventArgs&) { ++ticks; }
    int32_t ticks = 0;
};

/// A timer whose tick is its own and fires no event.
class CountingTimer : public YTimer
{
public:
    void OnTimer() override { ++ticks; }
    int32_t ticks = 0;
};

} // namespace

TEST(YTimerTest, TicksWhenItsPeriodHasPassedAndFiresItsEvent)
{
    ClockGuard clock;
    YMillisecondClock::SetTestTime(1000);
    YTimer timer;
    TickCounter counter;
    timer.m_event.AddListener(&counter, &TickCounter::OnTick);
    EXPECT_FALSE(timer.IsRunning());
    timer.Start(50);
    EXPECT_TRUE(timer.IsRunning());
    YMillisecondClock::SetTestTime(1049);
    YHeadlessTimers::Pump();
    EXPECT_EQ(counter.ticks, 0);
    YMillisecondClock::SetTestTime(1050);
    YHeadlessTimers::Pump();
    EXPECT_EQ(counter.ticks, 1);
    // One tick per pump, however late the loop comes round.
    YMillisecondClock::SetTestTime(1500);
    YHeadlessTimers::Pump();
    EXPECT_EQ(counter.ticks, 2);
    timer.Stop();
    YMillisecondClock::SetTestTime(2000);
    YHeadlessTimers::Pump();
    EXPECT_EQ(counter.ticks, 2);
}

TEST(YTimerTest, StartingARunningTimerRestartsItWithTheNewPeriod)
{
    ClockGuard clock;
    YMillisecondClock::SetTestTime(0);
    CountingTimer timer;
    timer.Start(100);
    YMillisecondClock::SetTestTime(90);
    timer.Start(30);
    EXPECT_EQ(YHeadlessTimers::GetPeriod(timer.GetTimerId()), 30u);
    YMillisecondClock::SetTestTime(100);
    YHeadlessTimers::Pump();
    EXPECT_EQ(timer.ticks, 0); // restarted at 90: due at 120
    YMillisecondClock::SetTestTime(120);
    YHeadlessTimers::Pump();
    EXPECT_EQ(timer.ticks, 1);
}

TEST(YTimerTest, TheClockWrapDoesNotStopATimer)
{
    ClockGuard clock;
    YMillisecondClock::SetTestTime(0xFFFFFFF0u);
    CountingTimer timer;
    timer.Start(100);
    YMillisecondClock::SetTestTime(0x54u);
    YHeadlessTimers::Pump();
    EXPECT_EQ(timer.ticks, 1);
}

TEST(YTimerTest, DestroyingARunningTimerKillsItAndCountsIt)
{
    const int32_t before = YTimer::GetTimerCount();
    const void* id = nullptr;
    {
        CountingTimer timer;
        EXPECT_EQ(YTimer::GetTimerCount(), before + 1);
        timer.Start(10);
        id = timer.GetTimerId();
        EXPECT_TRUE(YHeadlessTimers::IsSet(id));
    }
    EXPECT_FALSE(YHeadlessTimers::IsSet(id));
    EXPECT_EQ(YTimer::GetTimerCount(), before);
}

TEST(YTimerTest, ATimerMessageArrivingAfterItsTimerWasDestroyedDoesNothing)
{
    void* id = nullptr;
    {
        CountingTimer timer;
        timer.Start(10);
        id = timer.GetTimerId();
        YTimer::TimerProc(id);
        EXPECT_EQ(timer.ticks, 1);
    }
    // The message was still queued: its id names no live timer (the address sanitizer would see a
    // call into the destroyed object).
    YTimer::TimerProc(id);
    // A timer made afterwards, perhaps at the same address, never takes the old id.
    CountingTimer later;
    EXPECT_NE(later.GetTimerId(), id);
    YTimer::TimerProc(id);
    EXPECT_EQ(later.ticks, 0);
    YTimer::TimerProc(later.GetTimerId());
    EXPECT_EQ(later.ticks, 1);
}
