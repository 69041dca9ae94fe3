/*
 * Tests a pool that runs tasks on worker threads, picking them by level and, within a level, in
 * the order they were added. The tasks used here write their names to a log shared through the
 * fixture, and the tests wait for tasks before they compare that log. Where the order matters, a
 * single worker is held inside a blocking task while others are queued, so that timing cannot
 * change the result. A pool can also be filled before it has workers, which lets a test examine
 * queued tasks at rest. Exceptions that reach the global receiver are collected in a separate
 * list.
 */
#include "runtime/threads/YThreadPool.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "runtime/threads/YThreadPoolWorker.h"
#include "runtime/threads/YThreadTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

std::vector<std::u16string> s_reports;
// Needed because the receiver can be called from a worker thread while the test thread uses the
// list.
std::mutex s_reportsLock;

void Receive(const YString& text)
{
    std::lock_guard<std::mutex> lock(s_reportsLock);
    s_reports.push_back(text.ToStdU16());
}

/// Appends its name to a shared, locked log when it runs, then does its work.
class YLogTask : public YThreadTask
{
public:
    // The log and its mutex are kept by reference and must outlive the task; the fixture's members
    // do. The work may be left empty.
    YLogTask(std::vector<std::string>& log, std::mutex& lock, std::string name, std::function<void()> work = {})
        : m_log(log), m_lock(lock), m_name(std::move(name)), m_work(std::move(work))
    {
    }

    // The name is logged before the work starts, so the log shows the order in which tasks began.
    // The lock is released first; otherwise a task held by a gate would block everyone else who
    // needs the log.
    void Execute(YThreadPool*, YThreadPoolWorker* worker) override
    {
        EXPECT_EQ(worker->GetCurrentTask(), this);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_log.push_back(m_name);
        }
        if (m_work)
            m_work();
    }

    bool IsReady() override { return m_ready.load(); }

    // Atomic because the test thread changes it while the pool may be asking IsReady.
    std::atomic<bool> m_ready{true};

private:
    std::vector<std::string>& m_log;
    std::mutex& m_lock;
    std::string m_name;
    std::function<void()> m_work;
};

/// Holds the pool's only worker until released.
class YGate
{
public:
    // The returned function captures this, so the gate must live until the task using it has
    // finished.
    std::function<void()> Work()
    {
        return [this] {
            m_inside.store(true);
            while (!m_open.load())
                std::this_thread::yield();
        };
    }
    // Once this returns, the worker is known to be occupied, and tasks added from then on stay
    // queued until Open is called.
    void WaitInside() const
    {
        while (!m_inside.load())
            std::this_thread::yield();
    }
    void Open() { m_open.store(true); }

private:
    std::atomic<bool> m_inside{false};
    std::atomic<bool> m_open{false};
};

class YThreadPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list is global and would otherwise carry reports over from an earlier test.
        s_reports.clear();
        YCatchAll::SetReceiver(&Receive);
    }
    void TearDown() override { YCatchAll::SetReceiver(nullptr); }

    // Copies under the lock, so the result stays stable while workers may still be appending.
    std::vector<std::string> Log()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_log;
    }

    std::vector<std::string> m_log;
    std::mutex m_lock;
};

} // namespace

TEST_F(YThreadPoolTest, TheDefaultCountIsTheHardwareCountButAtLeastEight)
{
    YThreadPool pool;
    EXPECT_EQ(pool.GetThreadCount(), 0);
    EXPECT_EQ(pool.GetPriority(), 3);
    // A count of -1 asks for the default number of workers.
    pool.SetThreadCount(-1);
    const auto hardware = static_cast<int32_t>(std::thread::hardware_concurrency());
    // With 4 hardware threads the pool gets 8 workers, with 16 it gets 16. An unknown count,
    // reported as 0, also gives 8.
    EXPECT_EQ(pool.GetThreadCount(), hardware < 9 ? 8 : hardware);
    YThreadPoolWorker* const first = pool.GetWorker(0);
    pool.SetThreadCount(pool.GetThreadCount());
    // Asking for the count already in place must keep the existing workers, which the unchanged
    // pointer shows.
    EXPECT_EQ(pool.GetWorker(0), first);
    pool.SetThreadCount(2);
    EXPECT_EQ(pool.GetThreadCount(), 2);
    pool.Stop();
    EXPECT_EQ(pool.GetThreadCount(), 0);
}

TEST_F(YThreadPoolTest, TasksRunAndBecomeIdle)
{
    YThreadPool pool;
    pool.SetThreadCount(4);
    std::vector<std::unique_ptr<YLogTask>> tasks;
    for (int32_t i = 0; i < 50; ++i)
        tasks.push_back(std::make_unique<YLogTask>(m_log, m_lock, std::to_string(i)));
    for (auto& task : tasks)
        EXPECT_TRUE(pool.AddTask(task.get(), 1, false));
    for (auto& task : tasks)
        task->Wait(false);
    for (auto& task : tasks)
        EXPECT_EQ(task->GetState(), YThreadTask::kIdle);
    // Four workers run side by side, so the number of entries is checked and not their order.
    EXPECT_EQ(Log().size(), 50u);
}

TEST_F(YThreadPoolTest, HigherLevelsRunFirstAndEachLevelInOrder)
{
    YThreadPool pool;
    pool.SetThreadCount(1);
    YGate gate;
    YLogTask blocker(m_log, m_lock, "gate", gate.Work());
    pool.AddTask(&blocker, 0, false);
    // Without this wait the worker might not have taken the blocker yet, and the higher levels
    // would run before it.
    gate.WaitInside();
    YLogTask low1(m_log, m_lock, "low1");
    YLogTask low2(m_log, m_lock, "low2");
    YLogTask mid(m_log, m_lock, "mid");
    YLogTask high(m_log, m_lock, "high");
    pool.AddTask(&low1, 0, false);
    pool.AddTask(&low2, 0, false);
    pool.AddTask(&mid, 2, false);
    pool.AddTask(&high, 4, false);
    // The blocker was also added at level 0 but no longer counts, since it is running.
    EXPECT_EQ(pool.GetQueuedCount(0), 2);
    EXPECT_EQ(pool.GetQueuedCount(4), 1);
    gate.Open();
    // low2 is the last to run, so waiting for it covers the others as well.
    low2.Wait(false);
    low1.Wait(false);
    EXPECT_EQ(Log(), (std::vector<std::string>{"gate", "high", "mid", "low1", "low2"}));
}

TEST_F(YThreadPoolTest, AQueuedTaskIsQueuedOnce)
{
    YThreadPool pool;
    // The pool has no workers yet, so the task reliably stays queued during the checks.
    YLogTask task(m_log, m_lock, "t");
    EXPECT_TRUE(pool.AddTask(&task, 3, false));
    // Asking for another run makes no difference while the task is still waiting, and the task
    // keeps its level 3 when it is offered again at level 1.
    EXPECT_FALSE(pool.AddTask(&task, 3, true));
    EXPECT_FALSE(pool.AddTask(&task, 1, false));
    EXPECT_EQ(pool.GetQueuedCount(3), 1);
    EXPECT_EQ(pool.GetQueuedCount(1), 0);
    EXPECT_EQ(task.GetState(), YThreadTask::kQueued);
    pool.SetThreadCount(1);
    task.Wait(false);
    EXPECT_EQ(Log(), (std::vector<std::string>{"t"}));
}

TEST_F(YThreadPoolTest, ARunningTaskAddedWithRunAgainRunsExactlyOnceMore)
{
    YThreadPool pool;
    pool.SetThreadCount(2);
    YGate gate;
    YLogTask task(m_log, m_lock, "t", gate.Work());
    pool.AddTask(&task, 0, false);
    gate.WaitInside();
    EXPECT_EQ(task.GetState(), YThreadTask::kRunning);
    EXPECT_FALSE(pool.AddTask(&task, 0, false));
    // Both requests are accepted but merge into one further run, so the log ends with two entries
    // and not three.
    EXPECT_TRUE(pool.AddTask(&task, 0, true));
    EXPECT_TRUE(pool.AddTask(&task, 0, true));
    gate.Open();
    task.Wait(false);
    EXPECT_EQ(Log(), (std::vector<std::string>{"t", "t"}));
}

TEST_F(YThreadPoolTest, AFollowUpRunsAfterItsTask)
{
    YThreadPool pool;
    pool.SetThreadCount(3);
    YLogTask second(m_log, m_lock, "second");
    YLogTask first(m_log, m_lock, "first");
    first.SetNextTask(&second);
    // Naming the same follow-up again is allowed; a different one is refused, as the next test
    // shows.
    EXPECT_NO_THROW(first.SetNextTask(&second));
    // The test does not queue second itself; it runs because first finishes with it as its
    // follow-up.
    pool.AddTask(&first, 4, false);
    first.Wait(false);
    second.Wait(false);
    EXPECT_EQ(Log(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(YThreadPoolTest, ASecondFollowUpIsRefused)
{
    YThreadPool pool;
    YLogTask task(m_log, m_lock, "t");
    YLogTask a(m_log, m_lock, "a");
    YLogTask b(m_log, m_lock, "b");
    task.SetNextTask(&a);
    try
    {
        task.SetNextTask(&b);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), u"Next task already set.");
        EXPECT_EQ(e.Code(), 0);
    }
}

TEST_F(YThreadPoolTest, ATaskThatIsNotReadyLetsLaterTasksPass)
{
    YLogTask waiting(m_log, m_lock, "waiting");
    YLogTask same(m_log, m_lock, "same");
    YLogTask lower(m_log, m_lock, "lower");
    // Declared after its tasks: the pool goes first and lets the waiting task go.
    YThreadPool pool;
    // Set before any worker exists, so the task cannot be picked up while it still counts as
    // ready.
    waiting.m_ready.store(false);
    pool.AddTask(&waiting, 2, false);
    pool.AddTask(&same, 2, false);
    pool.AddTask(&lower, 1, false);
    pool.SetThreadCount(1);
    same.Wait(false);
    lower.Wait(false);
    // A task that is not ready holds up neither its own level nor the lower one, and it keeps its
    // place in the queue.
    EXPECT_EQ(Log(), (std::vector<std::string>{"same", "lower"}));
    EXPECT_EQ(waiting.GetState(), YThreadTask::kQueued);
    EXPECT_EQ(pool.GetQueuedCount(2), 1);
}

TEST_F(YThreadPoolTest, ACancelledTaskNeverRunsAndDropsItsFollowUp)
{
    YThreadPool pool;
    pool.SetThreadCount(1);
    YGate gate;
    YLogTask blocker(m_log, m_lock, "gate", gate.Work());
    pool.AddTask(&blocker, 4, false);
    gate.WaitInside();
    YLogTask cancelled(m_log, m_lock, "cancelled");
    YLogTask followUp(m_log, m_lock, "follow-up");
    YLogTask after(m_log, m_lock, "after");
    cancelled.SetNextTask(&followUp);
    pool.AddTask(&cancelled, 1, false);
    pool.AddTask(&after, 0, false);
    // The only worker is held at the gate, so the task is certain not to have started when it is
    // cancelled.
    cancelled.Cancel();
    gate.Open();
    // The wait ends for a cancelled task too, although its work never ran.
    cancelled.Wait(false);
    after.Wait(false);
    EXPECT_EQ(Log(), (std::vector<std::string>{"gate", "after"}));
    // The follow-up was never queued, because the task it belongs to did not run.
    EXPECT_EQ(followUp.GetState(), YThreadTask::kIdle);
    // Queuing again clears the cancel flag.
    EXPECT_TRUE(pool.AddTask(&cancelled, 1, false));
    cancelled.Wait(false);
    EXPECT_EQ(Log().back(), "cancelled");
}

TEST_F(YThreadPoolTest, FailuresAreKeptFromTheWorker)
{
    YThreadPool pool;
    pool.SetThreadCount(1);
    YLogTask yException(m_log, m_lock, "y", [] { throw YException("First failure.", 0); });
    YLogTask other(m_log, m_lock, "o", [] { throw std::runtime_error("boom"); });
    YLogTask fine(m_log, m_lock, "fine");
    pool.AddTask(&yException, 0, false);
    yException.Wait(false);
    EXPECT_EQ(yException.GetErrorText(), u"First failure.");
    pool.AddTask(&yException, 0, false);
    yException.Wait(false);
    // Error texts add up over several runs, separated by a line feed; queuing the task again does
    // not clear them.
    EXPECT_EQ(yException.GetErrorText(), u"First failure.\nFirst failure.");
    pool.AddTask(&other, 0, false);
    other.Wait(false);
    // An exception of another type leaves no text in the task; it goes to the receiver instead.
    EXPECT_TRUE(other.GetErrorText().IsEmpty());
    // The worker lives on.
    pool.AddTask(&fine, 0, false);
    fine.Wait(false);
    EXPECT_EQ(Log(), (std::vector<std::string>{"y", "y", "o", "fine"}));
    std::lock_guard<std::mutex> lock(s_reportsLock);
    // There is one report for three failures: the two YException runs are recorded in their task
    // alone.
    EXPECT_EQ(s_reports, (std::vector<std::u16string>{u"SYSTEM EXCEPTION! YThreadPool::RunTask"}));
}

TEST_F(YThreadPoolTest, APoolWithoutWorkersLeavesItsTasksToTheirCreators)
{
    YLogTask a(m_log, m_lock, "a");
    YLogTask b(m_log, m_lock, "b");
    {
        YThreadPool pool;
        pool.AddTask(&a, 0, false);
        pool.AddTask(&b, 4, false);
        pool.SetThreadCount(0);
    }
    // The destroyed pool has released its waiting tasks, which return to idle without having run.
    EXPECT_EQ(a.GetState(), YThreadTask::kIdle);
    EXPECT_EQ(b.GetState(), YThreadTask::kIdle);
    YThreadPool other;
    // This works because the tasks are idle again; a task still marked as queued would be refused.
    EXPECT_TRUE(other.AddTask(&a, 0, false));
    EXPECT_TRUE(Log().empty());
}

TEST_F(YThreadPoolTest, TasksQueuedAcrossAStopRunWithTheNextWorkers)
{
    YThreadPool pool;
    pool.SetThreadCount(2);
    pool.Stop();
    YLogTask task(m_log, m_lock, "t");
    pool.AddTask(&task, 0, false);
    // The stopped pool still accepts tasks, and the new worker picks up what was added in between.
    pool.SetThreadCount(1);
    task.Wait(false);
    EXPECT_EQ(Log(), (std::vector<std::string>{"t"}));
}

TEST_F(YThreadPoolTest, ThePriorityReachesEveryWorker)
{
    YThreadPool pool;
    // A priority set while there are no workers is remembered and survives their creation.
    pool.SetPriority(5);
    pool.SetThreadCount(2);
    EXPECT_EQ(pool.GetPriority(), 5);
    pool.SetPriority(1);
    EXPECT_EQ(pool.GetPriority(), 1);
}

TEST_F(YThreadPoolTest, TheDescriptionIsTheAddressInSixteenHexadecimalDigits)
{
    YLogTask task(m_log, m_lock, "t");
    char expected[32];
    // Pads with zeros to 16 upper-case digits, whatever the pointer size; 32 characters leave room
    // for the terminator.
    std::snprintf(expected, sizeof expected, "%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&task)));
    const YString description = task.GetDescription();
    EXPECT_EQ(description.Length(), 16);
    EXPECT_EQ(description, YString(expected));
}
