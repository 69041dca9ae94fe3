/*
 * Checks that a thread's id is not 0, stays the same when asked again and differs between threads
 * that are alive together. Eight threads store their ids in slots of their own, wait for each
 * other and ask once more; the main thread compares the results after joining them.
 */
#include "platform/threads/YThisThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

TEST(YThisThreadTest, IdIsNonZeroStableAndDistinctForEveryLivingThread)
{
    const uint64_t main = YThisThread::Id();
    EXPECT_NE(main, 0u) << "0 means no thread to the locks";
    EXPECT_EQ(YThisThread::Id(), main) << "the same thread asks again";

    // Every thread stays alive until all have read their identities, so none can reuse another's.
    constexpr int32_t kThreads = 8;
    std::vector<uint64_t> ids(kThreads, 0);
    std::vector<uint64_t> again(kThreads, 0);
    std::atomic<int32_t> arrived{0};
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread writes only its own element, so the vectors need no lock.
            ids[static_cast<std::size_t>(t)] = YThisThread::Id();
            arrived.fetch_add(1);
            while (arrived.load() < kThreads)
                YThisThread::Pause();
            again[static_cast<std::size_t>(t)] = YThisThread::Id();
        });
    // Joining makes the threads' plain writes visible here, so the vectors are read only
    // afterwards.
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(ids, again);
    std::vector<uint64_t> sorted = ids;
    // The main thread lived alongside the others, so its id must differ from theirs too.
    sorted.push_back(main);
    std::sort(sorted.begin(), sorted.end());
    // Sorting puts equal ids side by side, where a search for neighbours finds them.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "two living threads share an id";
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0);
}
