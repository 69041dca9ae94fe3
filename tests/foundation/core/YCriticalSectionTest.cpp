/*
 * Drives a recursive section lock from its holder and from competing threads, through tries,
 * waiting entries, takes and scoped holders. Whether a hold is left is mostly probed from a second
 * thread, because a plain try by the holder would just enter again. Promises and atomics fix the
 * order in which the threads act, and no section is shared between tests.
 */
#include "foundation/core/YCriticalSection.h"
#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "tests/support/YLockCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace
{

/// Runs the function on another thread and returns its result.
template <typename F> auto OnOtherThread(F function)
{
    // The async policy forces a new thread. A deferred call would run inside get() on the caller's
    // own thread, where a recursive try succeeds and the check would mean nothing.
    return std::async(std::launch::async, function).get();
}

TEST(YCriticalSectionTest, IsRecursiveForItsHolder)
{
    YCriticalSection section;
    EXPECT_TRUE(section.Lock(true, 1, false));
    EXPECT_TRUE(section.Lock(false, 1, false));
    EXPECT_TRUE(section.Lock());
    // Three entries minus these two unlocks leave a count of 1, so the other thread must still be
    // refused until the third unlock.
    section.Unlock(1);
    section.Unlock(1);
    EXPECT_FALSE(OnOtherThread([&] { return section.Lock(false, 1, false); })) << "still held once";
    section.Unlock(1);
    // Holds belong to a thread, so a successful probe has to unlock before its own thread ends.
    EXPECT_TRUE(OnOtherThread([&] {
        const bool locked = section.Lock(false, 0, true);
        if (locked)
            section.Unlock(0);
        return locked;
    }));
}

TEST(YCriticalSectionTest, TryFromAnotherThreadFailsWhileHeld)
{
    YCriticalSection section;
    // The first promise reports that the holder is inside; the second keeps it there until the
    // refusals have been checked.
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder([&] {
        section.Lock();
        held.set_value();
        release.get_future().wait();
        section.Unlock();
    });
    // Without this wait the try below could run before the holder has locked, and succeed.
    held.get_future().wait();
    EXPECT_FALSE(section.Lock(false, 1, false));
    try
    {
        // A constructor has no result to return, so a refused try comes out as an exception.
        YScopedLock tryLock(section, false);
        FAIL() << "the scoped try should refuse";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), "Could not acquire lock.");
        EXPECT_EQ(e.Code(), 0);
        EXPECT_TRUE(e.Context().IsEmpty());
    }
    // Has to precede the join, since the holder waits for it. After the join the holder's unlock
    // has surely run, so the last scoped try finds the section free.
    release.set_value();
    holder.join();
    YScopedLock nowFree(section, false);
}

TEST(YCriticalSectionTest, WaitingLockExcludesOtherThreads)
{
    YCriticalSection section;
    int64_t counter = 0;
    std::atomic<bool> overlap{false};
    std::atomic<int> inside{0};
    const auto work = [&] {
        for (int i = 0; i < 20000; ++i)
        {
            YScopedLock lock(section);
            // fetch_add returns the earlier value, so anything but 0 means another thread was
            // inside at the same time.
            if (inside.fetch_add(1) != 0)
                overlap = true;
            // A plain integer, protected by the section alone: overlapping increments could get
            // lost and the total fall short of 3 * 20000 = 60000.
            ++counter;
            inside.fetch_sub(1);
        }
    };
    std::thread a(work);
    std::thread b(work);
    // The test's own thread is the third contender.
    work();
    a.join();
    b.join();
    EXPECT_EQ(counter, 60000);
    EXPECT_FALSE(overlap.load());
}

TEST(YScopedLockTest, NullLockHoldsNothing)
{
    // There is nothing to compare here; the test passes if building and destroying both holders on
    // a null pointer neither throws nor crashes.
    YScopedLock none(static_cast<YLock*>(nullptr), false, 1);
    YScopedLock alsoNone(static_cast<YLock*>(nullptr));
}

TEST(YScopedLockTest, SameThreadTrySucceedsThroughRecursion)
{
    YCriticalSection section;
    YScopedLock outer(section);
    // A refusal would throw and fail the test, so getting past this line is itself the check.
    YScopedLock inner(&section, false);
    EXPECT_FALSE(OnOtherThread([&] { return section.Lock(false); }));
}

TEST(YCriticalSectionTest, KnowsWhetherTheCallingThreadHoldsIt)
{
    YCriticalSection section;
    EXPECT_FALSE(section.IsHeldByThisThread());
    section.Lock();
    // The second entry raises the count to 2, so the first unlock leaves the section held and the
    // second frees it.
    section.Lock(false);
    EXPECT_TRUE(section.IsHeldByThisThread());
    EXPECT_FALSE(OnOtherThread([&] { return section.IsHeldByThisThread(); }));
    section.Unlock();
    EXPECT_TRUE(section.IsHeldByThisThread());
    section.Unlock();
    EXPECT_FALSE(section.IsHeldByThisThread());
}

TEST(YCriticalSectionTest, ATakeOnlyTakesAFreeSectionAndItsScopeFreesItAfterBalancedEntries)
{
    YCriticalSection section;
    ASSERT_TRUE(section.Lock());
    EXPECT_FALSE(section.TryTake()) << "held by this thread: the take refuses, TryEnter would enter again";
    section.Unlock();
    EXPECT_FALSE(section.IsHeldByThisThread());
    {
        ASSERT_TRUE(section.TryTake());
        // Takes over the hold TryTake has just made; no unlock for that hold follows in the block,
        // so the end of the scope has to release it.
        const YCriticalSection::Taken taken(section);
        // Entries inside the scope, left as often, each in its own way.
        EXPECT_TRUE(section.TryEnter());
        // The count runs 1 after the take, 2 after TryEnter and 3 here, then back to 1 through
        // Unlock and Leave.
        EXPECT_TRUE(section.Lock());
        section.Unlock();
        section.Leave();
        EXPECT_TRUE(section.IsHeldByThisThread()) << "held once more";
        EXPECT_FALSE(OnOtherThread([&] { return section.TryTake(); }));
    }
    EXPECT_FALSE(section.IsHeldByThisThread());
    EXPECT_TRUE(OnOtherThread([&] {
        const bool taken = section.TryTake();
        if (taken)
            section.Unlock();
        return taken;
    })) << "the scope freed the section in one step";
    // A section the waiting road took once is left by one unlock too.
    section.Lock();
    section.Unlock();
    EXPECT_TRUE(OnOtherThread([&] {
        const bool entered = section.Lock(false);
        if (entered)
            section.Unlock();
        return entered;
    }));
}

TEST(YCriticalSectionTest, AWaitingCallerEntersAfterEveryReleaseOfATryingHolder)
{
    // One thread only tries and lets go at once, as the audio thread does every block; the other
    // waits for the section each time. Every release must let the waiting caller in: one missed
    // wake-up would hang the test.
    YCriticalSection section;
    std::atomic<bool> running{true};
    std::atomic<int64_t> tries{0};
    int64_t protectedCount = 0;
    std::thread trier([&] {
        while (running.load())
            if (section.Lock(false))
            {
                // Changed by both threads but only inside the section; the final read needs no
                // lock because the trier has been joined by then.
                ++protectedCount;
                tries.fetch_add(1);
                section.Unlock();
            }
    });
    for (int i = 0; i < 20000; ++i)
    {
        YScopedLock lock(section);
        ++protectedCount;
    }
    // Cleared only after the last waiting entry, so the trier competes during all 20000 of them.
    running = false;
    trier.join();
    EXPECT_EQ(protectedCount, 20000 + tries.load());
}

TEST(YCriticalSectionTest, AWaitingCallerSleepsUntilTheHolderLetsGo)
{
    YCriticalSection section;
    std::promise<void> held;
    std::atomic<bool> released{false};
    std::thread holder([&] {
        section.Lock(false);
        held.set_value();
        // Gives the main thread time to start waiting. If it comes late the test still holds,
        // because the flag is set before the unlock either way.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        released = true;
        section.Unlock();
    });
    held.get_future().wait();
    section.Lock();
    // Lock can return only after the holder's unlock, and the flag was set before that; false here
    // would mean both threads were inside.
    EXPECT_TRUE(released.load());
    EXPECT_TRUE(section.IsHeldByThisThread());
    section.Unlock();
    holder.join();
}

TEST(YCriticalSectionTest, OnlyAWaitingCallIsABlockingLockCall)
{
    // The lock counter of the real-time tests sees a waiting call as the blocking call it is; a
    // try, and the holder entering again, are not.
    YCriticalSection section;
    const YLockCounter tries;
    ASSERT_TRUE(section.Lock(false));
    ASSERT_TRUE(section.Lock(false));
    section.Unlock();
    section.Unlock();
    EXPECT_EQ(tries.BlockingCalls(), 0);
    const YLockCounter waiting;
    // Counts as blocking although the section is free: the kind of call matters, not whether it
    // had to sleep. The next Lock is a re-entry, so the total is 1 and not 2.
    section.Lock();
    section.Lock();
    section.Unlock();
    section.Unlock();
    EXPECT_EQ(waiting.BlockingCalls(), 1);
}

} // namespace
