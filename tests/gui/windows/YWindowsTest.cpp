/*
 * Drives the timer of YWindows by hand and checks when it ticks, in which floating-point mode the
 * tick's work runs and how long the period is. The fixture puts a test time in place of the system
 * clock and hangs a listener on the timer event. Pump moves the time on by one period and then
 * runs the timers, so it gives one tick unless something holds it back.
 */
#include "gui/windows/YWindows.h"

#include "gui/windows/YGPUSettings.h"
#include "platform/time/YMillisecondClock.h"
#include "platform/windows/YHeadlessTimers.h"
#include "runtime/events/YEventListener.h"
#include "runtime/module/YModule.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <xmmintrin.h>

namespace
{

// Bit 15 (0x8000, flush-to-zero) and bit 6 (0x0040, denormals-are-zero) of the SSE control
// register MXCSR.
constexpr uint32_t kFlushBits = 0x8040u;

/// Counts the GUI ticks through the timer event, and can fail in one.
struct TickListener : public YEventListener
{
    void OnTick(const YEventArgs&)
    {
        // Counted before a possible throw, so that a failing tick is seen as well.
        ++ticks;
        modeInside = _mm_getcsr() & kFlushBits;
        if (failure == 1)
            throw std::runtime_error("tick failed");
        if (failure == 2)
            throw YException("tick failed", 0);
    }
    int32_t ticks = 0;
    uint32_t modeInside = 0;
    int32_t failure = 0;
};

class WindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before YWindows is made and equal to the start of now, so the first Pump comes
        // exactly one period later.
        YMillisecondClock::SetTestTime(5000);
        windows = std::make_unique<YWindows>();
        windows->m_event.AddListener(&listener, &TickListener::OnTick);
    }
    void TearDown() override
    {
        windows.reset();
        YMillisecondClock::UseSystemClock();
    }
    void Pump()
    {
        now += YWindows::GetTimerPeriod();
        YMillisecondClock::SetTestTime(now);
        YHeadlessTimers::Pump();
    }
    uint32_t now = 5000;
    TickListener listener;
    std::unique_ptr<YWindows> windows;
};

/// Sets the calling thread's two flush bits for the scope.
struct ThreadMode
{
    // Clears both bits before setting the wanted ones and leaves the rest of the register alone.
    // The argument must lie within kFlushBits, or other control bits would be set too.
    explicit ThreadMode(uint32_t bits) : saved(_mm_getcsr()) { _mm_setcsr((saved & ~kFlushBits) | bits); }
    ~ThreadMode() { _mm_setcsr(saved); }
    uint32_t saved;
};

} // namespace

TEST_F(WindowsTest, TheTickGivesTheThreadItsFloatingPointModeBackOnEveryWayOut)
{
    const struct
    {
        uint32_t threadBits;
        // The last two cases set a single bit, so a tick that gave back both bits or none would be
        // caught. Pump has to return normally after both kinds of exception.
        int32_t failure;
    } cases[] = {{0, 0}, {0, 1}, {0, 2}, {kFlushBits, 0}, {0x0040u, 1}, {0x8000u, 2}};
    int32_t ticks = 0;
    for (const auto& c : cases)
    {
        ThreadMode mode(c.threadBits);
        listener.failure = c.failure;
        Pump();
        EXPECT_EQ(listener.ticks, ++ticks);
        EXPECT_EQ(listener.modeInside, kFlushBits) << "the tick's work runs with flush-to-zero";
        EXPECT_EQ(_mm_getcsr() & kFlushBits, c.threadBits) << "failure " << c.failure;
    }
}

TEST_F(WindowsTest, NothingTicksWhileAMessageBoxIsOpen)
{
    // Time moves on a full period, so a tick is due and only this flag holds it back. It is not
    // made up later: the next Pump brings the count to 1, not 2.
    SystemMessageBoxShowing.store(1);
    Pump();
    SystemMessageBoxShowing.store(0);
    EXPECT_EQ(listener.ticks, 0);
    Pump();
    EXPECT_EQ(listener.ticks, 1);
}

TEST_F(WindowsTest, TheTimerPeriodFollowsTheFrameRate)
{
    YGPUSettings& settings = YGPUSettings::Get();
    const int32_t saved = settings.fps;
    const struct
    {
        // The period is 1000 / fps cut to whole milliseconds: 60 gives 16, not 16.67. Rates of 0
        // and below give 25, the same as 40.
        int32_t fps;
        uint32_t period;
    } cases[] = {{40, 25}, {20, 50}, {60, 16}, {1000, 1}, {0, 25}, {-5, 25}};
    for (const auto& c : cases)
    {
        settings.fps = c.fps;
        EXPECT_EQ(YWindows::GetTimerPeriod(), c.period) << c.fps;
    }
    settings.fps = saved;
}
