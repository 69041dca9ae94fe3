#include "plugin/automation/YMIDISpill.h"

#include "plugin/automation/YMIDIEventQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<int32_t> Notes(const YMIDIEventQueue& q)
{
    std::vector<int32_t> notes;
    for (int32_t i = 0; i < q.Count(); ++i)
        notes.push_back(q[i].message[1]);
    return notes;
}

} // namespace

// A late block's mark moves on by its frames every event that arrived before it, queued or kept,
// down to 0 (due at once, in their order); the events after it keep their offsets and follow the
// due ones.
TEST(YMIDISpillTest, ALateBlocksMarkMovesTheEarlierEventsOn)
{
    YMIDIEventQueue q;
    YMIDISpill spill;
    const uint8_t a[4] = {0x90, 1, 1, 0};
    const uint8_t b[4] = {0x90, 2, 1, 0};
    const uint8_t c[4] = {0x90, 3, 1, 0};
    const uint8_t d[4] = {0x90, 4, 1, 0};
    const uint8_t e[4] = {0x90, 5, 1, 0};
    ASSERT_TRUE(q.Insert(100, a)); // queued for the block that ran without the lock
    ASSERT_TRUE(spill.Push(20, b)); // kept for that block
    ASSERT_TRUE(spill.Push(300, c)); // meant for a later block
    ASSERT_TRUE(spill.PushLateBlock(128));
    EXPECT_FALSE(spill.PushLateBlock(0));
    ASSERT_TRUE(spill.Push(10, d)); // for the next block
    ASSERT_TRUE(spill.Push(0, e));
    spill.DrainInto(q);

    EXPECT_TRUE(spill.IsEmpty());
    EXPECT_EQ(Notes(q), (std::vector<int32_t>{2, 1, 5, 4, 3}));
    const std::vector<int32_t> offsets = {q[0].offset, q[1].offset, q[2].offset, q[3].offset, q[4].offset};
    EXPECT_EQ(offsets, (std::vector<int32_t>{0, 0, 0, 10, 172}));
}
