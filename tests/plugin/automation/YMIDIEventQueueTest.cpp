/*
 * Checks a queue of MIDI events with a fixed limit, where each event is an offset and a four-byte
 * message. Events go in at the end in any order of offset; sorting then puts them in time order,
 * after which the earliest can be removed and the rest moved closer.
 */
#include "plugin/automation/YMIDIEventQueue.h"

#include <gtest/gtest.h>

TEST(YMIDIEventQueueTest, FullQueueDropsTheNewEvent)
{
    YMIDIEventQueue q;
    const int32_t capacity = q.Capacity();
    EXPECT_GE(capacity, YMIDIEventQueue::kMaxEvents);
    const uint8_t on[4] = {0x90, 60, 100, 0};
    const uint8_t off[4] = {0x80, 60, 0, 0};
    // Leaves one free place, so the event at 5000 is the last accepted and the one at 6000 is
    // refused without replacing it or growing the storage.
    for (int32_t i = 0; i < YMIDIEventQueue::kMaxEvents - 1; ++i)
        EXPECT_TRUE(q.Append(i, on));
    EXPECT_TRUE(q.Append(5000, off));
    EXPECT_FALSE(q.Append(6000, on));
    EXPECT_EQ(q.Count(), YMIDIEventQueue::kMaxEvents);
    EXPECT_EQ(q[YMIDIEventQueue::kMaxEvents - 1].message[0], 0x80);
    EXPECT_EQ(q.Capacity(), capacity);
}

TEST(YMIDIEventQueueTest, SortKeepsTheOrderOfEqualOffsets)
{
    YMIDIEventQueue q;
    const uint8_t a[4] = {0x90, 1, 1, 0};
    const uint8_t b[4] = {0x90, 2, 1, 0};
    const uint8_t c[4] = {0x90, 3, 1, 0};
    q.Append(100, a);
    q.Append(40, b);
    q.Append(100, c);
    q.SortByOffset();
    EXPECT_EQ(q[0].message[1], 2);
    EXPECT_EQ(q[1].message[1], 1);
    EXPECT_EQ(q[2].message[1], 3);
    // Sorting gave 40, 100, 100. The event at 40 goes, and advancing by 60 turns each 100 into 40.
    // Removing five of the remaining two then just empties the queue.
    q.RemoveFirst(1);
    q.Advance(60);
    EXPECT_EQ(q.Count(), 2);
    EXPECT_EQ(q[0].offset, 40);
    q.RemoveFirst(5);
    EXPECT_EQ(q.Count(), 0);
}

TEST(YMIDIEventQueueTest, LongSortIsStable)
{
    for (int32_t count : {31, 32, 33, 64, 100, 1025})
    {
        YMIDIEventQueue q;
        for (int32_t i = 0; i < count; ++i)
        {
            // The event's index is its identity, split into two 7-bit data bytes: 1024 becomes 0
            // and 8, joined again below as 0 | (8 << 7).
            const uint8_t m[4] = {0x90, static_cast<uint8_t>(i & 0x7F), static_cast<uint8_t>(i >> 7), 0};
            // 7919 is 37 * 214 + 1, so the offset equals i % 37: event 37 shares offset 0 with
            // event 0 and must come after it.
            q.Append((i * 7919) % 37, m);
        }
        q.SortByOffset();
        ASSERT_EQ(q.Count(), count);
        for (int32_t i = 1; i < count; ++i)
        {
            ASSERT_LE(q[i - 1].offset, q[i].offset) << count << " " << i;
            if (q[i - 1].offset == q[i].offset)
            {
                const int32_t before = q[i - 1].message[1] | (q[i - 1].message[2] << 7);
                const int32_t after = q[i].message[1] | (q[i].message[2] << 7);
                ASSERT_LT(before, after) << count << " " << i;
            }
        }
    }
}
