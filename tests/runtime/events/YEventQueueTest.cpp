/*
 * Tests how events and a YEventQueue deliver arguments later. PostEvent adds one entry per
 * argument, PostLatest keeps at most one waiting per event, and the handlers are called when Run
 * is called, on the thread that calls it. The recorders write to a shared log, so the order across
 * handlers and events can be compared as one list. The threaded tests switch the global lock on
 * before a second thread posts and off after it has been joined. Queues are declared before their
 * events, since an event takes its pending entries out of the queue when it is destroyed.
 */
#include "runtime/events/YEventQueue.h"

#include "foundation/core/YGlobalLock.h"
#include "platform/threads/YThisThread.h"
#include "runtime/events/YEvent.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

/// Runs the queue on this thread while post runs on a thread of its own, and once more after it.
template <typename Post> void RunQueueDuring(YEventQueue& queue, Post post)
{
    std::atomic<bool> done{false};
    std::thread poster([&] {
        post();
        // The release store pairs with the acquire load in the loop below, so once done is seen,
        // everything post did is visible to this thread.
        done.store(true, std::memory_order_release);
    });
    while (!done.load(std::memory_order_acquire))
    {
        queue.Run();
        YThisThread::SwitchToThread();
    }
    poster.join();
    // Arguments posted after the last Run of the loop, but before done was seen, are delivered
    // here.
    queue.Run();
}

// Adds a number to the base arguments to tell the posts apart. The queue member comes from the
// base and is expected to name the queue that delivers.
struct YQueueArgs : YEventArgs
{
    int32_t value = 0;
};

using YQueueEvent = YEvent<YQueueArgs>;

YQueueArgs Args(int32_t value)
{
    YQueueArgs args;
    args.value = value;
    return args;
}

class YQueueRecorder : public YEventListener
{
public:
    YQueueRecorder(std::vector<std::string>& log, const char* name) : m_log(log), m_name(name) {}

    void OnValue(YQueueArgs& args)
    {
        m_log.push_back(m_name + ":" + std::to_string(args.value));
        m_queues.push_back(args.queue);
    }

    std::vector<YEventQueue*> m_queues;

private:
    // A reference, so several recorders can share one log; the log has to outlive them.
    std::vector<std::string>& m_log;
    std::string m_name;
};

} // namespace

TEST(YEventQueueTest, PostingWithoutHandlersQueuesNothing)
{
    YEventQueue queue;
    YQueueEvent event;
    // With no handler the post is refused and stores nothing, so nothing would arrive even if a
    // handler were added afterwards.
    EXPECT_FALSE(event.PostEvent(&queue, Args(1)));
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(event.GetPendingCount(), 0);
}

TEST(YEventQueueTest, PostedArgumentsAreDeliveredInOrderToEveryHandler)
{
    std::vector<std::string> log;
    YEventQueue queue;
    YQueueEvent event;
    YQueueRecorder a(log, "a");
    YQueueRecorder b(log, "b");
    event.AddListener(&a, &YQueueRecorder::OnValue);
    event.AddListener(&b, &YQueueRecorder::OnValue);
    EXPECT_TRUE(event.PostEvent(&queue, Args(1)));
    EXPECT_TRUE(event.PostEvent(&queue, Args(2)));
    EXPECT_TRUE(event.PostEvent(&queue, Args(3)));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(queue.Count(), 3);
    EXPECT_EQ(event.GetPendingCount(), 3);
    queue.Run();
    // One argument goes to every handler, in the order they were added, before the next argument
    // is taken up.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:2", "b:2", "a:3", "b:3"}));
    EXPECT_EQ(a.m_queues, (std::vector<YEventQueue*>{&queue, &queue, &queue}));
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(event.GetPendingCount(), 0);
}

TEST(YEventQueueTest, ArgumentsOfDifferentEventsKeepThePostingOrder)
{
    std::vector<std::string> log;
    YEventQueue queue;
    YQueueEvent first;
    YQueueEvent second;
    YQueueRecorder a(log, "a");
    YQueueRecorder b(log, "b");
    first.AddListener(&a, &YQueueRecorder::OnValue);
    second.AddListener(&b, &YQueueRecorder::OnValue);
    first.PostEvent(&queue, Args(1));
    second.PostEvent(&queue, Args(2));
    first.PostEvent(&queue, Args(3));
    second.PostEvent(&queue, Args(4));
    queue.Run();
    // The order is that of the posts across both events; arguments are not grouped by event.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:2", "a:3", "b:4"}));
}

TEST(YEventQueueTest, CancelPendingLeavesNothingToDeliver)
{
    std::vector<std::string> log;
    YEventQueue queue;
    YQueueEvent cancelled;
    YQueueEvent kept;
    YQueueRecorder a(log, "a");
    cancelled.AddListener(&a, &YQueueRecorder::OnValue);
    kept.AddListener(&a, &YQueueRecorder::OnValue);
    cancelled.PostEvent(&queue, Args(1));
    kept.PostEvent(&queue, Args(2));
    cancelled.PostEvent(&queue, Args(3));
    // Takes out the entries on both sides of the one that belongs to the other event, which has to
    // keep its place.
    cancelled.CancelPending();
    EXPECT_EQ(cancelled.GetPendingCount(), 0);
    EXPECT_EQ(queue.Count(), 1);
    queue.Run();
    EXPECT_EQ(log, (std::vector<std::string>{"a:2"}));
}

TEST(YEventQueueTest, DestroyingAnEventWithPendingArgumentsRemovesItsEntries)
{
    std::vector<std::string> log;
    YEventQueue queue;
    YQueueRecorder a(log, "a");
    YQueueEvent kept;
    kept.AddListener(&a, &YQueueRecorder::OnValue);
    {
        YQueueEvent goes;
        goes.AddListener(&a, &YQueueRecorder::OnValue);
        goes.PostEvent(&queue, Args(1));
        kept.PostEvent(&queue, Args(2));
        goes.PostEvent(&queue, Args(3));
    }
    // The event's two entries left with it. If they had stayed, Run would reach for a destroyed
    // event.
    EXPECT_EQ(queue.Count(), 1);
    queue.Run();
    EXPECT_EQ(log, (std::vector<std::string>{"a:2"}));
}

TEST(YEventQueueTest, ArgumentsForADeadListenerGoToTheRemainingHandlers)
{
    std::vector<std::string> log;
    YEventQueue queue;
    YQueueEvent event;
    YQueueRecorder stays(log, "s");
    {
        // This listener is gone before the queue runs. The argument still counts as posted and
        // goes to the handlers that remain at delivery.
        YQueueRecorder goes(log, "g");
        event.AddListener(&goes, &YQueueRecorder::OnValue);
        event.AddListener(&stays, &YQueueRecorder::OnValue);
        event.PostEvent(&queue, Args(1));
    }
    queue.Run();
    EXPECT_EQ(log, (std::vector<std::string>{"s:1"}));
}

namespace
{

/// Posts again from inside its handler, a given number of times: a posted or a latest argument.
class YReposter : public YEventListener
{
public:
    YReposter(YQueueEvent& event, YEventQueue& queue, bool latest) : m_event(event), m_queue(queue), m_latest(latest) {}
    void OnValue(YQueueArgs& args)
    {
        m_seen.push_back(args.value);
        // The value counts down, so a first post of 2 is seen as 2, 1 and 0 and then the chain
        // stops.
        if (args.value > 0)
            Post(args.value - 1);
    }
    void Post(int32_t value)
    {
        if (m_latest)
            m_event.PostLatest(&m_queue, Args(value));
        else
            m_event.PostEvent(&m_queue, Args(value));
    }
    std::vector<int32_t> m_seen;

private:
    YQueueEvent& m_event;
    YEventQueue& m_queue;
    bool m_latest;
};

} // namespace

TEST(YEventQueueTest, ArgumentsPostedDuringARunWaitForTheNextRun)
{
    for (const bool latest : {false, true})
    {
        YEventQueue queue;
        YQueueEvent event;
        YReposter reposter(event, queue, latest);
        event.AddListener(&reposter, &YReposter::OnValue);
        reposter.Post(2);
        queue.Run();
        EXPECT_EQ(reposter.m_seen, (std::vector<int32_t>{2})) << latest;
        // The post made inside the handler is still waiting. If a run also took up new entries, a
        // handler that always posts again would keep it from returning.
        EXPECT_EQ(queue.Count(), 1) << latest;
        queue.Run();
        queue.Run();
        EXPECT_EQ(reposter.m_seen, (std::vector<int32_t>{2, 1, 0})) << latest;
        EXPECT_EQ(queue.Count(), 0) << latest;
        queue.Run();
        EXPECT_EQ(reposter.m_seen.size(), 3u) << latest;
    }
}

namespace
{

/// Records each value and posts it, shifted, to a second event.
class YRelay : public YQueueRecorder
{
public:
    // The log is shared with the base recorder, and the target event is posted to the same queue
    // that is delivering.
    YRelay(std::vector<std::string>& log, YQueueEvent& target, YEventQueue& queue)
        : YQueueRecorder(log, "r"), m_target(target), m_queue(queue)
    {
    }
    void OnRelay(YQueueArgs& args)
    {
        OnValue(args);
        // The shift by 100 keeps relayed values apart from the source's 0 to 31.
        m_target.PostEvent(&m_queue, Args(args.value + 100));
    }

private:
    YQueueEvent& m_target;
    YEventQueue& m_queue;
};

} // namespace

TEST(YEventQueueTest, PostsWhileTheQueueIsFullAndPartlyDeliveredKeepTheOrder)
{
    // 32 entries fill the queue's own room; the relay posts while delivered places lie at the front.
    std::vector<std::string> log;
    YEventQueue queue;
    YQueueEvent source;
    YQueueEvent target;
    YRelay relay(log, target, queue);
    YQueueRecorder sink(log, "s");
    source.AddListener(&relay, &YRelay::OnRelay);
    target.AddListener(&sink, &YQueueRecorder::OnValue);
    std::vector<std::string> expected;
    for (int32_t i = 0; i < 32; ++i)
    {
        source.PostEvent(&queue, Args(i));
        expected.push_back("r:" + std::to_string(i));
    }
    // Delivers the 32 source arguments while the relay adds 32 for the target, so the count after
    // the run is 32 again, all of them new entries.
    queue.Run();
    EXPECT_EQ(queue.Count(), 32);
    for (int32_t i = 0; i < 32; ++i)
        expected.push_back("s:" + std::to_string(i + 100));
    queue.Run();
    EXPECT_EQ(log, expected);
    EXPECT_EQ(queue.Count(), 0);
}

TEST(YEventQueueTest, TheProcessWideQueueIsOne)
{
    EXPECT_EQ(&YEventQueue::GetGlobal(), &YEventQueue::GetGlobal());
    std::vector<std::string> log;
    YQueueEvent event;
    YQueueRecorder a(log, "a");
    event.AddListener(&a, &YQueueRecorder::OnValue);
    // Without a queue argument the post goes to the process-wide queue, as the recorded queue
    // confirms.
    event.PostEvent(Args(9));
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(log, (std::vector<std::string>{"a:9"}));
    EXPECT_EQ(a.m_queues, (std::vector<YEventQueue*>{&YEventQueue::GetGlobal()}));
}

TEST(YEventQueueTest, ArgumentsPostedFromAnotherThreadAreDeliveredOnTheRunningThread)
{
    // The library-wide lock guards the lists while a module exists; switch it on as a module would.
    SetGlobalLockActive(true);
    constexpr int32_t kPosts = 5000;
    YEventQueue queue;
    YQueueEvent event;
    // Its members need no lock of their own, because the handler runs only on the thread that runs
    // the queue. Once sameThread is false it stays false.
    struct YCounter : YEventListener
    {
        std::vector<int32_t> values;
        std::thread::id thread;
        bool sameThread = true;
        void OnValue(YQueueArgs& args)
        {
            values.push_back(args.value);
            sameThread = sameThread && std::this_thread::get_id() == thread;
        }
    } counter;
    // Has to be set before the first delivery, which compares against it.
    counter.thread = std::this_thread::get_id();
    event.AddListener(&counter, &YCounter::OnValue);
    RunQueueDuring(queue, [&] {
        for (int32_t i = 0; i < kPosts; ++i)
            event.PostEvent(&queue, Args(i));
    });
    // Comes after the poster has been joined, so the lock is not switched off while another thread
    // still posts.
    SetGlobalLockActive(false);
    // Stops the test on a wrong count, since the loop below indexes by the expected one.
    ASSERT_EQ(counter.values.size(), static_cast<size_t>(kPosts));
    for (int32_t i = 0; i < kPosts; ++i)
        ASSERT_EQ(counter.values[static_cast<size_t>(i)], i);
    EXPECT_TRUE(counter.sameThread);
}

// After a run the queue has room for twice the most entries it ever held, so posts between runs
// find their places without the heap, even when more events post at once than ever before.
TEST(YEventQueueTest, ARunMakesRoomForTwiceTheMostEntriesSoPostsBetweenRunsNeedNoHeap)
{
    std::vector<std::string> log;
    YEventQueue queue;
    YQueueRecorder recorder(log, "e");
    std::vector<std::unique_ptr<YQueueEvent>> events;
    for (int32_t i = 0; i < 80; ++i)
    {
        events.push_back(std::make_unique<YQueueEvent>());
        events.back()->AddListener(&recorder, &YQueueRecorder::OnValue);
    }
    // Only half of the events post before the first run. The most entries held is then 40, and the
    // run makes room for 80.
    for (int32_t i = 0; i < 40; ++i)
        events[static_cast<std::size_t>(i)]->PostEvent(&queue, Args(i));
    queue.Run();
    ASSERT_EQ(log.size(), 40u);
    {
        // Covers only the 80 posts. Half of these events have never posted before, so a first post
        // must not need the heap either. The log grows outside this block.
        const YAllocationCounter heap;
        for (int32_t i = 0; i < 80; ++i)
            events[static_cast<std::size_t>(i)]->PostEvent(&queue, Args(i));
        EXPECT_EQ(heap.HeapCalls(), 0);
    }
    EXPECT_EQ(queue.Count(), 80);
    queue.Run();
    EXPECT_EQ(log.size(), 120u);
}

TEST(YEventQueueTest, LatestPostsFoldIntoTheOneWaitingAndFollowThePostedArguments)
{
    std::vector<std::string> log;
    YEventQueue queue;
    YQueueEvent latest;
    YQueueEvent posted;
    EXPECT_FALSE(latest.PostLatest(&queue, Args(0))) << "no handler: nothing stored";
    EXPECT_EQ(queue.Count(), 0);
    YQueueRecorder a(log, "a");
    YQueueRecorder b(log, "b");
    latest.AddListener(&a, &YQueueRecorder::OnValue);
    posted.AddListener(&b, &YQueueRecorder::OnValue);
    EXPECT_TRUE(latest.PostLatest(&queue, Args(1)));
    posted.PostEvent(&queue, Args(2));
    // Accepted, but folded into the argument already waiting: the count stays at 1 and the value 3
    // is never delivered.
    EXPECT_TRUE(latest.PostLatest(&queue, Args(3)));
    EXPECT_EQ(latest.GetPendingCount(), 1);
    EXPECT_EQ(queue.Count(), 2);
    queue.Run();
    // The latest argument comes after the posted one although it was posted first, and it carries
    // the value of its first post. A handler should therefore read the current state from its
    // source and not from the argument.
    EXPECT_EQ(log, (std::vector<std::string>{"b:2", "a:1"})) << "the waiting argument stands for the later post";
    EXPECT_EQ(a.m_queues, (std::vector<YEventQueue*>{&queue}));
    EXPECT_EQ(latest.GetPendingCount(), 0);
    EXPECT_EQ(queue.Count(), 0);
    // Delivered: the next post waits again, once.
    latest.PostLatest(&queue, Args(4));
    latest.PostLatest(&queue, Args(5));
    queue.Run();
    // The second run adds nothing: 5 was folded into the waiting 4, not kept for later.
    queue.Run();
    EXPECT_EQ(log, (std::vector<std::string>{"b:2", "a:1", "a:4"}));
}

TEST(YEventQueueTest, CancellingOrDestroyingAnEventDropsItsLatestArgument)
{
    std::vector<std::string> log;
    YEventQueue queue;
    YQueueRecorder a(log, "a");
    YQueueEvent cancelled;
    YQueueEvent kept;
    cancelled.AddListener(&a, &YQueueRecorder::OnValue);
    kept.AddListener(&a, &YQueueRecorder::OnValue);
    {
        YQueueEvent goes;
        goes.AddListener(&a, &YQueueRecorder::OnValue);
        goes.PostLatest(&queue, Args(1));
        cancelled.PostLatest(&queue, Args(2));
        kept.PostLatest(&queue, Args(3));
        cancelled.CancelPending();
        EXPECT_EQ(cancelled.GetPendingCount(), 0);
        // The entries of goes and kept remain here, and the end of the block takes out the first
        // of them.
        EXPECT_EQ(queue.Count(), 2);
    }
    EXPECT_EQ(queue.Count(), 1);
    queue.Run();
    EXPECT_EQ(log, (std::vector<std::string>{"a:3"}));
    // A cancelled event posts again as before.
    cancelled.PostLatest(&queue, Args(4));
    // Cancelling also has to forget that an argument was waiting; otherwise this post would be
    // folded into one that no longer exists and be lost.
    queue.Run();
    EXPECT_EQ(log, (std::vector<std::string>{"a:3", "a:4"}));
}

// The audio thread's form: another thread changes a value and posts a latest argument, many times
// and without the heap, while this thread runs the queue; no change goes unseen, so the last
// delivery shows the last value.
TEST(YEventQueueTest, LatestPostsFromAnotherThreadNeverMissTheLastChange)
{
    SetGlobalLockActive(true);
    constexpr int32_t kChanges = 20000;
    YEventQueue queue;
    YQueueEvent event;
    std::atomic<int32_t> value{0};
    struct YShown : YEventListener
    {
        std::atomic<int32_t>* value = nullptr;
        int32_t shown = -1;
        int32_t deliveries = 0;
        void OnValue(YQueueArgs&)
        {
            // Takes the value from its source, since the argument of a folded post is not
            // delivered.
            shown = value->load(std::memory_order_relaxed);
            ++deliveries;
        }
    } shown;
    shown.value = &value;
    event.AddListener(&shown, &YShown::OnValue);
    // Starts at -1 so that the check for 0 cannot pass unless the posting thread has filled it in.
    int64_t heapCalls = -1;
    RunQueueDuring(queue, [&] {
        const YAllocationCounter heap;
        for (int32_t i = 1; i <= kChanges; ++i)
        {
            // The change has to come before the post. The other way round, a delivery could slip
            // in between, show the old value and leave the last change without a post.
            value.store(i, std::memory_order_relaxed);
            event.PostLatest(&queue, Args(i));
        }
        heapCalls = heap.HeapCalls();
    });
    SetGlobalLockActive(false);
    EXPECT_EQ(heapCalls, 0);
    EXPECT_EQ(shown.shown, kChanges);
    // How many posts fold depends on how the threads interleave, so only the bounds are certain:
    // at least one delivery and at most one per post.
    EXPECT_GE(shown.deliveries, 1);
    EXPECT_LE(shown.deliveries, kChanges);
    EXPECT_EQ(queue.Count(), 0);
}
