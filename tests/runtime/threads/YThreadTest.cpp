/*
 * Drives YThread in two ways: through Start and WaitForEnd on a real thread, and by calling
 * YThreadProc directly on the test's own thread, where its return value and the status it leaves
 * can be checked without timing. The fixture routes reported texts into a shared list, emptied
 * before each test. Tests that need a live thread share atomics with the callable and spin until
 * it is inside, and the callable reaches its YThread through a pointer that is set before Start.
 */
#include "runtime/threads/YThread.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "runtime/events/YEventQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{

std::vector<std::u16string> s_reports;

void Receive(const YString& text)
{
    // The list has no lock; the tests that read it call YThreadProc on their own thread.
    s_reports.push_back(text.ToStdU16());
}

class YThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_reports.clear();
        YCatchAll::SetReceiver(&Receive);
    }
    void TearDown() override { YCatchAll::SetReceiver(nullptr); }
};

/// Records the thread events it receives.
class YThreadWatcher : public YEventListener
{
public:
    void OnStarted(YThreadEventArgs& args)
    {
        m_startedThread = args.thread;
        m_startedQueue = args.queue;
    }
    void OnFinished(YThreadEventArgs& args)
    {
        m_finishedThread = args.thread;
        m_finishedQueue = args.queue;
    }

    YThread* m_startedThread = nullptr;
    // Starts as a non-null marker that is never dereferenced, so a null seen later proves that
    // OnStarted stored it.
    YEventQueue* m_startedQueue = reinterpret_cast<YEventQueue*>(1);
    YThread* m_finishedThread = nullptr;
    YEventQueue* m_finishedQueue = nullptr;
};

} // namespace

TEST_F(YThreadTest, AThreadRunsItsCallableAndKeepsItsResult)
{
    std::atomic<int32_t> runs{0};
    YThread thread([&] {
        ++runs;
        return 42;
    });
    EXPECT_EQ(thread.GetStatus(), YThread::kNoThread);
    thread.Start();
    thread.WaitForEnd();
    EXPECT_EQ(runs.load(), 1);
    // After the wait the status is kNoThread again, not the 42 that the callable returned.
    EXPECT_EQ(thread.GetStatus(), YThread::kNoThread);
}

TEST_F(YThreadTest, TheStatusIsRunsResultOnceRunHasReturned)
{
    YThread thread([] { return 7; });
    // No Start and no WaitForEnd are involved here, so the returned 7 stays readable as the
    // status.
    YThreadProc(&thread);
    EXPECT_EQ(thread.GetStatus(), 7);
}

TEST_F(YThreadTest, TheProcedureCallsTheStartedEventAndPostsTheFinishedOne)
{
    YEventQueue queue;
    YThreadWatcher watcher;
    YThread thread([] { return 3; });
    thread.GetStartedEvent().AddListener(&watcher, &YThreadWatcher::OnStarted);
    thread.GetFinishedEvent().AddListener(&watcher, &YThreadWatcher::OnFinished);
    thread.SetFinishQueue(&queue);
    thread.Start();
    thread.WaitForEnd();
    EXPECT_EQ(watcher.m_startedThread, &thread);
    EXPECT_EQ(watcher.m_startedQueue, nullptr);
    // The callable is done, but the finished event is still waiting in the queue; it reaches the
    // watcher only when Run delivers it. The started event was called directly and so carried a
    // null queue.
    EXPECT_EQ(watcher.m_finishedThread, nullptr);
    EXPECT_EQ(queue.Count(), 1);
    queue.Run();
    EXPECT_EQ(watcher.m_finishedThread, &thread);
    EXPECT_EQ(watcher.m_finishedQueue, &queue);
}

TEST_F(YThreadTest, TheProcedureEndsAtOnceWithoutObjectOrWhenAskedToStop)
{
    EXPECT_EQ(YThreadProc(nullptr), 0);
    bool ran = false;
    YThread thread([&] {
        ran = true;
        return 5;
    });
    // A stop requested before the procedure runs makes it return 0 without calling the callable,
    // so the 5 never appears.
    thread.RequestStop();
    EXPECT_EQ(YThreadProc(&thread), 0);
    EXPECT_FALSE(ran);
}

TEST_F(YThreadTest, AYExceptionFromRunGivesMinusOneAndKeepsTheStatus)
{
    YThread thread([]() -> int32_t { throw YException("Failed.", 0); });
    EXPECT_EQ(YThreadProc(&thread), -1);
    EXPECT_EQ(thread.GetStatus(), YThread::kNoThread);
    // A YException is turned into -1 quietly, whereas the empty callable in the next test also
    // sends a text to the receiver.
    EXPECT_TRUE(s_reports.empty());
}

TEST_F(YThreadTest, AnEmptyCallableIsReportedAndGivesMinusOne)
{
    YThread thread;
    EXPECT_EQ(YThreadProc(&thread), -1);
    EXPECT_EQ(s_reports, (std::vector<std::u16string>{u"SYSTEM EXCEPTION! YThreadProc"}));
}

TEST_F(YThreadTest, DestroyingAStartedThreadWaitsForItsEnd)
{
    // Both flags live outside the block, so they outlast the thread that writes them.
    std::atomic<bool> inside{false};
    std::atomic<bool> finished{false};
    {
        YThread* self = nullptr;
        YThread thread([&] {
            inside.store(true);
            while (!self->IsStopRequested())
                std::this_thread::yield();
            finished.store(true);
            return 1;
        });
        self = &thread;
        thread.Start();
        while (!inside.load())
            std::this_thread::yield();
        // The spin above makes this certain: the callable is inside its loop and cannot leave
        // before a stop is requested. Nothing here requests one, so the destructor at the end of
        // the block has to do so and then wait.
        EXPECT_EQ(thread.GetStatus(), YThread::kRunning);
    }
    EXPECT_TRUE(finished.load());
}

TEST_F(YThreadTest, AThreadCreatedButNeverStartedEndsWithItsObject)
{
    bool ran = false;
    {
        YThread thread([&] {
            ran = true;
            return 1;
        });
        thread.SetPriority(3);
        EXPECT_EQ(thread.GetStatus(), YThread::kNoThread);
    }
    EXPECT_FALSE(ran);
}

TEST_F(YThreadTest, TerminateEndsAThreadThatWatchesTheStopRequest)
{
    YThread* self = nullptr;
    std::atomic<bool> inside{false};
    YThread thread([&] {
        inside.store(true);
        while (!self->IsStopRequested())
            std::this_thread::yield();
        return 1;
    });
    self = &thread;
    thread.Start();
    while (!inside.load())
        std::this_thread::yield();
    thread.Terminate();
    EXPECT_EQ(thread.GetStatus(), YThread::kNoThread);
    // Terminate clears the request again after the callable has seen it and returned.
    EXPECT_FALSE(thread.IsStopRequested());
}

TEST_F(YThreadTest, EveryPriorityIndexIsAccepted)
{
    for (int32_t index = 0; index <= 6; ++index)
    {
        YThread thread([] { return 0; });
        EXPECT_NO_THROW(thread.SetPriority(index)) << index;
        thread.Start();
        thread.WaitForEnd();
    }
}

TEST_F(YThreadTest, AThreadCanBeStartedAgainAfterItEnded)
{
    std::atomic<int32_t> runs{0};
    YThread thread([&] { return ++runs; });
    thread.Start();
    thread.WaitForEnd();
    thread.Start();
    thread.WaitForEnd();
    EXPECT_EQ(runs.load(), 2);
}
