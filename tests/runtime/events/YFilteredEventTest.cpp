/*
 * Checks how a filtered event selects handlers by kind, code and modifier bits, and that each
 * selected handler sees its own two values in the argument. Input builds the argument, and
 * YShortcuts logs what its handler received. The first test posts through a local queue; the
 * second probes for a match without a call, then posts through the global queue.
 */
#include "runtime/events/YFilteredEvent.h"

#include "runtime/events/YEventQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class YShortcuts : public YEventListener
{
public:
    // An entry such as "1/10/16" holds the handler's two values and then the modifiers as the
    // handler sees them, in decimal.
    void OnKey(YFilteredEventArgs& args)
    {
        m_calls.push_back(std::to_string(args.handlerValue) + "/" + std::to_string(args.handlerValue64) + "/" +
                          std::to_string(args.modifiers));
    }
    std::vector<std::string> m_calls;
};

// Leaves the two handler values alone, since they come from the handler that matches.
YFilteredEventArgs Input(uint8_t kind, int32_t code, uint8_t modifiers)
{
    YFilteredEventArgs args;
    args.kind = kind;
    args.code = code;
    args.modifiers = modifiers;
    return args;
}

} // namespace

TEST(YFilteredEventTest, OnlyMatchingHandlersAreCalledWithTheirValues)
{
    constexpr uint8_t kControl = 0x10;
    constexpr uint8_t kShift = 0x40;
    using Handler = YFilteredEventHandler<YFilteredEventArgs>;
    YFilteredEvent<> event;
    YShortcuts shortcuts;
    // The other three handlers each differ from this one in one matching rule besides their
    // values: subset, code or kind. The logged number thus tells which rule let the input through.
    event.AddHandler(Handler::Make(83, kControl, false, 13, 1, 10, &shortcuts, &YShortcuts::OnKey));
    event.AddHandler(Handler::Make(83, kControl, true, 13, 2, 20, &shortcuts, &YShortcuts::OnKey));
    event.AddHandler(Handler::Make(84, kControl, false, 13, 3, 30, &shortcuts, &YShortcuts::OnKey));
    event.AddHandler(Handler::Make(83, kControl, false, 14, 4, 40, &shortcuts, &YShortcuts::OnKey));
    YEventQueue queue;
    // Control+S with the left button held: the button bits are cleared before matching.
    event.PostEvent(&queue, Input(13, 83, kControl | 0x01));
    // Control+Shift+S: only the subset handler takes it.
    event.PostEvent(&queue, Input(13, 83, kControl | kShift));
    // Shift+S alone: nobody.
    event.PostEvent(&queue, Input(13, 83, kShift));
    // The first input, 0x11, becomes 0x10 and matches handlers 1 and 2. The second, 0x50, is 80 in
    // the log and matches only 2. The third lacks Control and matches none.
    queue.Run();
    EXPECT_EQ(shortcuts.m_calls, (std::vector<std::string>{"1/10/16", "2/20/16", "2/20/80"}));
    event.RemoveHandlersOf(&shortcuts);
    EXPECT_EQ(event.GetHandlerCount(), 0);
}

TEST(YFilteredEventTest, AProbeFindsAMatchingHandlerWithoutCallingItAndPostingQueuesOnlyForAMatch)
{
    constexpr uint8_t kControl = 0x10;
    using Handler = YFilteredEventHandler<YFilteredEventArgs>;
    YFilteredEvent<> event;
    YShortcuts shortcuts;
    event.AddHandler(Handler::Make(83, kControl, false, 0, 1, 10, &shortcuts, &YShortcuts::OnKey));
    EXPECT_TRUE(HasMatchingHandler(event, Input(0, 83, kControl | 0x04)));
    EXPECT_FALSE(HasMatchingHandler(event, Input(1, 83, kControl))); // another stage
    EXPECT_FALSE(HasMatchingHandler(event, Input(0, 84, kControl)));
    // Asked to compare the whole modifier byte, a held mouse button is no longer dropped.
    YFilteredEventArgs whole = Input(0, 83, kControl | 0x01);
    whole.wholeModifiers = true;
    EXPECT_FALSE(HasMatchingHandler(event, whole));
    // With exactly 0x10 in the byte the full comparison succeeds, so the flag by itself rules
    // nothing out.
    whole.modifiers = kControl;
    EXPECT_TRUE(HasMatchingHandler(event, whole));
    // Two of the probes above found a match, yet the handler was not called.
    EXPECT_TRUE(shortcuts.m_calls.empty());
    EXPECT_FALSE(PostToMatchingHandlers(event, Input(0, 84, kControl)));
    EXPECT_EQ(event.GetPendingCount(), 0);
    EXPECT_TRUE(PostToMatchingHandlers(event, Input(0, 83, kControl)));
    EXPECT_EQ(event.GetPendingCount(), 1);
    // PostToMatchingHandlers was given no queue, and its call is delivered by the global one.
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(shortcuts.m_calls, (std::vector<std::string>{"1/10/16"}));
    // A listener that is gone matches nothing.
    event.RemoveHandlersOf(&shortcuts);
    EXPECT_FALSE(HasMatchingHandler(event, Input(0, 83, kControl)));
}
