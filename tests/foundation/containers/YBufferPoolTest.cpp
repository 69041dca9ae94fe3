/*
 * Exercises a pool that hands out aligned byte buffers and keeps released ones for reuse. A
 * request is rounded up to one of five fixed capacities, from 256 to 65536 bytes, or goes to a
 * separate list of large buffers with exact sizes. A record travels from Acquire to the caller and
 * through Release to the head of its free list, where a later Acquire finds it. Tests that count
 * waiting records build their own pool, so the counts start at zero.
 */
#include "foundation/containers/YBufferPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{

// The mask keeps the low five address bits, which are all zero just for multiples of 32: address
// 64 gives 0, address 80 gives 16.
bool IsAligned32(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 31) == 0;
}

// One request with the class and capacity it must get. Class -1 marks a request above 65536 bytes,
// whose capacity is the request itself.
struct ClassCase
{
    int32_t bytes;
    int32_t sizeClass;
    int32_t capacity;
};

TEST(YBufferPoolTest, SizeClassesTable)
{
    // The rows sit on both sides of each limit: 256 is still class 0, 257 is class 1 with 1024
    // bytes. Zero and negative requests get the smallest class instead of failing.
    const ClassCase cases[] = {
        {-5, 0, 256},      {0, 0, 256},        {1, 0, 256},      {256, 0, 256},    {257, 1, 1024},
        {1024, 1, 1024},   {1025, 2, 4096},    {4096, 2, 4096},  {5000, 3, 16384}, {16384, 3, 16384},
        {16385, 4, 65536}, {65536, 4, 65536},  {65537, -1, 65537}, {1000000, -1, 1000000},
    };
    YBufferPool pool;
    for (const ClassCase& c : cases)
    {
        EXPECT_EQ(YBufferPool::ClassFor(c.bytes), c.sizeClass) << c.bytes;
        YBufferRecord* record = pool.Acquire(c.bytes);
        EXPECT_EQ(record->sizeClass, c.sizeClass) << c.bytes;
        EXPECT_EQ(record->capacity, c.capacity) << c.bytes;
        EXPECT_TRUE(IsAligned32(record->data));
        // A record in the caller's hands must be unlinked from the free lists.
        EXPECT_EQ(record->previous, nullptr);
        EXPECT_EQ(record->next, nullptr);
        // Fills the whole capacity, not just the bytes asked for, because callers may use all of
        // it: a request of 257 must give 1024 writable bytes.
        std::memset(record->data, 0xA5, static_cast<size_t>(record->capacity));
        pool.Release(&record);
        EXPECT_NE(record, nullptr) << "the caller's pointer is not cleared";
    }
}

TEST(YBufferPoolTest, ReleasedBuffersAreReusedMostRecentFirst)
{
    YBufferPool pool;
    YBufferRecord* first = pool.Acquire(1024);
    // 1000 rounds up to the same class as 1024, as do the requests for 600, 257 and 300 below, so
    // they all draw on one free list.
    YBufferRecord* second = pool.Acquire(1000);
    EXPECT_NE(first, second);
    pool.Release(&first);
    pool.Release(&second);
    EXPECT_EQ(pool.FreeCount(1), 2);
    // Second was released last and so is handed out first.
    YBufferRecord* again = pool.Acquire(600);
    EXPECT_EQ(again, second);
    YBufferRecord* next = pool.Acquire(257);
    EXPECT_EQ(next, first);
    EXPECT_EQ(pool.FreeCount(1), 0);
    // Both waiting records are out again, so the pool has to make a new one.
    YBufferRecord* fresh = pool.Acquire(300);
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh, second);
    EXPECT_EQ(pool.FreeCount(0), 0) << "classes keep separate lists";
    pool.Release(&again);
    pool.Release(&next);
    pool.Release(&fresh);
    EXPECT_EQ(pool.FreeCount(1), 3);
}

TEST(YBufferPoolTest, LargeListIsFirstFitAndEnlargesTheBiggest)
{
    YBufferPool pool;
    YBufferRecord* big = pool.Acquire(100000);
    YBufferRecord* smaller = pool.Acquire(70000);
    EXPECT_EQ(big->capacity, 100000);
    EXPECT_EQ(big->sizeClass, YBufferRecord::kLargeClass);
    // Released in the order that leaves 100000 at the head, then 70000.
    pool.Release(&smaller);
    pool.Release(&big);
    EXPECT_EQ(pool.FreeCount(YBufferRecord::kLargeClass), 2);

    // 100000 is at the head and big enough for 80000, so it is taken and the 70000 record stays
    // behind.
    YBufferRecord* fit = pool.Acquire(80000);
    EXPECT_EQ(fit, big);
    // Marks the old buffer up to its last byte, so that index 69999 can show that the growth below
    // carried the full 70000 bytes.
    std::memset(smaller->data, 0x5A, 70000);
    // The one waiting record is too small. It is enlarged to exactly 200000 and returned, rather
    // than left waiting beside a new one.
    YBufferRecord* grown = pool.Acquire(200000);
    EXPECT_EQ(grown, smaller);
    EXPECT_EQ(grown->capacity, 200000);
    EXPECT_TRUE(IsAligned32(grown->data));
    EXPECT_EQ(static_cast<unsigned char*>(grown->data)[69999], 0x5A) << "enlarging keeps the bytes";
    EXPECT_EQ(pool.FreeCount(YBufferRecord::kLargeClass), 0);

    YBufferRecord* newOne = pool.Acquire(70000);
    EXPECT_EQ(newOne->capacity, 70000) << "an empty large list makes an exact buffer";
    pool.Release(&fit);
    pool.Release(&grown);
    pool.Release(&newOne);
}

TEST(YBufferPoolTest, LargeListPicksTheFirstBigEnoughInListOrder)
{
    YBufferPool pool;
    YBufferRecord* a = pool.Acquire(90000);
    YBufferRecord* b = pool.Acquire(300000);
    YBufferRecord* c = pool.Acquire(200000);
    pool.Release(&c);
    pool.Release(&b);
    pool.Release(&a); // list: 90000, 300000, 200000
    // The search skips 90000 and stops at 300000, although 200000 further on would fit more
    // tightly. List order decides, not the best fit.
    YBufferRecord* got = pool.Acquire(150000);
    EXPECT_EQ(got, b);
    pool.Release(&got);
}

TEST(YBufferPoolTest, NullAndUnpooledRecordsAreIgnored)
{
    YBufferPool pool;
    pool.Release(nullptr);
    YBufferRecord* none = nullptr;
    pool.Release(&none);
    // This record lives on the stack. If Release put it on a list, the pool would keep a pointer
    // to it beyond its lifetime, so its class must make Release leave it alone.
    YBufferRecord outside;
    outside.sizeClass = YBufferRecord::kUnpooledClass;
    YBufferRecord* pointer = &outside;
    pool.Release(&pointer);
    EXPECT_EQ(outside.next, nullptr);
    for (int32_t c = 0; c < YBufferPool::kClassCount; ++c)
        EXPECT_EQ(pool.FreeCount(c), 0);
    EXPECT_EQ(pool.FreeCount(YBufferRecord::kLargeClass), 0);
}

TEST(YBufferPoolTest, ScopeObjectReleasesToTheGivenPool)
{
    YBufferPool pool;
    YBufferRecord* held = nullptr;
    {
        YPooledBuffer buffer(4000, pool);
        EXPECT_EQ(buffer.Capacity(), 4096);
        EXPECT_TRUE(IsAligned32(buffer.Data<float>()));
        // The 4000 bytes asked for were rounded up to 4096, which is 1024 floats; index 1023 is
        // the last of them.
        buffer.Data<float>()[1023] = 1.0f;
        // Kept only to compare addresses once the scope object has given the record back.
        held = buffer.Record();
    }
    EXPECT_EQ(pool.FreeCount(2), 1);
    YPooledBuffer again(4096, pool);
    EXPECT_EQ(again.Record(), held);
}

TEST(YBufferPoolTest, GlobalPoolWarmsUpAndThenReuses)
{
    // The global pool is shared by the whole process, so this test compares records and doesn't
    // rely on free counts.
    YBufferPool& pool = YBufferPool::Global();
    EXPECT_EQ(&pool, &YBufferPool::Global());
    YBufferRecord* warm = nullptr;
    {
        YPooledBuffer buffer(16384);
        warm = buffer.Record();
    }
    // 10000 and 16384 fall in the same class, so the record released just before is the one that
    // comes back.
    YPooledBuffer buffer(10000);
    EXPECT_EQ(buffer.Record(), warm);
}

TEST(YBufferPoolTest, ThreadsShareThePoolSafely)
{
    YBufferPool pool;
    const auto work = [&](int32_t seed) {
        for (int32_t i = 0; i < 2000; ++i)
        {
            // Cycles through seven sizes from 100 to 78100 bytes. 100 uses class 0, 13100 class 3,
            // 26100 to 65100 class 4, and 78100 the large list, so threads meet on fixed classes
            // and on the large list.
            const int32_t bytes = ((seed + i) % 7) * 13000 + 100;
            YPooledBuffer buffer(bytes, pool);
            static_cast<unsigned char*>(buffer.Data())[bytes - 1] = static_cast<unsigned char>(i);
        }
    };
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < 4; ++t)
        threads.emplace_back(work, t);
    for (std::thread& thread : threads)
        thread.join();
    // Counted after the joins, when each scope object has released its record. A thread holds one
    // buffer at a time, so at most four are out at once; the bound allows four for each of the
    // seven sizes.
    int32_t waiting = pool.FreeCount(YBufferRecord::kLargeClass);
    for (int32_t c = 0; c < YBufferPool::kClassCount; ++c)
        waiting += pool.FreeCount(c);
    EXPECT_GT(waiting, 0);
    EXPECT_LE(waiting, 4 * 7) << "no more buffers than were ever out at once";
}

} // namespace
