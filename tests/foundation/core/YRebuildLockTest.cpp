#include "foundation/core/YRebuildLock.h"
#include "foundation/core/YScopedLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>
#include <vector>

namespace
{

constexpr int32_t kRead = YLock::kShared;
constexpr int32_t kRebuild = YLock::kExclusive;

/// Runs the function on another thread and returns its result.
template <typename F> auto OnOtherThread(F function)
{
    return std::async(std::launch::async, function).get();
}

/// Whether another thread's try of the mode succeeds (released again at once).
bool OtherThreadGets(YRebuildLock& lock, int32_t mode)
{
    return OnOtherThread([&] {
        const bool held = lock.Lock(false, mode);
        if (held)
            lock.Unlock(mode);
        return held;
    });
}

/// Holds the lock in the mode on a thread of its own until released.
class Holder
{
public:
    Holder(YRebuildLock& lock, int32_t mode) : m_lock(lock)
    {
        std::promise<void> held;
        m_thread = std::thread([&, mode] {
            m_lock.Lock(true, mode);
            held.set_value();
            m_release.get_future().wait();
            m_lock.Unlock(mode);
        });
        held.get_future().wait();
    }
    ~Holder() { Release(); }
    void Release()
    {
        if (!m_thread.joinable())
            return;
        m_release.set_value();
        m_thread.join();
    }

private:
    YRebuildLock& m_lock;
    std::promise<void> m_release;
    std::thread m_thread;
};

} // namespace

TEST(YRebuildLockTest, TriesSucceedOrFailByWhatAnotherThreadHolds)
{
    struct Case
    {
        int32_t held;  // the other thread's hold, or -1 for none
        int32_t tried; // the mode this thread tries
        bool expected;
    };
    const Case cases[] = {
        {-1, kRead, true},     {-1, kRebuild, true},     {kRead, kRead, true},
        {kRead, kRebuild, false}, {kRebuild, kRead, false}, {kRebuild, kRebuild, false},
    };
    for (const Case& c : cases)
    {
        YRebuildLock lock;
        std::optional<Holder> holder;
        if (c.held >= 0)
            holder.emplace(lock, c.held);
        const bool held = lock.Lock(false, c.tried);
        EXPECT_EQ(held, c.expected) << c.held << " " << c.tried;
        if (held)
            lock.Unlock(c.tried);
        holder.reset();
        EXPECT_TRUE(OtherThreadGets(lock, kRebuild)) << "left free: " << c.held << " " << c.tried;
    }
}

TEST(YRebuildLockTest, TheRebuildingThreadReadsAndRebuildsAgainWhileOthersStayOut)
{
    YRebuildLock lock;
    ASSERT_TRUE(lock.Lock(true, kRebuild));
    EXPECT_TRUE(lock.TryRead());
    EXPECT_TRUE(lock.Lock(false, kRebuild));
    EXPECT_TRUE(lock.Lock(true, kRebuild));
    EXPECT_FALSE(OtherThreadGets(lock, kRead));
    lock.Unlock(kRebuild);
    lock.Unlock(kRebuild);
    lock.EndRead();
    EXPECT_FALSE(OtherThreadGets(lock, kRead)) << "still rebuilt once";
    EXPECT_FALSE(OtherThreadGets(lock, kRebuild));
    lock.Unlock(kRebuild);
    EXPECT_TRUE(OtherThreadGets(lock, kRead));
    EXPECT_TRUE(OtherThreadGets(lock, kRebuild));
}

TEST(YRebuildLockTest, AThreadThatReadsMayRebuildAndWaitsOnlyForTheOtherReaders)
{
    // A listener called under a read may rebuild: its own read never makes it wait for itself.
    YRebuildLock lock;
    ASSERT_TRUE(lock.TryRead());
    ASSERT_TRUE(lock.Lock(false, kRebuild));
    EXPECT_FALSE(OtherThreadGets(lock, kRead));
    lock.Unlock(kRebuild);
    ASSERT_TRUE(lock.Lock(true, kRebuild));
    lock.Unlock(kRebuild);
    {
        Holder other(lock, kRead);
        EXPECT_FALSE(lock.Lock(false, kRebuild));
        std::atomic<bool> rebuilt{false};
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_FALSE(rebuilt.load()) << "the rebuild waits for the other thread's read";
            other.Release();
        });
        lock.Lock(true, kRebuild);
        rebuilt = true;
        release.join();
        lock.Unlock(kRebuild);
    }
    lock.EndRead();
    EXPECT_TRUE(OtherThreadGets(lock, kRebuild));
}

TEST(YRebuildLockTest, ARebuildWaitsForTheReadsInFlightAndKeepsNewOnesOut)
{
    YRebuildLock lock;
    Holder reader(lock, kRead);
    std::atomic<bool> rebuilding{false};
    std::promise<void> done;
    std::thread rebuild([&] {
        lock.Lock(true, kRebuild);
        rebuilding = true;
        done.get_future().wait();
        lock.Unlock(kRebuild);
    });
    // The rebuild has marked the lock once a new read fails; it still waits for the reader.
    while (OtherThreadGets(lock, kRead))
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(rebuilding.load());
    reader.Release();
    while (!rebuilding.load())
        std::this_thread::yield();
    EXPECT_FALSE(lock.TryRead());
    // A waiting read gets in once the rebuild ends.
    std::thread waitingRead([&] {
        lock.Lock(true, kRead);
        lock.Unlock(kRead);
    });
    done.set_value();
    rebuild.join();
    waitingRead.join();
    EXPECT_TRUE(OtherThreadGets(lock, kRebuild));
}

TEST(YRebuildLockTest, ReadersNeverSeeARebuildHalfDoneAndNeverFailOutsideOne)
{
    // The rebuild writes both halves of a plain pair; every read that gets in finds them equal.
    YRebuildLock lock;
    int64_t first = 0;
    int64_t second = 0;
    std::atomic<bool> stop{false};
    std::atomic<int32_t> rebuilds{0};
    std::atomic<int64_t> torn{0};
    std::atomic<int64_t> reads{0};
    std::vector<std::thread> readers;
    for (int32_t r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            while (!stop.load(std::memory_order_relaxed))
            {
                const YScopedLock read(lock, true, kRead);
                torn += first != second ? 1 : 0;
                ++reads;
            }
        });
    // The rebuilds start once the readers read, so on a loaded machine they still meet them.
    while (reads.load() == 0)
        std::this_thread::yield();
    for (int32_t k = 1; k <= 300; ++k)
    {
        const YScopedLock rebuild(lock, true, kRebuild);
        first = k;
        std::this_thread::yield();
        second = k;
        ++rebuilds;
    }
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(rebuilds.load(), 300);
    // Without a rebuild, tries of many threads at once all succeed.
    std::atomic<int32_t> failed{0};
    std::vector<std::thread> tries;
    for (int32_t t = 0; t < 4; ++t)
        tries.emplace_back([&] {
            for (int32_t i = 0; i < 20000; ++i)
            {
                if (!lock.TryRead())
                {
                    ++failed;
                    continue;
                }
                lock.EndRead();
            }
        });
    for (std::thread& t : tries)
        t.join();
    EXPECT_EQ(failed.load(), 0);
}
