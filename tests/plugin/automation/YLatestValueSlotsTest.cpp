/*
 * Checks slots that keep the latest value posted to them, and a pass that hands the waiting values
 * to a callback. The callback itself posts or takes, so what another thread could do in mid-pass
 * happens here at a fixed moment on one thread. A slot is emptied after its callback, and only of
 * the value applied, which is why a newer post survives the pass.
 */
#include "plugin/automation/YLatestValueSlots.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

/// What another thread does to slot 1 while the pass applies the value 0.25 it found there.
struct DuringTake
{
    const char* name;
    std::function<void(YLatestValueSlots&)> act;
    bool pending;     // something was posted since the pass began
    bool leftWaiting; // a value is left for the next pass
    double nextPass;  // the value the next pass applies (when one is left)
};

} // namespace

TEST(YLatestValueSlotsTest, AValueStaysInItsSlotUntilThePassApplyingItIsDone)
{
    // The third case separates the two results: posting 0.25 again marks the slots pending, yet
    // the slot equals the value just applied and is emptied, so the next pass has nothing to
    // apply.
    const DuringTake cases[] = {
        {"nothing", [](YLatestValueSlots&) {}, false, false, 0.0},
        {"a newer value", [](YLatestValueSlots& s) { s.Post(1, 0.75); }, true, true, 0.75},
        {"the same value again", [](YLatestValueSlots& s) { s.Post(1, 0.25); }, true, false, 0.0},
        {"a take that supersedes it",
         [](YLatestValueSlots& s) {
             double superseded = 0.0;
             s.Take(1, superseded);
         },
         false, false, 0.0},
    };
    for (const DuringTake& c : cases)
    {
        YLatestValueSlots slots;
        slots.Resize(3);
        slots.Post(1, 0.5);
        // Replaces 0.5 before any pass has run, so the callback is called once, with 0.25.
        slots.Post(1, 0.25);
        std::vector<std::string> applied;
        slots.TakeAll([&](int32_t index, double value) {
            // A reader meanwhile still finds the value being applied.
            double seen = -1.0;
            EXPECT_TRUE(slots.Peek(index, seen)) << c.name;
            EXPECT_DOUBLE_EQ(seen, value) << c.name;
            applied.push_back(std::to_string(index) + " " + std::to_string(value));
            c.act(slots);
        });
        EXPECT_EQ(applied, (std::vector<std::string>{"1 0.250000"})) << c.name;
        EXPECT_EQ(slots.IsPending(), c.pending) << c.name;
        double next = -1.0;
        EXPECT_EQ(slots.Peek(1, next), c.leftWaiting) << c.name;
        applied.clear();
        slots.TakeAll([&](int32_t index, double value) {
            applied.push_back(std::to_string(index) + " " + std::to_string(value));
        });
        if (c.leftWaiting)
            EXPECT_EQ(applied, (std::vector<std::string>{"1 " + std::to_string(c.nextPass)})) << c.name;
        else
            EXPECT_TRUE(applied.empty()) << c.name;
        // The second pass ends the pending state even where it found no value.
        EXPECT_FALSE(slots.IsPending()) << c.name;
        EXPECT_FALSE(slots.Peek(1, next)) << c.name;
    }
}

TEST(YLatestValueSlotsTest, ReleasingEmptiesASlotOnlyOfTheValueApplied)
{
    YLatestValueSlots slots;
    slots.Resize(2);
    slots.Post(0, 0.5);
    slots.Release(0, 0.25);
    double value = 0.0;
    ASSERT_TRUE(slots.Peek(0, value)) << "another value stays";
    EXPECT_DOUBLE_EQ(value, 0.5);
    slots.Release(0, 0.5);
    EXPECT_FALSE(slots.Peek(0, value));
    // With two slots, -1 and 2 lie just outside the range 0..1; releasing them must do nothing.
    slots.Release(-1, 0.5);
    slots.Release(2, 0.5);
    EXPECT_FALSE(slots.Peek(1, value));
}
