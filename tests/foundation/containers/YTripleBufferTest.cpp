#include "foundation/containers/YTripleBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace
{

/// A value whose fields are written one after the other, so that a torn read shows.
struct Pair
{
    uint64_t a = 0;
    uint64_t b = 0;
};

} // namespace

TEST(YTripleBufferTest, TheLatestPublishedValueIsTaken)
{
    YTripleBuffer<int> buffer;
    EXPECT_FALSE(buffer.Take());
    EXPECT_EQ(buffer.Read(), 0);
    buffer.Write() = 1;
    buffer.Publish();
    buffer.Write() = 2;
    buffer.Publish();
    ASSERT_TRUE(buffer.Take());
    EXPECT_EQ(buffer.Read(), 2);
    EXPECT_FALSE(buffer.Take());
    EXPECT_EQ(buffer.Read(), 2);
    buffer.Write() = 3;
    buffer.Publish();
    ASSERT_TRUE(buffer.Take());
    EXPECT_EQ(buffer.Read(), 3);
}

// One thread publishes a rising count, another takes: every value taken is whole and newer than
// the one before, and the last one published arrives.
TEST(YTripleBufferTest, ValuesCrossThreadsWholeAndInOrder)
{
    constexpr uint64_t kCount = 200000;
    YTripleBuffer<Pair> buffer;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (uint64_t i = 1; i <= kCount; ++i)
        {
            Pair& slot = buffer.Write();
            slot.a = i;
            slot.b = ~i;
            buffer.Publish();
        }
        done.store(true, std::memory_order_release);
    });
    uint64_t last = 0;
    bool whole = true;
    bool rising = true;
    for (;;)
    {
        const bool finished = done.load(std::memory_order_acquire);
        if (buffer.Take())
        {
            const Pair& value = buffer.Read();
            whole = whole && value.b == ~value.a;
            rising = rising && value.a > last;
            last = value.a;
        }
        else if (finished)
        {
            break;
        }
    }
    producer.join();
    EXPECT_TRUE(whole);
    EXPECT_TRUE(rising);
    EXPECT_EQ(last, kCount);
}
