/*
 * Exercises a lock that admits many readers or one writer, with recursion, upgrade from reader to
 * writer and new readers deferring to waiting writers. Holds belong to threads, so a worker thread
 * that lives through the test keeps its holds from one command to the next while the test's own
 * thread plays the other side. Waiting writers are observed through the lock's own count before a
 * test goes on.
 */
#include "foundation/core/YException.h"
#include "foundation/core/YReadWriteLock.h"
#include "foundation/core/YScopedLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

constexpr int32_t kShared = YLock::kShared;
constexpr int32_t kExclusive = YLock::kExclusive;

/// A thread that runs commands one at a time, so a test can hold locks on a second thread.
class Worker
{
public:
    // The thread is the last member, so the mutex, the condition, the queue and the stop flag
    // exist before Run touches them.
    Worker() : m_thread([this] { Run(); }) {}
    ~Worker()
    {
        // Stopping is itself a command: it runs after those already queued, wakes a worker waiting
        // on an empty queue, and keeps the flag on the worker's thread alone. Without it the join
        // would never return.
        Post([this] { m_stop = true; });
        m_thread.join();
    }

    /// Runs the command on the worker and waits for it.
    template <typename F> auto Do(F command)
    {
        using Result = decltype(command());
        std::packaged_task<Result()> task(command);
        auto result = task.get_future();
        // A reference is enough because Do stays in get() until the command has delivered its
        // result. An exception thrown by the command comes out there too.
        Post([&task] { task(); });
        return result.get();
    }

    /// Starts the command on the worker without waiting; returns its completion.
    std::future<bool> Start(std::function<bool()> command)
    {
        // std::function needs a copyable target and a packaged task can only be moved, hence the
        // shared pointer. It also keeps the task alive after Start has returned.
        auto task = std::make_shared<std::packaged_task<bool()>>(std::move(command));
        auto result = task->get_future();
        Post([task] { (*task)(); });
        return result;
    }

private:
    void Post(std::function<void()> command)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_commands.push_back(std::move(command));
        m_ready.notify_one();
    }

    void Run()
    {
        while (!m_stop)
        {
            std::function<void()> command;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // The predicate covers spurious wake-ups as well as commands posted before the
                // worker began to wait.
                m_ready.wait(lock, [this] { return !m_commands.empty(); });
                command = std::move(m_commands.front());
                // Taking from the front keeps the commands in the order they were posted.
                m_commands.erase(m_commands.begin());
            }
            // Runs with the queue's mutex released, so others can still post while a command is
            // blocked in a lock.
            command();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::function<void()>> m_commands;
    bool m_stop = false;
    std::thread m_thread;
};

/// Waits until the condition holds (no time limit: the test runner's timeout catches a hang).
template <typename F> void WaitUntil(F condition)
{
    while (!condition())
        std::this_thread::yield();
}

TEST(YReadWriteLockTest, WriterExcludesEveryoneElseAndIsRecursive)
{
    YReadWriteLock lock;
    Worker other;
    EXPECT_TRUE(lock.Lock(true, kExclusive, false));
    EXPECT_TRUE(lock.Lock(false, kExclusive, false)) << "recursive exclusive hold";
    EXPECT_TRUE(lock.Lock(false, kShared, false)) << "the owner also reads at once";
    // Gives back only the read; the two exclusive holds stay, and each needs its own unlock.
    lock.Unlock(kShared);
    EXPECT_FALSE(other.Do([&] { return lock.Lock(false, kExclusive, false); }));
    EXPECT_FALSE(other.Do([&] { return lock.Lock(false, kShared, false); }));
    lock.Unlock(kExclusive);
    EXPECT_FALSE(other.Do([&] { return lock.Lock(false, kExclusive, false); })) << "one hold is left";
    lock.Unlock(kExclusive);
    EXPECT_TRUE(other.Do([&] { return lock.Lock(false, kExclusive, false); }));
    EXPECT_FALSE(lock.Lock(false, kShared, false));
    // The worker took this hold, so the worker releases it.
    other.Do([&] { lock.Unlock(kExclusive); return true; });
    EXPECT_EQ(lock.WaitingWriterCount(), 0);
}

TEST(YReadWriteLockTest, ReadersShareAndRecurse)
{
    YReadWriteLock lock;
    Worker other;
    EXPECT_TRUE(lock.Lock(false, kShared, false));
    EXPECT_TRUE(lock.Lock(false, kShared, false));
    EXPECT_TRUE(other.Do([&] { return lock.Lock(false, kShared, false); }));
    EXPECT_FALSE(other.Do([&] { return lock.Lock(false, kExclusive, false); })) << "two readers";
    EXPECT_EQ(lock.WaitingWriterCount(), 0) << "a failed try does not stay counted";
    other.Do([&] { lock.Unlock(kShared); return true; });
    lock.Unlock(kShared);
    EXPECT_FALSE(other.Do([&] { return lock.Lock(false, kExclusive, false); })) << "one shared hold is left";
    lock.Unlock(kShared);
    EXPECT_TRUE(other.Do([&] { return lock.Lock(false, kExclusive, false); }));
    other.Do([&] { lock.Unlock(kExclusive); return true; });
}

TEST(YReadWriteLockTest, OnlyReaderMayBecomeWriter)
{
    YReadWriteLock lock;
    Worker other;
    ASSERT_TRUE(lock.Lock(true, kShared, false));
    EXPECT_TRUE(lock.Lock(false, kExclusive, false)) << "sole reader upgrades";
    // Ends only the upgrade. The shared hold from before it remains, and is what keeps the later
    // writer out until its own unlock.
    lock.Unlock(kExclusive);
    EXPECT_TRUE(other.Do([&] { return lock.Lock(false, kShared, false); }));
    EXPECT_FALSE(lock.Lock(false, kExclusive, false)) << "a second reader blocks the upgrade";

    std::future<bool> upgraded = std::async(std::launch::async, [&] {
        // This thread is not a reader, so it waits until both readers are gone.
        return lock.Lock(true, kExclusive, false);
    });
    // Makes sure the writer is already waiting when the readers leave; otherwise it might find the
    // lock free and the wait would go untested.
    WaitUntil([&] { return lock.WaitingWriterCount() == 1; });
    other.Do([&] { lock.Unlock(kShared); return true; });
    lock.Unlock(kShared);
    EXPECT_TRUE(upgraded.get());
    // The finished writer thread still owns the lock, so even a read is refused.
    EXPECT_FALSE(lock.Lock(false, kShared, false));
    // The writer thread has ended while owning the lock; releasing is trusted, not checked.
    lock.Unlock(kExclusive);
    EXPECT_TRUE(lock.Lock(false, kShared, false));
    lock.Unlock(kShared);
}

namespace
{

/// Tries a shared hold a few times and releases it: a try may also fail for a moment while the
/// waiting writer polls the lock's own guard, whereas a reader that defers fails every time.
bool TrySharedSoon(YReadWriteLock& lock)
{
    for (int32_t attempt = 0; attempt < 200; ++attempt)
    {
        if (lock.Lock(false, kShared, false))
        {
            // Released at once, so the helper leaves the caller's number of holds as it was.
            lock.Unlock(kShared);
            return true;
        }
        std::this_thread::yield();
    }
    return false;
}

} // namespace

TEST(YReadWriteLockTest, NewReadersDeferToWaitingWritersOnlyPartly)
{
    YReadWriteLock lock;
    Worker reader;
    Worker writer;
    ASSERT_TRUE(reader.Do([&] { return lock.Lock(true, kShared, false); }));
    // Started without waiting for the result: the writer cannot enter while the reader holds on,
    // so Do would never return here.
    std::future<bool> written = writer.Start([&] { return lock.Lock(true, kExclusive, false); });
    WaitUntil([&] { return lock.WaitingWriterCount() == 1; });

    EXPECT_FALSE(lock.Lock(false, kShared, false)) << "a first attempt defers to the waiting writer";
    EXPECT_TRUE(reader.Do([&] { return TrySharedSoon(lock); })) << "a thread that already reads never defers";

    lock.RaiseReaderPriority();
    EXPECT_TRUE(TrySharedSoon(lock)) << "raised reader priority admits without waiting";
    lock.LowerReaderPriority();

    // Comes after the priority is lowered again, so it is the waiting itself that lets this reader
    // in past the writer, not the raised priority.
    EXPECT_TRUE(lock.Lock(true, kShared, false)) << "a waiting reader enters in the second half of its attempts";
    lock.Unlock(kShared);

    // The last shared hold goes here; only then can the writer enter and its future become ready.
    reader.Do([&] { lock.Unlock(kShared); return true; });
    EXPECT_TRUE(written.get());
    writer.Do([&] { lock.Unlock(kExclusive); return true; });
    EXPECT_EQ(lock.WaitingWriterCount(), 0);
}

TEST(YReadWriteLockTest, SharedUnlockWithoutHoldChangesNothing)
{
    YReadWriteLock lock;
    Worker other;
    ASSERT_TRUE(other.Do([&] { return lock.Lock(true, kShared, false); }));
    // This thread holds nothing, so the call must not take away the worker's hold; the refused
    // exclusive try below proves that it did not.
    lock.Unlock(kShared);
    EXPECT_FALSE(lock.Lock(false, kExclusive, false)) << "the other reader's hold is intact";
    other.Do([&] { lock.Unlock(kShared); return true; });
    EXPECT_TRUE(lock.Lock(false, kExclusive, false));
    lock.Unlock(kExclusive);
}

TEST(YReadWriteLockTest, ManyReadersMoveTheirListToTheHeapAndBack)
{
    YReadWriteLock lock;
    constexpr int kReaders = 40;
    std::atomic<int> holding{0};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<std::thread> threads;
    for (int i = 0; i < kReaders; ++i)
    {
        threads.emplace_back([&] {
            YScopedLock hold(lock, true, kShared);
            holding.fetch_add(1);
            released.wait();
        });
    }
    // No thread leaves before the release, so the count reaches 40 only if the lock carries all 40
    // readers at once.
    WaitUntil([&] { return holding.load() == kReaders; });
    EXPECT_FALSE(lock.Lock(false, kExclusive, false));
    release.set_value();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(lock.Lock(false, kExclusive, false));
    lock.Unlock(kExclusive);
}

TEST(YReadWriteLockTest, WritersAndReadersNeverOverlap)
{
    YReadWriteLock lock;
    std::atomic<int> writers{0};
    std::atomic<int> readers{0};
    std::atomic<bool> fault{false};
    int64_t value = 0;
    const auto write = [&](bool spin) {
        for (int i = 0; i < 2000; ++i)
        {
            lock.Lock(true, kExclusive, spin);
            // A writer must find no earlier writer and no reader. Readers check only for writers,
            // since they may overlap each other.
            if (writers.fetch_add(1) != 0 || readers.load() != 0)
                fault = true;
            ++value;
            // The count drops before the unlock; the other way round, the next thread in could see
            // a stale writer and report a false fault.
            writers.fetch_sub(1);
            lock.Unlock(kExclusive);
        }
    };
    const auto read = [&] {
        for (int i = 0; i < 2000; ++i)
        {
            YScopedLock hold(lock, true, kShared);
            readers.fetch_add(1);
            if (writers.load() != 0)
                fault = true;
            readers.fetch_sub(1);
        }
    };
    // One writer runs with the spin argument off and one with it on, so both ways of waiting
    // compete for the same lock.
    std::thread w1(write, false);
    std::thread w2(write, true);
    std::thread r1(read);
    std::thread r2(read);
    w1.join();
    w2.join();
    r1.join();
    r2.join();
    EXPECT_FALSE(fault.load());
    // Two writers of 2000 rounds each; the plain integer reaches 4000 only if no increment was
    // lost.
    EXPECT_EQ(value, 4000);
}

TEST(YReadWriteLockTest, ScopedTryRefusalThrows)
{
    YReadWriteLock lock;
    Worker other;
    ASSERT_TRUE(other.Do([&] { return lock.Lock(true, kExclusive, false); }));
    try
    {
        // The worker's exclusive hold rules out a read, so the constructor has to throw before
        // FAIL is reached.
        YScopedLock attempt(lock, false, kShared);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), "Could not acquire lock.");
        EXPECT_EQ(e.Code(), 0);
    }
    other.Do([&] { lock.Unlock(kExclusive); return true; });
}

} // namespace
