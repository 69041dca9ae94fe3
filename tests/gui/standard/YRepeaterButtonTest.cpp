#include "gui/standard/YRepeaterButton.h"

#include "platform/windows/YHeadlessTimers.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <vector>

// A held repeater button clicks at the press and then at 500, 450, 405, ... milliseconds down to
// 40, on the settable clock.

namespace
{
struct Clicks : YEventListener
{
    std::vector<uint32_t> at;
    void On(YControlEventArgs&) { at.push_back(YMillisecondClock::Now()); }
};

/// Lets the clock run in 1 ms steps, ticking the due timers and running what they post.
void RunFor(YStandardWindow& w, uint32_t milliseconds)
{
    for (uint32_t i = 0; i < milliseconds; ++i)
    {
        w.Wait(1);
        YHeadlessTimers::Pump();
        YHeadlessDesktop::Pump();
    }
}
} // namespace

TEST(YRepeaterButton, HeldItClicksFasterAndFasterDownToTheMinimumPeriod)
{
    YStandardWindow w;
    auto* button = new YRepeaterButton(&w.window, YString("Repeat"), MakeSharedCaption(YString(">"), 24));
    YStandardWindow::Place(*button, 10, 10, 40, 20);
    Clicks clicks;
    button->GetClickEvent().AddListener(&clicks, &Clicks::On);
    w.Open(200, 100);

    // A short press: one click.
    const uint32_t t0 = YMillisecondClock::Now();
    w.Down(20, 20);
    RunFor(w, 300);
    w.Up(20, 20);
    RunFor(w, 600);
    ASSERT_EQ(clicks.at.size(), 1u);
    EXPECT_EQ(clicks.at[0], t0);

    // Held for five seconds: the press, then each period nine tenths of the last (whole
    // milliseconds), never below 40.
    clicks.at.clear();
    const uint32_t t1 = YMillisecondClock::Now();
    w.Down(20, 20);
    RunFor(w, 5000);
    w.Up(20, 20);
    const size_t held = clicks.at.size();
    RunFor(w, 500);
    EXPECT_EQ(clicks.at.size(), held);
    std::vector<uint32_t> expected{t1};
    int32_t period = 500;
    for (uint32_t t = t1 + period; t <= t1 + 5000; t += period)
    {
        expected.push_back(t);
        period = std::max(40, static_cast<int32_t>(period * 0.9));
    }
    EXPECT_EQ(clicks.at, expected);
    // From the 23rd repeat on (4496 ms after the press) the period is 40.
    ASSERT_GT(expected.size(), 24u);
    EXPECT_EQ(expected[23] - t1, 4496u);
    EXPECT_EQ(expected[24] - expected[23], 40u);

    // Pressing again starts at 500 ms again.
    clicks.at.clear();
    const uint32_t t2 = YMillisecondClock::Now();
    w.Down(20, 20);
    RunFor(w, 600);
    w.Up(20, 20);
    EXPECT_EQ(clicks.at, (std::vector<uint32_t>{t2, t2 + 500}));
}
