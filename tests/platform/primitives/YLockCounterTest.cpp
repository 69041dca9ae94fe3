/*
 * Checks a counter of blocking lock calls and of the waits they lead to, over the standard mutex
 * types. It counts for the thread that reads it: another thread's calls stay out, but waiting for
 * a lock that thread holds is counted.
 */
#include "tests/support/YLockCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <thread>

TEST(YLockCounterTest, CountsEveryBlockingLockAndNoTry)
{
    std::mutex plain;
    std::recursive_mutex recursive;
    std::shared_mutex shared;
    std::timed_mutex timed;

    YLockCounter tries;
    ASSERT_TRUE(plain.try_lock());
    plain.unlock();
    ASSERT_TRUE(shared.try_lock_shared());
    shared.unlock_shared();
    ASSERT_TRUE(shared.try_lock());
    shared.unlock();
    EXPECT_EQ(tries.BlockingCalls(), 0);

    YLockCounter locks;
    plain.lock();
    plain.unlock();
    recursive.lock();
    // Taking a recursive mutex again on the same thread counts as another call, though it cannot
    // wait.
    recursive.lock();
    recursive.unlock();
    recursive.unlock();
    shared.lock_shared();
    shared.unlock_shared();
    shared.lock();
    shared.unlock();
    timed.lock();
    timed.unlock();
    ASSERT_TRUE(timed.try_lock_for(std::chrono::milliseconds(1)));
    timed.unlock();
    const int64_t blocking = locks.BlockingCalls();
    const int64_t waits = locks.Waits();
    // One plain, two recursive, two shared, one timed and the timed try, which may block and so
    // counts.
    EXPECT_EQ(blocking, 7);
    EXPECT_EQ(waits, 0);
}

TEST(YLockCounterTest, CountsAWaitForAnotherThreadsHoldAndNotItsCalls)
{
    std::mutex mutex;
    std::atomic<bool> held{false};
    YLockCounter counter;
    std::thread holder([&] {
        mutex.lock();
        // Set only once the mutex is held, so the main thread cannot get there first.
        held = true;
        // Long enough for the main thread's lock call to meet the hold.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        mutex.unlock();
        for (int i = 0; i < 100; ++i)
        {
            mutex.lock();
            mutex.unlock();
        }
    });
    // Spins on the atomic, which adds no lock calls to the count.
    while (!held.load())
        std::this_thread::yield();
    mutex.lock();
    mutex.unlock();
    holder.join();
    const int64_t blocking = counter.BlockingCalls();
    const int64_t waits = counter.Waits();
    // Starting and joining the thread may take the system's own locks; the holder's hundred
    // calls are its own.
    EXPECT_GE(blocking, 1);
    // The holder makes 101 lock calls, so counting them would break this bound.
    EXPECT_LT(blocking, 100);
    EXPECT_EQ(waits, 1);
}
