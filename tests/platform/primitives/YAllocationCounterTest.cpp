#include "tests/support/YAllocationCounter.h"

#include "platform/primitives/YAlignedMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

TEST(YAllocationCounterTest, CountsEveryHeapRoad)
{
    YAllocationCounter counter;
    EXPECT_EQ(counter.HeapCalls(), 0);

    void* block = std::malloc(16);
    block = std::realloc(block, 64);
    std::free(block);
    EXPECT_EQ(counter.Allocations(), 2);
    EXPECT_EQ(counter.Releases(), 2);

    YAllocationCounter aligned;
    void* a = YAlignedMemory::Allocate(100);
    YAlignedMemory::Free(a);
    EXPECT_EQ(aligned.Allocations(), 1);
    EXPECT_EQ(aligned.Releases(), 1);

    YAllocationCounter objects;
    auto value = std::make_unique<int>(3);
    std::vector<double> values(10);
    value.reset();
    EXPECT_EQ(objects.Allocations(), 2);
    EXPECT_EQ(objects.Releases(), 1);
}

TEST(YAllocationCounterTest, OtherThreadsAreNotCounted)
{
    YAllocationCounter counter;
    std::thread worker([] {
        for (int i = 0; i < 100; ++i)
            std::make_unique<int>(i).reset();
    });
    worker.join();
    // Starting the thread allocates its state here; the worker's hundred blocks are its own.
    EXPECT_LT(counter.Allocations(), 100);
}
