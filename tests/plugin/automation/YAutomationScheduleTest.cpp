/*
 * Checks the schedule that turns timed host values into per-parameter ramps or steps. Schedule
 * adds points to a parameter's record, Prepare begins a block and returns the length of its first
 * sub-block, each Process call consumes the given samples and returns the next length, and Finish
 * closes the block. Values go out through the receiver, and a ramp whose last point is reached is
 * released. Offsets count from the current position, so they shrink as samples are processed, and
 * a point past the block carries over to the next.
 */
#include "plugin/automation/YAutomationSchedule.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{

constexpr int32_t kNoOffset = YScheduledAutomation::kNoOffset;

/// Keeps the automation target of each parameter and every value it was given.
class Targets final : public YAutomationReceiver
{
public:
    void ApplyAutomationValue(int32_t index, double normalised) override
    {
        target[index] = normalised;
        // The map keeps just the latest value per parameter; this list also keeps order and
        // repeats, so a test can show that nothing was applied.
        applied.push_back({index, normalised});
    }
    std::map<int32_t, double> target;
    std::vector<std::pair<int32_t, double>> applied;
};

std::vector<int32_t> Offsets(const YScheduledAutomation* r)
{
    std::vector<int32_t> v;
    for (int32_t i = 0; i < r->count; ++i)
        v.push_back(r->points[i].offset);
    return v;
}

} // namespace

TEST(YAutomationScheduleTest, ValueNowFollowsTheLineAndHoldsAfterIt)
{
    YScheduledAutomation r;
    r.count = 2;
    struct Case
    {
        int32_t a;
        double p;
        int32_t b;
        double q;
        double now;
    };
    // Offsets are relative to the current sample at 0. Half way is 0.2 + 0.4 * 50 / 100 = 0.4; the
    // last case reaches 0.9 + 0.6 * 10 / 20 = 1.2 before it is limited to 1.
    const Case cases[] = {
        {5, 0.3, 10, 0.9, 0.3},      // point 0 still ahead
        {0, 0.2, 100, 0.6, 0.2},     // at the start
        {-50, 0.2, 50, 0.6, 0.4},    // half way
        {-100, 0.2, 0, 0.6, 0.6},    // reached
        {-120, 0.2, -20, 0.6, 0.6},  // held after it
        {-10, 0.4, -10, 0.8, 0.8},   // two points at one offset: no division by zero
        {-10, 0.9, 10, 1.5, 1.0},    // clamped
    };
    for (const Case& c : cases)
    {
        r.points[0] = {c.a, c.p};
        r.points[1] = {c.b, c.q};
        EXPECT_DOUBLE_EQ(r.ValueNow(), c.now) << c.a << " " << c.b;
    }
}

TEST(YAutomationScheduleTest, NewRecordStartsFromTheCurrentTarget)
{
    YAutomationSchedule s;
    // The fourth argument is the parameter's current target; a new record takes it as point 0 at
    // offset 0, so that the ramp has a start.
    s.Schedule(3, 100, 0.6, 0.2, false);
    const YScheduledAutomation* r = s.Find(3);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->count, 2);
    EXPECT_EQ(r->points[0].offset, 0);
    EXPECT_EQ(r->points[0].value, 0.2);
    EXPECT_EQ(r->points[1].offset, 100);
    EXPECT_EQ(r->points[1].value, 0.6);
    EXPECT_EQ(s.GetActiveCount(), 1);
}

TEST(YAutomationScheduleTest, ValueAtTheTargetCreatesNoRecord)
{
    YAutomationSchedule s;
    // A difference of 0.5e-8 from the target is ignored and one of 2e-8 is not, so the tolerance
    // lies between them.
    s.Schedule(0, 10, 0.5 + 0.5e-8, 0.5, false);
    EXPECT_EQ(s.GetActiveCount(), 0);
    s.Schedule(0, 10, 0.5 + 2e-8, 0.5, false);
    EXPECT_EQ(s.GetActiveCount(), 1);
}

TEST(YAutomationScheduleTest, LaterPointsGiveWayToANewOne)
{
    struct Case
    {
        int32_t m;
        std::vector<int32_t> offsets;
    };
    // The record holds offsets 0, 10, 20 and 30 before the new point. Points later than it are
    // dropped and one at the same offset stays, so 20 gives two points at 20, while 5 leaves just
    // the start before it.
    const Case cases[] = {{20, {0, 10, 20, 20}}, {25, {0, 10, 20, 25}}, {5, {0, 5}}, {40, {0, 10, 20, 30, 40}}};
    for (const Case& c : cases)
    {
        YAutomationSchedule s;
        s.Schedule(1, 10, 0.1, 0.0, false);
        s.Schedule(1, 20, 0.2, 0.0, false);
        s.Schedule(1, 30, 0.3, 0.0, false);
        s.Schedule(1, c.m, 0.9, 0.0, false);
        const YScheduledAutomation* r = s.Find(1);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Offsets(r), c.offsets) << c.m;
        EXPECT_EQ(r->LastValue(), 0.9);
    }
}

TEST(YAutomationScheduleTest, FullRecordReusesItsLastPoint)
{
    YAutomationSchedule s;
    s.Schedule(0, 1, 0.5, 0.0, false);
    // The first call made two points, the start and offset 1; these 62 calls fill the record to
    // its limit of 64, so the next point has to replace the last one.
    for (int32_t i = 2; i <= 63; ++i)
        s.Schedule(0, i, 0.5, 0.0, false);
    EXPECT_EQ(s.Find(0)->count, 64);
    s.Schedule(0, 200, 0.7, 0.0, false);
    EXPECT_EQ(s.Find(0)->count, 64);
    EXPECT_EQ(s.Find(0)->points[63].offset, 200);
    EXPECT_EQ(s.Find(0)->points[63].value, 0.7);
}

TEST(YAutomationScheduleTest, PointsWithoutOffsetOverwriteEachOther)
{
    YAutomationSchedule s;
    s.Schedule(2, kNoOffset, 0.3, 0.0, false);
    s.Schedule(2, kNoOffset, 0.8, 0.0, false);
    EXPECT_TRUE(s.IsEndOfBlockPending());
    const YScheduledAutomation* r = s.Find(2);
    EXPECT_EQ(r->count, 2);
    EXPECT_EQ(r->points[1].value, 0.8);
}

TEST(YAutomationScheduleTest, RampAcrossTwoSubBlocks)
{
    YAutomationSchedule s;
    Targets t;
    s.Schedule(0, 100, 0.6, 0.2, false);
    int32_t sub = 50;
    EXPECT_EQ(s.Prepare(t, 100, sub, 16), 50);
    EXPECT_DOUBLE_EQ(t.target[0], 0.2);
    EXPECT_EQ(s.Process(t, 50, 50), 50);
    EXPECT_DOUBLE_EQ(t.target[0], 0.4);
    s.Process(t, 50, 50);
    EXPECT_DOUBLE_EQ(t.target[0], 0.6);
    EXPECT_EQ(s.GetActiveCount(), 0);
    EXPECT_EQ(s.GetPoolCount(), 16);
    s.Finish(t);
}

TEST(YAutomationScheduleTest, PointBeyondTheBlockIsApproachedLinearly)
{
    YAutomationSchedule s;
    Targets t;
    s.Schedule(0, 300, 1.0, 0.0, false);
    int32_t sub = 1024;
    EXPECT_EQ(s.Prepare(t, 128, sub, 16), 128);
    s.Process(t, 128, 1024);
    s.Finish(t);
    // The block covers 128 of the 300 samples, so the value stands at 128 / 300; the remaining
    // distance is 300 - 128 = 172.
    EXPECT_DOUBLE_EQ(t.target[0], 128.0 / 300.0);
    ASSERT_NE(s.Find(0), nullptr);
    EXPECT_EQ(s.Find(0)->points[1].offset, 172);
}

TEST(YAutomationScheduleTest, PointWithoutOffsetIsReachedAtTheEndOfTheNextBlock)
{
    YAutomationSchedule s;
    Targets t;
    s.Schedule(4, kNoOffset, 0.8, 0.4, false);
    int32_t sub = 1024;
    EXPECT_EQ(s.Prepare(t, 256, sub, 16), 256);
    EXPECT_FALSE(s.IsEndOfBlockPending());
    // Prepare turns the missing offset into the block's length, 256, so half the block gives 0.6
    // and its end 0.8.
    EXPECT_EQ(s.Find(4)->points[1].offset, 256);
    s.Process(t, 128, 1024);
    EXPECT_DOUBLE_EQ(t.target[4], 0.6);
    s.Process(t, 128, 1024);
    EXPECT_DOUBLE_EQ(t.target[4], 0.8);
    EXPECT_EQ(s.GetActiveCount(), 0);
}

TEST(YAutomationScheduleTest, FineRecordShortensEverySubBlock)
{
    YAutomationSchedule s;
    Targets t;
    s.Schedule(0, 500, 0.9, 0.1, false);
    s.Schedule(1, 500, 0.9, 0.1, true);
    int32_t sub = 256;
    // Prepare lowers the caller's sub-block limit through its reference: one fine record is enough
    // to take it from 256 to 32 for the other record as well.
    EXPECT_EQ(s.Prepare(t, 512, sub, 32), 32);
    EXPECT_EQ(sub, 32);
    EXPECT_EQ(s.Process(t, 32, sub), 32);
}

TEST(YAutomationScheduleTest, SkipFlagJumpsToTheLastValues)
{
    YAutomationSchedule s;
    Targets t;
    s.Schedule(0, 10, 0.3, 0.0, false);
    s.Schedule(0, 20, 0.7, 0.0, false);
    s.Schedule(5, 1000, 0.9, 0.0, false);
    s.SetSkipInterpolation();
    int32_t sub = 64;
    // The flag makes Prepare apply each ramp's last value at once, even one due at 1000, beyond
    // the block. With no points left the first sub-block is the full limit of 64.
    EXPECT_EQ(s.Prepare(t, 128, sub, 16), 64);
    EXPECT_EQ(t.target[0], 0.7);
    EXPECT_EQ(t.target[5], 0.9);
    EXPECT_EQ(s.GetActiveCount(), 0);
}

TEST(YAutomationScheduleTest, SubBlocksEndAtEveryPoint)
{
    YAutomationSchedule s;
    Targets t;
    s.Schedule(0, 10, 0.5, 0.0, false);
    s.Schedule(0, 30, 0.1, 0.0, false);
    int32_t sub = 1024;
    int32_t next = s.Prepare(t, 64, sub, 16);
    EXPECT_EQ(next, 10);
    next = s.Process(t, next, sub);
    EXPECT_DOUBLE_EQ(t.target[0], 0.5);
    EXPECT_EQ(next, 20);
    next = s.Process(t, next, sub);
    EXPECT_DOUBLE_EQ(t.target[0], 0.1);
    EXPECT_EQ(s.GetActiveCount(), 0);
}

TEST(YAutomationScheduleTest, LaterOfTwoPointsAtOneOffsetWins)
{
    YAutomationSchedule s;
    Targets t;
    s.Schedule(0, 10, 0.1, 0.0, false);
    s.Schedule(0, 20, 0.4, 0.0, false);
    s.Schedule(0, 30, 0.5, 0.0, false);
    // This drops the point at 30 and keeps 0.4 at 20; 0.9 comes after it at the same offset and
    // must be the value reached.
    s.Schedule(0, 20, 0.9, 0.0, false);
    EXPECT_EQ(Offsets(s.Find(0)), (std::vector<int32_t>{0, 10, 20, 20}));
    int32_t sub = 1024;
    EXPECT_EQ(s.Prepare(t, 64, sub, 16), 10);
    EXPECT_EQ(s.Process(t, 10, sub), 10);
    EXPECT_DOUBLE_EQ(t.target[0], 0.1);
    s.Process(t, 10, sub);
    EXPECT_EQ(t.target[0], 0.9);
    EXPECT_EQ(s.GetActiveCount(), 0);
}

TEST(YAutomationScheduleTest, SteppedRecordsHoldUntilEachPointAndTakeItFromThere)
{
    YAutomationSchedule s;
    Targets t;
    s.Schedule(0, 10, 0.5, 0.0, false, true);
    s.Schedule(0, 30, 1.0, 0.0, false, true);
    s.Schedule(1, 64, 1.0, 0.0, false, true);
    int32_t sub = 1024;
    EXPECT_EQ(s.Prepare(t, 64, sub, 16), 10);
    EXPECT_TRUE(t.applied.empty()) << "nothing before a point is reached";
    // The sub-block up to the first point keeps the value; the one starting there takes it.
    EXPECT_EQ(s.Process(t, 10, sub), 20);
    EXPECT_TRUE(t.applied.empty());
    // This sub-block starts on the point at 10, so 0.5 is applied now; the next length runs from
    // 30 to record 1's point: 64 - 30 = 34.
    EXPECT_EQ(s.Process(t, 20, sub), 34);
    EXPECT_EQ(t.applied, (std::vector<std::pair<int32_t, double>>{{0, 0.5}}));
    EXPECT_EQ(s.NearestPendingPoint(), 34) << "a point just reached is no pending one";
    // Record 0 takes 1.0 and is released. Record 1's point is now at distance 0 and no longer
    // pending, so the limit of 1024 comes back.
    EXPECT_EQ(s.Process(t, 34, sub), 1024);
    EXPECT_EQ(t.applied, (std::vector<std::pair<int32_t, double>>{{0, 0.5}, {0, 1.0}}));
    EXPECT_EQ(s.GetActiveCount(), 1);
    // A point at the block's end applies from the next block's first sample.
    s.Finish(t);
    EXPECT_EQ(t.applied.back(), (std::pair<int32_t, double>{1, 1.0}));
    EXPECT_EQ(t.applied.size(), 3u);
    EXPECT_EQ(s.GetActiveCount(), 0);

    // The skip flag drops a stepped record without a value: the loaded settings hold.
    s.Schedule(0, 10, 0.5, 0.0, false, true);
    s.Schedule(1, 10, 0.5, 0.0, false, false);
    s.SetSkipInterpolation();
    t.applied.clear();
    s.Prepare(t, 64, sub, 16);
    EXPECT_EQ(t.applied, (std::vector<std::pair<int32_t, double>>{{1, 0.5}}));
    EXPECT_EQ(s.GetActiveCount(), 0);
}

TEST(YAutomationScheduleTest, CancelAndNearestPoint)
{
    YAutomationSchedule s;
    s.Reserve(4);
    EXPECT_EQ(s.GetPoolCount(), 4);
    s.Schedule(0, 40, 0.5, 0.0, false);
    s.Schedule(1, 12, 0.5, 0.0, false);
    s.Schedule(2, 90, 0.5, 0.0, false);
    // Starting points at offset 0 do not count as pending, or the answer would be 0.
    EXPECT_EQ(s.NearestPendingPoint(), 12);
    EXPECT_EQ(s.First()->index, 2); // new records go to the head
    s.Cancel(1);
    EXPECT_EQ(s.NearestPendingPoint(), 40);
    EXPECT_EQ(s.GetActiveCount(), 2);
    s.CancelAll();
    EXPECT_EQ(s.GetActiveCount(), 0);
    EXPECT_EQ(s.GetPoolCount(), 4);
    // With nothing scheduled the largest int32_t is returned.
    EXPECT_EQ(s.NearestPendingPoint(), 2147483647);
}

TEST(YAutomationScheduleTest, IndicesBeyondTheReservedTableKeepOneRecord)
{
    YAutomationSchedule s;
    s.Reserve(2);
    s.Schedule(40, 10, 0.5, 0.0, false);
    s.Reserve(64); // the table now covers index 40
    // The record was made while index 40 lay outside the table. This call must still find it and
    // add a third point, not start a second record.
    s.Schedule(40, 20, 0.7, 0.0, false);
    EXPECT_EQ(s.GetActiveCount(), 1);
    EXPECT_EQ(s.Find(40)->count, 3);
    s.Cancel(40);
    EXPECT_EQ(s.Find(40), nullptr);
    EXPECT_EQ(s.GetActiveCount(), 0);
}
