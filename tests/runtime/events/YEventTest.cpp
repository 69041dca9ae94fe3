/*
 * Drives YEvent with listeners that append each call to one log, so order, repetition and argument
 * values can be compared as a vector of strings. The tests run events directly, post them through
 * a queue, relay them from one event to another, and change the handler list both from inside a
 * running handler and from a second thread. Links between events and listeners are kept on both
 * sides, so inner scopes end one partner early and the counts of the survivor are then checked.
 * What YCatchAll reports about a handler's exception arrives in s_reports through the receiver
 * that the fixture installs for each test.
 */
#include "runtime/events/YEvent.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/core/YGlobalLock.h"
#include "runtime/events/YEventQueue.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

struct YTestArgs : YEventArgs
{
    int32_t value = 0;
};

using YTestEvent = YEvent<YTestArgs>;

// Global because the receiver is a plain function with no context argument. SetUp empties it, so
// one test's reports don't show up in the next.
std::vector<std::u16string> s_reports;

void Receive(const YString& text)
{
    s_reports.push_back(text.ToStdU16());
}

/// Records every call as "<name>:<value>" in a shared log.
class YRecorder : public YEventListener
{
public:
    YRecorder(std::vector<std::string>& log, const char* name) : m_log(log), m_name(name) {}

    // The separator in the log names the method: ":" for this one, "=" for OnConstValue, "#" for
    // OnCopy. With the value 7, "a#7" can only come from OnCopy of the recorder "a".
    void OnValue(YTestArgs& args) { m_log.push_back(m_name + ":" + std::to_string(args.value)); }
    void OnConstValue(const YTestArgs& args) { m_log.push_back(m_name + "=" + std::to_string(args.value)); }
    // Takes a copy and returns an int, which shows that AddListener accepts more signatures than a
    // void method with a reference.
    int OnCopy(YTestArgs args)
    {
        m_log.push_back(m_name + "#" + std::to_string(args.value));
        return 1;
    }
    // Changes the argument before logging it, so the log shows the new value and the next handler
    // of the same run starts from it.
    void OnIncrement(YTestArgs& args)
    {
        ++args.value;
        OnValue(args);
    }
    // Both throwing methods log nothing, so a run made up of them shows only in the return value
    // and in s_reports.
    void OnThrowYException(YTestArgs&) { throw YException(YString::FromLiteral("ctx"), YString::FromLiteral("msg"), 0); }
    void OnThrowOther(YTestArgs&) { throw std::runtime_error("boom"); }

protected:
    // Shared by the recorders of a test, which is why their entries appear in true call order.
    std::vector<std::string>& m_log;
    std::string m_name;
};

class YEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_reports.clear();
        YCatchAll::SetReceiver(&Receive);
    }
    // Detaches Receive after each test, also when an expectation failed, so later reports no
    // longer land in s_reports.
    void TearDown() override { YCatchAll::SetReceiver(nullptr); }

    static YTestArgs Args(int32_t value)
    {
        YTestArgs args;
        args.value = value;
        return args;
    }

    // Being a member of the fixture, it outlives the local recorders that hold a reference to it.
    std::vector<std::string> m_log;
};

} // namespace

TEST_F(YEventTest, ExecuteImmediatelyCallsEveryHandlerInOrderOfAddition)
{
    YTestEvent event;
    YRecorder a(m_log, "a");
    YRecorder b(m_log, "b");
    event.AddListener(&a, &YRecorder::OnValue);
    event.AddListener(&b, &YRecorder::OnConstValue);
    event.AddListener(&a, &YRecorder::OnCopy);
    EXPECT_TRUE(event.ExecuteImmediately(Args(7)));
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:7", "b=7", "a#7"}));
    EXPECT_EQ(event.GetHandlerCount(), 3);
    // The listener counts events, not handlers: three handlers on one event still give 1.
    EXPECT_EQ(a.GetEventCount(), 1);
}

TEST_F(YEventTest, ExecuteImmediatelyWithoutHandlersIsFalse)
{
    YTestEvent event;
    EXPECT_FALSE(event.ExecuteImmediately(Args(1)));
}

TEST_F(YEventTest, SameListenerAndMethodAddedTwiceAreCalledTwice)
{
    YTestEvent event;
    YRecorder a(m_log, "a");
    event.AddListener(&a, &YRecorder::OnValue);
    // The repeat is not merged with the first: it becomes a second handler, while the listener
    // still lists the event once.
    event.AddListener(&a, &YRecorder::OnValue);
    event.ExecuteImmediately(Args(2));
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:2", "a:2"}));
    EXPECT_EQ(a.GetEventCount(), 1);
}

TEST_F(YEventTest, HandlersShareTheArgumentOfOneCall)
{
    YTestEvent event;
    YRecorder a(m_log, "a");
    event.AddListener(&a, &YRecorder::OnIncrement);
    event.AddListener(&a, &YRecorder::OnIncrement);
    YTestArgs args = Args(10);
    // The run works on its own copy of args, shared by its handlers: 10 becomes 11, then 12, and
    // the caller's args keeps 10.
    event.ExecuteImmediately(args);
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:11", "a:12"}));
    EXPECT_EQ(args.value, 10);
}

TEST_F(YEventTest, AFailingHandlerDoesNotStopTheOthers)
{
    YTestEvent event;
    YRecorder a(m_log, "a");
    event.AddListener(&a, &YRecorder::OnThrowYException);
    event.AddListener(&a, &YRecorder::OnThrowOther);
    event.AddListener(&a, &YRecorder::OnValue);
    // Exceptions are caught handler by handler, so OnValue in third place still runs, and one
    // handler that completes is enough for true.
    EXPECT_TRUE(event.ExecuteImmediately(Args(3)));
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:3"}));
    // Only the exception that is not a YException is reported.
    EXPECT_EQ(s_reports, (std::vector<std::u16string>{u"SYSTEM EXCEPTION! YEvent::ExecuteImmediately"}));
}

TEST_F(YEventTest, OnlyFailingHandlersGiveFalse)
{
    YTestEvent event;
    YRecorder a(m_log, "a");
    event.AddListener(&a, &YRecorder::OnThrowYException);
    event.AddListener(&a, &YRecorder::OnThrowOther);
    // No handler completes, so the result is the same false that an event without handlers gives.
    EXPECT_FALSE(event.ExecuteImmediately(Args(3)));
}

TEST_F(YEventTest, DestroyingAListenerRemovesItsHandlersFromEveryEvent)
{
    YTestEvent first;
    YTestEvent second;
    YRecorder stays(m_log, "s");
    {
        // Ends with this block while both events live on, so its destructor has to take one
        // handler out of first and two out of second.
        YRecorder goes(m_log, "g");
        first.AddListener(&goes, &YRecorder::OnValue);
        first.AddListener(&stays, &YRecorder::OnValue);
        second.AddListener(&goes, &YRecorder::OnValue);
        second.AddListener(&goes, &YRecorder::OnConstValue);
        EXPECT_EQ(goes.GetEventCount(), 2);
    }
    EXPECT_EQ(first.GetHandlerCount(), 1);
    EXPECT_EQ(second.GetHandlerCount(), 0);
    first.ExecuteImmediately(Args(1));
    EXPECT_FALSE(second.ExecuteImmediately(Args(2)));
    EXPECT_EQ(m_log, (std::vector<std::string>{"s:1"}));
}

TEST_F(YEventTest, RemoveHandlersOfKeepsTheOrderOfTheOthers)
{
    YTestEvent event;
    YRecorder a(m_log, "a");
    YRecorder b(m_log, "b");
    YRecorder c(m_log, "c");
    event.AddListener(&a, &YRecorder::OnValue);
    event.AddListener(&b, &YRecorder::OnValue);
    event.AddListener(&c, &YRecorder::OnValue);
    event.AddListener(&b, &YRecorder::OnValue);
    // Takes out both handlers of b, the second and the fourth, and leaves a before c.
    event.RemoveHandlersOf(&b);
    EXPECT_EQ(b.GetEventCount(), 0);
    EXPECT_EQ(event.GetHandlerCount(), 2);
    event.ExecuteImmediately(Args(4));
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:4", "c:4"}));
}

TEST_F(YEventTest, DestroyingAnEventTakesItOutOfItsListeners)
{
    // Outlives the event, whose destructor must strike itself off this listener's list, or an
    // entry for a dead event would remain.
    YRecorder a(m_log, "a");
    {
        YTestEvent event;
        event.AddListener(&a, &YRecorder::OnValue);
        EXPECT_EQ(a.GetEventCount(), 1);
    }
    EXPECT_EQ(a.GetEventCount(), 0);
}

TEST_F(YEventTest, AnEventThatListensLosesItsHandlersWhenDestroyed)
{
    // Events are listeners too: a forwarding event holds a handler on its source.
    class YForwarder : public YTestEvent
    {
    public:
        // Starts a run on the forwarder itself, so one call on source turns into a nested run on
        // another event.
        void OnSource(YTestArgs& args) { ExecuteImmediately(args); }
    };
    YTestEvent source;
    YRecorder a(m_log, "a");
    {
        // Linked on two sides: a handler on source points to it, and it holds a handler for a.
        // Both links have to be gone after the block.
        YForwarder forwarder;
        forwarder.AddListener(&a, &YRecorder::OnValue);
        source.AddListener(&forwarder, &YForwarder::OnSource);
        source.ExecuteImmediately(Args(5));
    }
    EXPECT_EQ(source.GetHandlerCount(), 0);
    EXPECT_EQ(a.GetEventCount(), 0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:5"}));
}

namespace
{

/// A listener whose handler removes handlers of the event that runs it.
class YRemover : public YRecorder
{
public:
    YRemover(std::vector<std::string>& log, const char* name, YTestEvent& event) : YRecorder(log, name), m_event(event) {}

    // The listener whose handlers are removed, possibly the remover itself. Tests whose handlers
    // use it set it before they start the run.
    YEventListener* m_victim = nullptr;

    void OnRemoveVictim(YTestArgs& args)
    {
        OnValue(args);
        m_event.RemoveHandlersOf(m_victim);
    }
    // Removes all handlers of this listener, including the one being executed, so the entry is
    // logged first.
    void OnDisconnectSelf(YTestArgs& args)
    {
        OnValue(args);
        DisconnectAllEvents();
    }
    void OnAddSelf(YTestArgs& args)
    {
        OnValue(args);
        // Registers another method than the one running, so the log tells the new handler ("=")
        // from this one (":"), and the new one adds nothing itself.
        m_event.AddListener(this, &YRecorder::OnConstValue);
    }
    // Calls the event again from inside its own run, with a value one lower, until it reaches 0.
    // Starting at 2 there are three runs inside each other, and the removal below happens first in
    // the deepest one, while the two outer runs are still walking the list.
    void OnReenter(YTestArgs& args)
    {
        OnValue(args);
        if (args.value > 0)
        {
            // Counting down in a copy leaves the outer run's argument unchanged for the handlers
            // after this one.
            YTestArgs inner = args;
            --inner.value;
            m_event.ExecuteImmediately(inner);
        }
        m_event.RemoveHandlersOf(m_victim);
    }

private:
    YTestEvent& m_event;
};

} // namespace

TEST_F(YEventTest, AHandlerThatDisconnectsItselfEndsTheRunSafely)
{
    // The handler count is taken once; the list the run walks must not shrink under it.
    YTestEvent event;
    YRemover self(m_log, "self", event);
    YRecorder after(m_log, "after");
    event.AddListener(&self, &YRemover::OnDisconnectSelf);
    event.AddListener(&self, &YRecorder::OnValue);
    event.AddListener(&after, &YRecorder::OnValue);
    EXPECT_TRUE(event.ExecuteImmediately(Args(1)));
    // The second handler of self is skipped although it was in the list when the run began. Were
    // the list closed up at once, the handler of after would move from index 2 to index 0, behind
    // the walk, and be missed.
    EXPECT_EQ(m_log, (std::vector<std::string>{"self:1", "after:1"}));
    EXPECT_EQ(event.GetHandlerCount(), 1);
    EXPECT_EQ(self.GetEventCount(), 0);
    m_log.clear();
    // This run sees the list after the gaps are closed, with a single handler left.
    event.ExecuteImmediately(Args(2));
    EXPECT_EQ(m_log, (std::vector<std::string>{"after:2"}));
}

TEST_F(YEventTest, AHandlerThatRemovesLaterHandlersSkipsThem)
{
    YTestEvent event;
    YRemover remover(m_log, "r", event);
    YRecorder victim(m_log, "v");
    YRecorder last(m_log, "l");
    remover.m_victim = &victim;
    event.AddListener(&remover, &YRemover::OnRemoveVictim);
    event.AddListener(&victim, &YRecorder::OnValue);
    event.AddListener(&victim, &YRecorder::OnValue);
    event.AddListener(&last, &YRecorder::OnValue);
    // The first handler removes both handlers of victim before the walk gets to them, and the run
    // still goes on to the one behind them.
    event.ExecuteImmediately(Args(1));
    EXPECT_EQ(m_log, (std::vector<std::string>{"r:1", "l:1"}));
    EXPECT_EQ(event.GetHandlerCount(), 2);
    EXPECT_EQ(victim.GetEventCount(), 0);
}

TEST_F(YEventTest, AHandlerThatRemovesEveryHandlerEndsTheRun)
{
    YTestEvent event;
    YRemover remover(m_log, "r", event);
    YRecorder other(m_log, "o");
    // The remover is its own victim, so the handler being executed is among those it takes out.
    remover.m_victim = &remover;
    event.AddListener(&other, &YRecorder::OnValue);
    event.AddListener(&remover, &YRemover::OnRemoveVictim);
    event.AddListener(&remover, &YRecorder::OnValue);
    event.AddListener(&other, &YRecorder::OnConstValue);
    event.ExecuteImmediately(Args(1));
    // Done outside a run. The remover's two handlers went during the run, and these two leave the
    // event empty, so the next call gives false.
    event.RemoveHandlersOf(&other);
    EXPECT_EQ(m_log, (std::vector<std::string>{"o:1", "r:1", "o=1"}));
    EXPECT_EQ(event.GetHandlerCount(), 0);
    EXPECT_FALSE(event.ExecuteImmediately(Args(2)));
}

TEST_F(YEventTest, HandlersAddedDuringARunWaitForTheNextCall)
{
    YTestEvent event;
    YRemover adder(m_log, "a", event);
    event.AddListener(&adder, &YRemover::OnAddSelf);
    event.ExecuteImmediately(Args(1));
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:1"}));
    EXPECT_EQ(event.GetHandlerCount(), 2);
    m_log.clear();
    // OnAddSelf runs again here and adds a third handler, which waits in its turn: hence two
    // entries, not three.
    event.ExecuteImmediately(Args(2));
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:2", "a=2"}));
}

TEST_F(YEventTest, NestedRunsCloseTheGapsOnlyAtTheOutermostEnd)
{
    YTestEvent event;
    YRemover reenter(m_log, "r", event);
    YRecorder victim(m_log, "v");
    reenter.m_victim = &victim;
    event.AddListener(&reenter, &YRemover::OnReenter);
    event.AddListener(&victim, &YRecorder::OnValue);
    // The values go 2, 1, 0 before anything is removed. The run with 0 then removes victim, so
    // none of the three runs reaches it and no "v" entry appears.
    event.ExecuteImmediately(Args(2));
    EXPECT_EQ(m_log, (std::vector<std::string>{"r:2", "r:1", "r:0"}));
    EXPECT_EQ(event.GetHandlerCount(), 1);
}

TEST_F(YEventTest, ADestroyedListenerIsNotCalledByTheRunInProgress)
{
    class YDestroyer : public YRecorder
    {
    public:
        using YRecorder::YRecorder;
        std::unique_ptr<YRecorder> m_victim;
        void OnDestroy(YTestArgs& args)
        {
            OnValue(args);
            // Runs the victim's destructor in the middle of the run. It must withdraw the handler
            // there, since the walk comes to that place next and the object no longer exists.
            m_victim.reset();
        }
    };
    YTestEvent event;
    YDestroyer destroyer(m_log, "d");
    destroyer.m_victim = std::make_unique<YRecorder>(m_log, "v");
    event.AddListener(&destroyer, &YDestroyer::OnDestroy);
    event.AddListener(destroyer.m_victim.get(), &YRecorder::OnValue);
    event.ExecuteImmediately(Args(1));
    EXPECT_EQ(m_log, (std::vector<std::string>{"d:1"}));
    EXPECT_EQ(event.GetHandlerCount(), 1);
}

// An editor's controls connect to a parameter's events when it opens and let go when it closes:
// handlers removed from the end of the list and added again take their places back, so the churn
// allocates nothing and the order of addition holds.
TEST_F(YEventTest, HandlersRemovedAndAddedAgainTakeTheirPlacesBack)
{
    YTestEvent event;
    YRecorder kept(m_log, "k");
    YRecorder first(m_log, "a");
    YRecorder second(m_log, "b");
    event.AddListener(&kept, &YRecorder::OnValue);
    event.AddListener(&first, &YRecorder::OnValue);
    event.AddListener(&second, &YRecorder::OnValue);
    int64_t heapCalls = 0;
    for (int32_t round = 0; round < 50; ++round)
    {
        // A fresh counter for each round. The three handlers are added before the first one exists
        // and the logging run comes after the last, so neither enters the sum.
        const YAllocationCounter counter;
        // Removal goes front to back, so first leaves while second still stands behind it. Adding
        // them in the same order must restore k, a, b.
        event.RemoveHandlersOf(&first);
        event.RemoveHandlersOf(&second);
        event.AddListener(&first, &YRecorder::OnValue);
        event.AddListener(&second, &YRecorder::OnValue);
        heapCalls += counter.HeapCalls();
    }
    EXPECT_EQ(heapCalls, 0);
    EXPECT_EQ(event.GetHandlerCount(), 3);
    event.ExecuteImmediately(Args(1));
    EXPECT_EQ(m_log, (std::vector<std::string>{"k:1", "a:1", "b:1"}));
}

TEST_F(YEventTest, CopyingAListenerCopiesNoConnection)
{
    YTestEvent event;
    YRecorder a(m_log, "a");
    event.AddListener(&a, &YRecorder::OnValue);
    // The copy takes over the name and the log reference, but no event holds a handler for it, so
    // its own list must start empty.
    YRecorder copy(a);
    EXPECT_EQ(copy.GetEventCount(), 0);
    EXPECT_EQ(a.GetEventCount(), 1);
}

TEST_F(YEventTest, RelayKeepsThePostingModeOfTheEventItIsBoundTo)
{
    // Immediate: the target's handlers have run when the source's run returns. Posted: the relay
    // posts through the same queue, so the target's handlers wait for the queue's next turn.
    YTestEvent source, target;
    YRecorder a(m_log, "a");
    target.AddListener(&a, &YRecorder::OnValue);
    // The target is an event and a listener at once, so its Relay method can be registered like
    // any other handler.
    source.AddListener(&target, &YTestEvent::Relay);

    EXPECT_TRUE(source.ExecuteImmediately(Args(1)));
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:1"}));

    YEventQueue queue;
    EXPECT_TRUE(source.PostEvent(&queue, Args(2)));
    EXPECT_EQ(m_log.size(), 1u);
    // Runs the call posted on source. Relay answers by posting on target, and what is posted
    // during a Run waits for the next one, so the log doesn't grow and one entry is queued.
    queue.Run();
    EXPECT_EQ(m_log.size(), 1u);
    EXPECT_EQ(target.GetPendingCount(), 1);
    EXPECT_EQ(queue.Count(), 1);
    queue.Run();
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:1", "a:2"}));
    EXPECT_EQ(queue.Count(), 0);
}

TEST_F(YEventTest, ARelayEndsWithEitherOfItsEvents)
{
    YRecorder a(m_log, "a");
    YTestEvent source;
    {
        YTestEvent target;
        target.AddListener(&a, &YRecorder::OnValue);
        source.AddListener(&target, &YTestEvent::Relay);
        EXPECT_EQ(source.GetHandlerCount(), 1);
    }
    EXPECT_EQ(source.GetHandlerCount(), 0);
    EXPECT_FALSE(source.ExecuteImmediately(Args(1)));

    // A target destroyed while a relayed argument waits in the queue is never reached.
    YEventQueue queue;
    auto target = std::make_unique<YTestEvent>();
    target->AddListener(&a, &YRecorder::OnValue);
    source.AddListener(target.get(), &YTestEvent::Relay);
    source.PostEvent(&queue, Args(2));
    // After this turn the argument has left source and waits in the queue as a posted call of
    // target.
    queue.Run();
    // Destroying the event also withdraws its queued call, so the count drops to 0 and the next
    // Run has nothing that refers to it.
    target.reset();
    EXPECT_EQ(queue.Count(), 0);
    queue.Run();

    // The source destroyed first leaves the target listed on no event.
    YTestEvent last;
    last.AddListener(&a, &YRecorder::OnValue);
    {
        YTestEvent first;
        first.AddListener(&last, &YTestEvent::Relay);
        EXPECT_EQ(last.GetEventCount(), 1);
    }
    EXPECT_EQ(last.GetEventCount(), 0);
    last.ExecuteImmediately(Args(3));
    // The values 1 and 2 never reached a; only the direct call on last did.
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:3"}));
    // The recorder was added to three events, two of which are destroyed by now.
    EXPECT_EQ(a.GetEventCount(), 1);
}

namespace
{

/// Counts its calls; any thread may call it.
class YCountingListener : public YEventListener
{
public:
    // Relaxed order is enough because only the number of calls matters and no other data is passed
    // along with it.
    void OnValue(YTestArgs&) { m_calls.fetch_add(1, std::memory_order_relaxed); }
    std::atomic<int32_t> m_calls{0};
};

} // namespace

// A parameter's change is raised on the audio thread while the editor's thread connects and
// disconnects its controls: the run never reads a list being grown or compacted (it reads the
// list published before), so it calls only handlers in force, and none once it is removed.
TEST_F(YEventTest, HandlersChangeWhileAnotherThreadRaises)
{
    YTestEvent event;
    // Stays connected for the whole test, so each run of the raising thread has at least this
    // handler to call.
    YCountingListener first;
    event.AddListener(&first, &YCountingListener::OnValue);
    std::atomic<bool> running{true};
    std::atomic<int64_t> runs{0};
    std::thread raiser([&] {
        while (running.load(std::memory_order_relaxed))
        {
            event.ExecuteImmediately(Args(1));
            runs.fetch_add(1, std::memory_order_relaxed);
        }
    });
    constexpr int32_t kRounds = 40;
    // The listeners outlive the raising thread: a call it began before a removal may still be
    // running on its listener.
    std::vector<std::unique_ptr<YCountingListener>> listeners;
    for (int32_t round = 0; round < kRounds; ++round)
    {
        // The list grows past several capacities, then loses all but the first handler.
        const size_t begin = listeners.size();
        for (int32_t i = 0; i < 24; ++i)
        {
            listeners.push_back(std::make_unique<YCountingListener>());
            event.AddListener(listeners.back().get(), &YCountingListener::OnValue);
        }
        // Waits for two more finished runs, not one. The first may have begun before the last
        // handler was added; the second began after it, so it calls all 24 new handlers.
        const int64_t seen = runs.load();
        while (runs.load() < seen + 2)
            std::this_thread::yield();
        // Takes every other handler first, so gaps lie between handlers still in force: 12 of the
        // 24 go, and the remaining 12 with first make 13.
        for (size_t i = begin; i < listeners.size(); i += 2)
            event.RemoveHandlersOf(listeners[i].get());
        EXPECT_EQ(event.GetHandlerCount(), 13);
        // The other 12 go as well, so the next round again starts with first alone.
        for (size_t i = begin + 1; i < listeners.size(); i += 2)
            event.RemoveHandlersOf(listeners[i].get());
    }
    running = false;
    // From here on no run is in progress, so the counts read below are final.
    raiser.join();
    EXPECT_EQ(event.GetHandlerCount(), 1);
    int32_t removedCalls = 0;
    for (const std::unique_ptr<YCountingListener>& listener : listeners)
        removedCalls += listener->m_calls.load();
    const int32_t before = first.m_calls.load();
    EXPECT_TRUE(event.ExecuteImmediately(Args(2)));
    EXPECT_EQ(first.m_calls.load(), before + 1);
    // Each of the 40 rounds waited for two finished runs and first was in force in all of them,
    // which gives at least 80 calls.
    EXPECT_GE(before, kRounds * 2);
    // At least one full run per round reached each of its 24 handlers, so 40 rounds give 960 calls
    // or more.
    EXPECT_GE(removedCalls, kRounds * 24) << "every added handler was called while in force";
}
