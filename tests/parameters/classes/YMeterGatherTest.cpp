/*
 * Checks how YMeterGather folds blocks, each a value with a frame count, into one meter update.
 * AddLargest or AddSmallest keeps the extreme value and sums the frames; once the sum is large
 * enough the call returns true, hands out both and starts afresh. In the cases 100 + 100 frames
 * are not yet due, while 64 + 64 + 128 = 256 are. A block of zero or negative length contributes
 * its value but no frames.
 */
#include "parameters/classes/YMeterUpdates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Block
{
    float value;
    int32_t frames;
};

struct GatherCase
{
    const char* name;
    bool largest;
    std::vector<Block> blocks;
    /// What the last block returns: due, and then the gathered value and frames.
    bool due;
    // Compared only when due is true; the cases that are not due leave them at zero.
    float value;
    int32_t total;
};

bool Add(YMeterGather& gather, bool largest, const Block& block, float& value, int32_t& total)
{
    return largest ? gather.AddLargest(block.value, block.frames, value, total)
                   : gather.AddSmallest(block.value, block.frames, value, total);
}

} // namespace

TEST(MeterGather, GathersUntilItsFramesAndKeepsBlocksWithoutFrames)
{
    // Where a NaN stands matters: as the first value it stays, since no comparison with it is
    // true, and later it loses for the same reason.
    const std::vector<GatherCase> cases = {
        {"largest of three", true, {{0.1f, 100}, {0.5f, 100}, {0.2f, 100}}, true, 0.5f, 300},
        {"not yet due", true, {{0.1f, 100}, {0.5f, 100}}, false, 0.0f, 0},
        {"one long block", true, {{0.3f, 1024}}, true, 0.3f, 1024},
        {"smallest of three", false, {{0.9f, 100}, {0.4f, 100}, {0.7f, 100}}, true, 0.4f, 300},
        {"a NaN first stays", true, {{kNaN, 64}, {0.5f, 64}, {0.2f, 128}}, true, kNaN, 256},
        {"a NaN later is passed over", true, {{0.5f, 64}, {kNaN, 192}}, true, 0.5f, 256},
        {"an empty block's peak counts", true, {{0.9f, 0}, {0.5f, 300}}, true, 0.9f, 300},
        {"an empty block's NaN counts", true, {{kNaN, 0}, {0.5f, 300}}, true, kNaN, 300},
        {"a negative length is empty", true, {{0.9f, -5}, {0.1f, 256}}, true, 0.9f, 256},
        {"empty blocks after frames", true, {{0.2f, 100}, {0.7f, 0}, {0.3f, 0}, {0.1f, 200}}, true, 0.7f, 300},
        {"an empty block's gain counts", false, {{0.2f, 0}, {0.5f, 300}}, true, 0.2f, 300},
        {"empty blocks alone are never due", true, {{0.9f, 0}, {0.9f, 0}}, false, 0.0f, 0},
    };
    for (const GatherCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        YMeterGather gather;
        float value = 0.0f;
        int32_t total = 0;
        bool due = false;
        for (std::size_t i = 0; i < c.blocks.size(); ++i)
        {
            due = Add(gather, c.largest, c.blocks[i], value, total);
            if (i + 1 < c.blocks.size())
            {
                // An update handed out early would restart the gathering and spoil the last
                // block's result.
                ASSERT_FALSE(due) << "block " << i;
            }
        }
        ASSERT_EQ(due, c.due);
        if (!due)
            continue;
        EXPECT_EQ(total, c.total);
        // NaN is not equal to itself, so EXPECT_EQ could not confirm it.
        if (std::isnan(c.value))
        {
            EXPECT_TRUE(std::isnan(value));
        }
        else
        {
            EXPECT_EQ(value, c.value);
        }
        // Once due, nothing gathered before reaches the next update.
        float next = 0.0f;
        int32_t nextTotal = 0;
        // 256 frames are due by themselves. After the first case a leftover peak of 0.5 would win
        // over 0.25, and leftover frames would push the total above 256.
        ASSERT_TRUE(Add(gather, c.largest, {0.25f, 256}, next, nextTotal));
        EXPECT_EQ(next, 0.25f);
        EXPECT_EQ(nextTotal, 256);
    }
}

TEST(MeterGather, AResetDropsWhatWasGatheredWithOrWithoutFrames)
{
    for (const int32_t frames : {0, 100})
    {
        SCOPED_TRACE(frames);
        YMeterGather gather;
        float value = 0.0f;
        int32_t total = 0;
        ASSERT_FALSE(gather.AddLargest(0.9f, frames, value, total));
        gather.Reset();
        // Without the reset the 0.9 would win in both rounds, and in the second the total would be
        // 100 + 256 = 356.
        ASSERT_TRUE(gather.AddLargest(0.1f, 256, value, total));
        EXPECT_EQ(value, 0.1f);
        EXPECT_EQ(total, 256);
    }
}
