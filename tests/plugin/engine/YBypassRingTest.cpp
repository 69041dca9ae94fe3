#include "plugin/engine/YBypassRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// A bypass ring delays its input by its length and starts from silence whenever a length starts
// it: a ring built silent apart from the blocks, and one whose storage a set-up kept, alike.

namespace
{

/// What the ring gives for the inputs 1, 2, 3, ... count.
std::vector<float> Ramp(YBypassRing& ring, int32_t count)
{
    std::vector<float> out;
    for (int32_t i = 1; i <= count; ++i)
        out.push_back(ring.Exchange(static_cast<float>(i)));
    return out;
}

} // namespace

TEST(YBypassRingTest, ASilentRingStartsFromSilenceAtItsFirstLength)
{
    YBypassRing ring;
    ring.ReserveSilent(8);
    EXPECT_EQ(ring.Capacity(), 8);
    EXPECT_TRUE(ring.SetLength(3));
    EXPECT_EQ(Ramp(ring, 6), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f, 2.0f, 3.0f}));
}

TEST(YBypassRingTest, KeptStorageStartsOverFromSilenceAtTheNextLength)
{
    YBypassRing ring;
    ring.Reserve(8);
    ring.SetLength(2);
    Ramp(ring, 20);
    // The same room keeps the storage, with the samples it held.
    ring.Reserve(8);
    ring.SetLength(3);
    EXPECT_EQ(Ramp(ring, 5), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f, 2.0f}));
}

TEST(YBypassRingTest, NewStorageStartsFromSilenceAtItsFirstLength)
{
    YBypassRing ring;
    ring.Reserve(4);
    ring.SetLength(1);
    Ramp(ring, 3);
    // Another room: new storage.
    ring.Reserve(6);
    EXPECT_EQ(ring.Capacity(), 6);
    ring.SetLength(4);
    EXPECT_EQ(Ramp(ring, 6), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 2.0f}));
}

TEST(YBypassRingTest, ASilentRingStartedWithoutALengthClearsForALaterOne)
{
    // A latency of 0 at set-up: the ring stores the sample it gives back; a latency that comes
    // on later starts it from silence all the same.
    YBypassRing ring;
    ring.ReserveSilent(8);
    ring.SetLength(0);
    EXPECT_EQ(Ramp(ring, 12), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    ring.SetLength(2);
    EXPECT_EQ(Ramp(ring, 4), (std::vector<float>{0.0f, 0.0f, 1.0f, 2.0f}));
}
