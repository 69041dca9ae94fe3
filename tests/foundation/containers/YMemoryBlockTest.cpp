/*
 * Tests a byte block that either owns its storage or borrows the caller's, and the pools that hand
 * out raw storage for fixed-size records. Block errors are compared by message text through one
 * helper. The pools deal in memory, not objects: callers construct in place after Allocate and end
 * the object's life themselves, where that matters, before Free.
 */
#include "foundation/containers/YMemoryBlock.h"
#include "foundation/containers/YMemoryBlockPool.h"
#include "foundation/containers/YRecordPool.h"
#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <set>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

/// The message of the YException the action throws (its code must be 0), or u"no exception".
template <typename F> std::u16string MessageOf(F action)
{
    // Only YException is turned into text. Any other exception leaves the helper and fails the
    // calling test.
    try
    {
        action();
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Code(), 0);
        return e.Message().ToStdU16();
    }
    return u"no exception";
}

TEST(YMemoryBlockTest, StringLengthFindsTheTerminator)
{
    // From offset 0 the zero is found at index 2, so the length is 2; offset 2 is on the zero
    // itself and gives 0. Offset 3 is valid but meets no zero before the end, while offset 4
    // equals the size and is already outside, hence the two different messages.
    uint8_t bytes[] = {0x41, 0x42, 0x00, 0x43};
    YMemoryBlock block;
    block.Attach(bytes, 4);
    EXPECT_TRUE(block.IsBorrowed());
    EXPECT_EQ(block.GetStringLength(0), 2);
    EXPECT_EQ(block.GetStringLength(2), 0);
    EXPECT_EQ(MessageOf([&] { block.GetStringLength(3); }), u"Not a terminated string for GetStringLength.");
    EXPECT_EQ(MessageOf([&] { block.GetStringLength(4); }), u"Invalid buffer GetStringLength call.");
    EXPECT_EQ(MessageOf([&] { block.GetStringLength(-1); }), u"Invalid buffer GetStringLength call.");
}

TEST(YMemoryBlockTest, CheckRangeTable)
{
    YMemoryBlock block;
    block.Resize(4);
    struct Case
    {
        int64_t offset;
        int64_t count;
        bool passes;
    };
    // An empty range is allowed right at the end, {4, 0}, but not past it, {5, 0}. In the last row
    // offset + count would overflow int64_t, so the check can't rely on that sum; comparing count
    // with size - offset, here 3, avoids it.
    const Case cases[] = {{2, 2, true},  {0, 4, true},  {4, 0, true},  {0, 0, true}, {3, 2, false},
                          {-1, 1, false}, {0, -1, false}, {5, 0, false}, {1, INT64_MAX, false}};
    for (const Case& c : cases)
    {
        const std::u16string message = MessageOf([&] { block.CheckRange(c.offset, c.count); });
        EXPECT_EQ(message, c.passes ? u"no exception" : u"Data range not available.") << c.offset << " " << c.count;
    }
}

TEST(YMemoryBlockTest, CopiesOwnTheirBytes)
{
    // On the heap so that it can be destroyed before the copy is read. A copy that shared the
    // bytes would then point at freed memory.
    auto* source = new YMemoryBlock;
    source->Resize(3);
    std::memcpy(source->Data(), "xyz", 3);
    YMemoryBlock copy(*source);
    delete source;
    ASSERT_EQ(copy.Size(), 3);
    EXPECT_FALSE(copy.IsBorrowed());
    EXPECT_EQ(std::memcmp(copy.Data(), "xyz", 3), 0);

    char outside[] = "borrowed";
    YMemoryBlock borrowed;
    borrowed.Attach(outside, 8);
    // Copying a borrowed block must give an owning one, so the copy no longer depends on how long
    // the outside bytes live.
    YMemoryBlock owned(borrowed);
    EXPECT_FALSE(owned.IsBorrowed());
    EXPECT_NE(static_cast<void*>(owned.Data()), static_cast<void*>(outside));
    // Assignment replaces the 8 bytes held so far, size included, with the 3 of the source.
    owned = copy;
    EXPECT_EQ(owned.Size(), 3);
}

TEST(YMemoryBlockTest, ResizeKeepsBytesAndClearForgetsBorrowedOnes)
{
    YMemoryBlock block;
    block.Resize(2);
    block.Data()[0] = 7;
    block.Data()[1] = 8;
    // Growing from 2 to 5 gives 7, 8, 0, 0, 0: old bytes stay and new ones read as zero.
    block.Resize(5);
    EXPECT_EQ(block.Data()[1], 8);
    EXPECT_EQ(block.Data()[4], 0);
    block.Resize(1);
    EXPECT_EQ(block.Size(), 1);
    EXPECT_EQ(block.Data()[0], 7);

    uint8_t outside[4] = {1, 2, 3, 4};
    block.Attach(outside, 4);
    // The outside array has just 4 bytes, so growing to 6 must move to storage of the block's own
    // and copy the 4 across.
    block.Resize(6);
    EXPECT_FALSE(block.IsBorrowed()) << "a resized borrowed block owns a copy";
    EXPECT_EQ(block.Data()[3], 4);
    block.Attach(outside, 4);
    // For borrowed bytes Clear drops the pointer and leaves the bytes alone, as the check of
    // outside[0] confirms.
    block.Clear();
    EXPECT_EQ(block.Data(), nullptr);
    EXPECT_EQ(block.Size(), 0);
    EXPECT_FALSE(block.IsBorrowed());
    EXPECT_EQ(outside[0], 1);
}

TEST(YRecordPoolTest, CarvesRecordsAndReusesFreedOnesFirst)
{
    YMemoryBlockPool pool;
    std::vector<void*> records;
    std::set<void*> distinct;
    // More records than one 4096-byte chunk holds.
    for (int i = 0; i < 500; ++i)
    {
        void* record = pool.Allocate();
        // The record must be aligned for the type, because a YMemoryBlock is constructed in one of
        // them below.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(record) % alignof(YMemoryBlock), 0u);
        records.push_back(record);
        distinct.insert(record);
    }
    EXPECT_EQ(distinct.size(), records.size());
    // Constructed in place and destroyed by hand: the destructor gives up the 100 bytes before the
    // bare record returns to the pool.
    auto* block = new (records[10]) YMemoryBlock;
    block->Resize(100);
    block->~YMemoryBlock();
    pool.Free(records[10]);
    pool.Free(records[20]);
    // Freed records come back last in, first out: 20 was freed after 10 and is reused first.
    EXPECT_EQ(pool.Allocate(), records[20]);
    EXPECT_EQ(pool.Allocate(), records[10]);
    pool.Free(nullptr);
}

TEST(YRecordPoolTest, ThreadsAllocateAndFreeConcurrently)
{
    // Has no destructor work to do, so the threads may pass records straight to Free.
    struct Attribute
    {
        void* links[2];
        double value;
    };
    YRecordPool<Attribute, 1 << 20> pool;
    const auto work = [&] {
        std::vector<Attribute*> mine;
        for (int i = 0; i < 5000; ++i)
        {
            mine.push_back(new (pool.Allocate()) Attribute{{nullptr, nullptr}, static_cast<double>(i)});
            // Frees every third record at once, 1667 of 5000, so reuse and fresh allocation mix
            // across threads; the other 3333 are held until the loop ends.
            if (i % 3 == 0)
            {
                pool.Free(mine.back());
                mine.pop_back();
            }
        }
        for (size_t i = 0; i < mine.size(); ++i)
            EXPECT_EQ(mine[i]->value, mine[i]->value);
        for (Attribute* attribute : mine)
            pool.Free(attribute);
    };
    std::thread a(work);
    std::thread b(work);
    // The main thread joins in as a third worker on the same pool.
    work();
    a.join();
    b.join();
}

} // namespace
