#include "tests/support/YAllocationCounter.h"

#include "platform/primitives/YAlignedMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace
{

/// Makes a block's address visible to the optimiser as used, so that an optimised build cannot
/// leave out an allocation the test makes only to count it (a new-expression whose result is
/// never used may be removed together with its delete).
void Keep(const void* block)
{
    asm volatile("" : : "g"(block) : "memory");
}

} // namespace

TEST(YAllocationCounterTest, CountsEveryHeapRoad)
{
    // Every count is read before any check: a failed check formats its message on the heap.
    YAllocationCounter counter;
    const int64_t untouched = counter.HeapCalls();
    void* block = std::malloc(16);
    Keep(block);
    block = std::realloc(block, 64);
    Keep(block);
    std::free(block);
    const int64_t cAllocations = counter.Allocations();
    const int64_t cReleases = counter.Releases();
    const int64_t cBytes = counter.Bytes();

    YAllocationCounter aligned;
    void* a = YAlignedMemory::Allocate(100);
    Keep(a);
    YAlignedMemory::Free(a);
    const int64_t aAllocations = aligned.Allocations();
    const int64_t aReleases = aligned.Releases();
    const int64_t aBytes = aligned.Bytes();

    YAllocationCounter objects;
    auto value = std::make_unique<int>(3);
    Keep(value.get());
    std::vector<double> values(10);
    Keep(values.data());
    value.reset();
    const int64_t oAllocations = objects.Allocations();
    const int64_t oReleases = objects.Releases();
    const int64_t oBytes = objects.Bytes();

    EXPECT_EQ(untouched, 0);
    EXPECT_EQ(cAllocations, 2);
    EXPECT_EQ(cReleases, 2);
    EXPECT_EQ(cBytes, 16 + 64);
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer's allocator serves aligned blocks without running the allocation hooks the
    // counter counts through there; every other build counts them (the audio-thread tests run
    // under the address sanitizer and in the optimised build too).
    (void)aAllocations;
    (void)aReleases;
    (void)aBytes;
#else
    EXPECT_EQ(aAllocations, 1);
    EXPECT_EQ(aReleases, 1);
    EXPECT_GE(aBytes, 100);
#endif
    EXPECT_EQ(oAllocations, 2);
    EXPECT_EQ(oReleases, 1);
    EXPECT_EQ(oBytes, static_cast<int64_t>(sizeof(int) + 10 * sizeof(double)));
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
