/*
 * Checks that YSampleFIFO hands samples out in the order they came in, whatever the ring does
 * inside. Ramps make each sample's value its position in the stream, so a lost, repeated or
 * swapped sample shows at once. Small fixed pushes and pops then bring about a wrap, an unwrap and
 * reuse of reserved storage, and check the ring's state after each.
 */
#include "dsp/spectral/YSampleFIFO.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<float> Ramp(int n, float start)
{
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = start + static_cast<float>(i);
    return v;
}
} // namespace

TEST(YSampleFIFOTest, KeepsOrderThroughWrapsAndGrowth)
{
    YSampleFIFO fifo;
    float next = 0.0f;
    float expected = 0.0f;
    // Uneven pushes and pops walk the ring round many times and make it wrap and grow.
    const int pushes[] = {5, 3, 7, 1, 12, 4, 9, 2, 30, 6};
    const int pops[] = {2, 6, 3, 8, 1, 10, 4, 5, 20, 9};
    for (int round = 0; round < 20; ++round)
        for (int k = 0; k < 10; ++k)
        {
            const std::vector<float> in = Ramp(pushes[k], next);
            next += static_cast<float>(pushes[k]);
            fifo.Push(in.data(), pushes[k]);
            // A pop may not ask for more than is held: the fourth pop of the first round wants 8
            // when only 5 are there.
            const int take = std::min(pops[k], fifo.Held());
            std::vector<float> out(take);
            fifo.Pop(out.data(), take);
            for (float v : out)
                ASSERT_EQ(v, expected++);
        }
    // Pushes outweigh pops, 79 to 68 a round, so samples are left over here. Draining them must
    // also bring the read index back to 0.
    std::vector<float> rest(fifo.Held());
    fifo.Pop(rest.data(), fifo.Held());
    for (float v : rest)
        ASSERT_EQ(v, expected++);
    EXPECT_EQ(expected, next);
    EXPECT_EQ(fifo.Held(), 0);
    EXPECT_EQ(fifo.ReadIndex(), 0);
}

TEST(YSampleFIFOTest, WrapsIntoTheGapBeforeTheReadIndex)
{
    YSampleFIFO fifo;
    const std::vector<float> a = Ramp(8, 0.0f);
    fifo.Push(a.data(), 8);
    float out[8];
    fifo.Pop(out, 5);
    const std::vector<float> b = Ramp(4, 8.0f);
    // Samples 5 to 7 still sit at the ring's end, so these four go into the five slots already
    // read, and the length stays 8.
    fifo.Push(b.data(), 4);
    EXPECT_TRUE(fifo.Wrapped());
    EXPECT_EQ(fifo.RingLength(), 8);
    EXPECT_EQ(fifo.Held(), 7);
    fifo.Pop(out, 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(out[i], 5.0f + static_cast<float>(i));
    EXPECT_FALSE(fifo.Wrapped());
}

TEST(YSampleFIFOTest, UnwrapOfStraddlingSamplesKeepsTheirOrder)
{
    YSampleFIFO fifo;
    const std::vector<float> a = Ramp(8, 0.0f);
    fifo.Push(a.data(), 8);
    float out[8];
    fifo.Pop(out, 6);
    const std::vector<float> b = Ramp(3, 8.0f);
    fifo.Push(b.data(), 3);
    ASSERT_TRUE(fifo.Wrapped());
    // Samples 6 and 7 lie at the end and 8 to 10 at the start; unwrapping must put 6 first.
    fifo.Unwrap();
    EXPECT_FALSE(fifo.Wrapped());
    EXPECT_EQ(fifo.ReadIndex(), 0);
    fifo.Pop(out, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(out[i], 6.0f + static_cast<float>(i));
}

TEST(YSampleFIFOTest, PushValueAndReservedStorage)
{
    YSampleFIFO fifo;
    fifo.Reserve(100);
    EXPECT_EQ(fifo.Capacity(), 128);
    // 3000 samples pass through in all, but never more than 60 at once, so the reserved 128 must
    // do without growing.
    for (int round = 0; round < 50; ++round)
    {
        fifo.PushValue(0.5f, 60);
        float out[60];
        fifo.Pop(out, 60);
        EXPECT_EQ(out[59], 0.5f);
    }
    EXPECT_EQ(fifo.Capacity(), 128);
    fifo.PushValue(1.0f, 0);
    EXPECT_EQ(fifo.Held(), 0);
    fifo.Free();
    EXPECT_EQ(fifo.Capacity(), 0);
}
